#pragma once

#include "AppSettings.h"
#include "CurrentOperator.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "TDataModule12.h"

#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QLabel;

namespace tvk::client {
class TFrame19;
class TFrame_ProgramTree;
class WorkArea;
} // namespace tvk::client

namespace tvk::test {

// One counter workstation of the charging tests: its own data module connected to the
// tests' server, scripted messages, an operator logged in, and a stand-in for the main window
// with a work area and the status panel that shows the computer name (it counts the
// close-screen events posted to it).
class ChargingCounter : public QObject {
    Q_OBJECT
public:
    ChargingCounter(quint16 serverPort, const QString &computerName, const QString &operatorName);
    ~ChargingCounter() override;

    client::ScriptedMessageService messages;
    client::TDataModule12 &data() { return *m_data; }
    client::ScreenContext &context() { return *m_context; }
    client::WorkArea &workArea() { return *m_workArea; }
    QWidget &mainWindow() { return m_mainWindow; }
    int closeScreenEvents() const { return m_closeScreenEvents; }
    QStringList shownMessages() const;

    // Makes the subscriber the current row of CDSUserinfo, as the lookup panel does.
    void showSubscriber(qint64 cardNumber);
    // Runs the main window's command of the charging screen; the screen hosted, or null.
    client::TFrame19 *openScreen();
    client::TFrame19 *screen() const;

    // ---- operating widgets as an operator does ----
    static void click(QWidget *widget);
    static void typeInto(QWidget *edit, const QString &text); // replaces the text
    static void pressEnter(QWidget *widget);
    // Clicks the check mark of each class; the others stay as they are.
    static void toggleClasses(client::TFrame_ProgramTree &tree, const QList<int> &classIds);
    // Unticks every class, then ticks these.
    static void tickExactly(client::TFrame_ProgramTree &tree, const QList<int> &classIds);
    static QList<int> tickedClasses(const client::TFrame_ProgramTree &tree);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<client::AppSettings> m_settings;
    client::CurrentOperator m_operator;
    client::LoginState m_login;
    std::unique_ptr<client::TDataModule12> m_data;
    std::unique_ptr<client::ScreenContext> m_context;
    QWidget m_mainWindow;
    client::WorkArea *m_workArea = nullptr;
    int m_closeScreenEvents = 0;
};

} // namespace tvk::test
