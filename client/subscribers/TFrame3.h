#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::client {

struct ScreenContext;
class ClientDataSet;
class DBComboBox;
class DBEdit;
class DBMemo;
class TFrame4;

// The details-change screen (module key ModifyUserinfo): corrects the master data and the
// preferred classes of the current subscriber in place in CDSUserinfo, sends the change and
// writes one operation log entry. The card number cannot be changed here; another
// subscriber is loaded through the search line.
//
// The main window fills the type list cxDBComboBox1 and shows the preferred classes
// (AccountCommands); closing the screen cancels an edit not saved.
class TFrame3 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame3(ScreenContext &context, QWidget *parent = nullptr);
    ~TFrame3() override;

    QLabel *Label1;            // 用户资料修改
    QLineEdit *Edit1;          // the card number to search
    QPushButton *SpeedButton1; // search
    DBEdit *cxDBTextEdit1;     // cardno, disabled
    DBEdit *cxDBTextEdit2;     // username
    DBComboBox *cxDBComboBox1; // usertype, a fixed list
    DBEdit *cxDBTextEdit3;     // sfz
    DBEdit *cxDBTextEdit5;     // addr
    DBEdit *cxDBTextEdit6;     // tele
    DBEdit *cxDBTextEdit7;     // linkman
    DBMemo *cxDBMemo1;         // note
    QPushButton *cxButton1;    // 确定
    QPushButton *cxButton3;    // 取消
    TFrame4 *Frame41;          // the preferred classes, ticked from Pclass

    // Selects the fee row of the shown subscriber's type, so that the tree shows the fees
    // this subscriber pays, then runs LoadClassTree.
    void loadPreferences();

public slots:
    void SpeedButton1Click();
    void cxDBTextEdit1PropertiesChange(); // another subscriber is shown
    void cxButton1Click();                // save
    void cxButton3Click();                // cancel and close
    void editingBegins();                 // the operator changed a field: 确定 is enabled
    void preferencesTouched();            // the tree was clicked: editing when ticks changed

private:
    QWidget *createDetailsPanel();
    QWidget *createSearchLine(QWidget *parent);
    QWidget *createFieldGrid(QWidget *parent);
    QWidget *createButtonLine(QWidget *parent);
    QWidget *createPreferencePanel();
    QPushButton *createButton(QWidget *parent, const char *name, const QString &caption,
                              void (TFrame3::*handler)());

    bool requiredTextsGiven();
    // Puts the tree's ticks into Pclass when they differ from the stored mask.
    void takePreferences();
    // The ticks differ from the shown subscriber's Pclass (a NULL Pclass always differs).
    bool preferencesDiffer() const;
    void writeLog();

    ClientDataSet &subscribers() const;
    void refuse(const QString &message, QWidget *focus);

    ScreenContext &m_context;
};

} // namespace tvk::client
