#pragma once

#include "AppSettings.h"
#include "CardLayer.h"
#include "CurrentOperator.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "TDataModule12.h"
#include "TestServer.h"
#include "WorkArea.h"

#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QComboBox;

namespace tvk::client {

class TFrame4;

// What the account screens run on in a test: a fresh demo server, the data module connected
// to it, scripted messages, the demo administrator logged in, a card reader folder of its
// own with a blank card in port 1, and a stand-in for the main window holding a work area
// (it counts the close-screen events posted to it).
class AccountFixture : public QObject {
    Q_OBJECT
public:
    static constexpr const char *OperatorName = "admin";
    static constexpr const char *AccessCode = "24680";

    AccountFixture();
    ~AccountFixture() override;

    // False with the reason in errorString() when the server or the data module failed.
    bool start();
    QString errorString() const { return m_error; }

    ScriptedMessageService messages;
    TDataModule12 &data() { return *m_data; }
    ScreenContext &context() { return *m_context; }
    CardLayer &card() { return *m_card; }
    WorkArea &workArea() { return *m_workArea; }
    QWidget &mainWindow() { return m_mainWindow; }
    QString readerFolder() const { return m_readerDir.path(); }
    int closeScreenEvents() const { return m_closeScreenEvents; }

    // Behind the client's back, on a connection of its own: the rows of a query as text
    // (rows by "\n", values by "\t"), a single value, a statement.
    QString rows(const QString &sql);
    Value scalar(const QString &sql);
    void execute(const QString &sql);
    // How many rows a table holds where the condition holds.
    qint64 count(const QString &table, const QString &condition = QStringLiteral("1=1"));

    // Makes the subscriber the current row of CDSUserinfo, as the lookup panel does.
    void showSubscriber(qint64 cardNumber);

    // ---- operating widgets as an operator does ----
    static void click(QWidget *button);
    static void typeInto(QWidget *edit, const QString &text); // replaces the text
    // Picks the item from the dropped-down list, as an operator does.
    static void choose(QComboBox *combo, const QString &item);
    // Clicks the check mark of class n in the tree.
    static void toggleClass(TFrame4 &tree, int classId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_readerDir;
    std::unique_ptr<AppSettings> m_settings;
    CurrentOperator m_operator;
    LoginState m_login;
    std::unique_ptr<test::TestServer> m_server;
    std::unique_ptr<TDataModule12> m_data;
    std::unique_ptr<CardLayer> m_card;
    std::unique_ptr<ScreenContext> m_context;
    QWidget m_mainWindow;
    WorkArea *m_workArea = nullptr;
    int m_closeScreenEvents = 0;
    QString m_error;
};

} // namespace tvk::client
