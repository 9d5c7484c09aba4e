#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tvk::client {

struct ScreenContext;
class ClientDataSet;
class DBEdit;

// The transfer screen (module key CedingAccount): hands the current subscriber's account
// (CDSUserinfo, chosen beforehand on another screen) over to a new holder. The card number,
// the preferred classes and the status row stay with the account; the holder's data, the
// type, the opening day and the operator are replaced. The transfer is recorded in the
// set-top box history ("过户", with the new holder's data) and in the operation log.
//
// The main window fills the type list CB_Usertype (AccountCommands).
class TFrame11 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame11(ScreenContext &context, QWidget *parent = nullptr);

    // The current holder, read-only.
    DBEdit *cxDBTextEdit2; // cardno
    DBEdit *cxDBTextEdit4; // username
    DBEdit *cxDBTextEdit5; // usertype
    DBEdit *cxDBTextEdit3; // sfz
    DBEdit *cxDBTextEdit6; // tele
    DBEdit *cxDBTextEdit7; // addr
    DBEdit *cxDBTextEdit8; // linkman
    // The new holder.
    DBEdit *cxDBTextEdit1; // cardno, read-only
    QLineEdit *Ed_name;
    QComboBox *CB_Usertype; // a fixed list
    QLineEdit *Ed_sfz;
    QLineEdit *Ed_tele;
    QLineEdit *Ed_linkman;
    QLineEdit *Ed_addr;
    QPlainTextEdit *Memo1;
    QPushButton *cxButton1; // 确定(&C)
    QPushButton *cxButton2; // 退出(&E)

public slots:
    // The shown card number changed: a transfer needs a subscriber.
    void Frame181cxDBTextEdit1PropertiesChange();
    void cxButton1Click(); // transfer
    void cxButton2Click(); // close the screen

private:
    QWidget *createOldHolderPanel();
    QWidget *createNewHolderPanel();
    QWidget *createButtonLine();
    QLineEdit *createEntry(QWidget *parent, const char *name);
    QPushButton *createButton(const char *name, const QString &caption,
                              void (TFrame11::*handler)());

    bool requiredEntriesGiven();
    // Steps 4 to 6: the new holder's values into the current row, sent; false when the
    // server refused them.
    bool saveNewHolder();
    void writeNewHolder();
    void recordTransfer(qint64 cardNumber, const QString &oldName);

    ClientDataSet &subscribers() const;

    ScreenContext &m_context;
};

} // namespace tvk::client
