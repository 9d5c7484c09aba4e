#pragma once

#include <QFrame>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::client {

struct ScreenContext;
class DBEdit;
class DBMemo;

// The subscriber lookup panel: finds one subscriber by card number and shows it read-only
// from the current-subscriber data set CDSUserinfo. Embedded (as Frame181) in the account
// closing dialog, the card reissue screen and the two charging screens. A host reacts to a
// change of the shown card number through cardNumberChanged, connected to its handler
// Frame181cxDBTextEdit1PropertiesChange; an empty number means no subscriber.
class TFrame18 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame18(ScreenContext &context, QWidget *parent = nullptr);

    void setTitle(const QString &title); // "  用户查询" unless a host says otherwise

    QLabel *Label1;         // the title
    QLineEdit *cxTE_CardNo; // the card number entry (digits, Backspace, Enter)
    QPushButton *cxButton1; // 查找, the panel's default button
    DBEdit *cxDBTextEdit1;  // cardno
    DBEdit *cxDBTextEdit2;  // username
    DBEdit *cxDBTextEdit4;  // usertype
    DBEdit *cxDBTextEdit3;  // sfz
    DBEdit *cxDBTextEdit6;  // tele
    DBEdit *cxDBTextEdit5;  // addr
    DBEdit *cxDBTextEdit7;  // linkman
    DBMemo *cxDBMemo1;      // note

    // The entry's key filter: Backspace, Enter, the digits and keys that type no character
    // (arrows, Delete, shortcuts) pass; every other character is dropped. Enter runs the
    // search. True when the key must not reach the entry (dropped, or Enter handled). A host
    // with a key handler of its own calls this from it.
    bool cxTE_CardNoKeyPress(QKeyEvent &key);

public slots:
    // Finds the subscriber whose card number the entry holds and makes it the current row of
    // CDSUserinfo; an unknown number puts the subscriber shown before back.
    void cxButton1Click();

signals:
    // The card number cxDBTextEdit1 shows changed (empty: no subscriber shown).
    void cardNumberChanged(const QString &cardNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createTitleBar();
    QWidget *createFields();
    // The number as the statement takes it; nullopt (message shown) for an entry that is no
    // card number.
    std::optional<QString> checkedCardNumber(const QString &entry);

    ScreenContext &m_context;
};

} // namespace tvk::client
