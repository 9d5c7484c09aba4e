#pragma once

#include "SqlDateTime.h"

#include <QFrame>
#include <optional>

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

// The new-subscriber screen (module key NewUser): it recommends the next free card number,
// checks that a number is free, takes the subscriber's master data and preferred classes
// into a new row of the current-subscriber data set CDSUserinfo, saves it, records the
// opening in the set-top box history and the operation log, and opens the IC card dialog
// with the new subscriber's card image. The saved row stays the current subscriber.
//
// The main window fills the type list DBComboBox1 and appends the empty row to CDSUserinfo
// (AccountCommands); closing the screen cancels a row still being inserted.
class TFrame2 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame2(ScreenContext &context, QWidget *parent = nullptr);
    ~TFrame2() override;

    // The highest card number an account may have: eight digits.
    static constexpr qint64 HighestCardNumber = 99'999'999;

    QLabel *Label1;          // 创建新用户
    QLabel *Label2;          // the hint under the title
    QLineEdit *Edit1;        // the recommended card number
    QPushButton *cxButton2;  // 刷新
    QPushButton *cxButton6;  // 检查
    DBEdit *DBEdit1;         // cardno
    DBEdit *DBEdit2;         // username
    DBComboBox *DBComboBox1; // usertype, a drop-down list
    DBEdit *DBEdit4;         // sfz
    DBEdit *DBEdit5;         // addr
    DBEdit *DBEdit6;         // tele
    DBEdit *DBEdit3;         // linkman
    DBMemo *DBMemo1;         // note
    QPushButton *cxButton4;  // 新建, then 新建下一用户
    QPushButton *cxButton5;  // 取消
    QPushButton *cxButton1;  // 提交
    QPushButton *cxButton3;  // 退出
    TFrame4 *Frame41;        // the preferred classes

public slots:
    void cxButton2Click(); // recommend the next card number
    void cxButton6Click(); // check that the recommended number is free
    void DBEdit1Enter();   // the card number field takes the recommended number
    void DBEdit1Change();
    void DBComboBox1Change();
    void cxButton1Click(); // submit
    void cxButton4Click(); // 新建 / 新建下一用户
    void cxButton5Click(); // cancel the row being inserted
    void cxButton3Click(); // close the screen

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createMasterDataPanel();
    QWidget *createRecommendationLine(QWidget *parent);
    QWidget *createFieldGrid(QWidget *parent);
    QWidget *createButtonLine(QWidget *parent);
    QWidget *createPreferencePanel();
    QPushButton *createButton(QWidget *parent, const char *name, const QString &caption,
                              void (TFrame2::*handler)());

    // Steps of the submit, each false when it stopped with its message.
    std::optional<qint64> validatedCardNumber();
    bool requiredTextsGiven();
    bool cardNumberIsFree(qint64 cardNumber, QWidget *focusWhenTaken);
    bool saveNewRow(qint64 cardNumber);
    void recordOpening(qint64 cardNumber);
    void reloadSubscriber(qint64 cardNumber);
    bool prepareCardImage(SqlDateTime openingMoment);
    void showCardDialog();

    bool isInserting() const;
    ClientDataSet &subscribers() const;
    void refuse(const QString &message, QWidget *focus);

    ScreenContext &m_context;
    bool m_refusing = false; // a refusal puts the focus back on the field it names
};

} // namespace tvk::client
