#pragma once

#include "ServiceCharge.h"

#include <QFrame>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace tvk::client {

class DBEdit;
class DBGrid;
struct ScreenContext;
class TFrame18;

// The custom service charging (module key SelfDefine): charges the subscriber the lookup
// panel shows for one offered service item at a time. tvk_servicefee books the receipt (its
// chargetype is the item's number); the screen logs it, writes the invoice field file and,
// when asked, prints the invoice. The second tab lists the subscriber's valid custom service
// receipts and cancels a wrongly taken one by marking it cancelled; no procedure runs for
// that, and viewing time is not touched.
//
// Nothing is sent without a subscriber shown. Once the receipt is booked it stands: a later
// failure (the log, the invoice file, the printer) says so beside its own message.
class TFrame23 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame23(ScreenContext &context, QWidget *parent = nullptr);

    TFrame18 *Frame181;
    QTabWidget *PageControl1;
    QWidget *TabSheet1; // 服务收费
    DBEdit *cxDBTextEdit1;
    DBEdit *cxDBCurrencyEdit1;
    QCheckBox *CheckBox1;
    QPushButton *cxButton1; // 确定
    QPushButton *cxButton2; // 退出
    QLabel *StaText_hint;
    DBGrid *DBGrid1;
    QWidget *TabSheet2; // 服务错款注销
    QToolBar *ToolBar1;
    QPushButton *cxB_refreceipt; // 刷新
    QPushButton *cxButton3;      // 注销
    QGroupBox *GroupBox1;        // 最后充值发票记录
    DBGrid *DBGrid2;

    static QString noSubscriberText();      // 请先指定有效用户。
    static QString bookingFailedText();     // 交费过程出错！存储过程运行失败。
    static QString chargeFailedHint();      // 服务交费失败!
    static QString chargedHint();           // 服务交费成功!
    static QString noSubscriberShownText(); // 尚未指定用户!
    static QString cancelQuestion();        // 是否确定删除该笔收费?
    static QString cancelLogText(const QString &receiptId);
    // A booked charge whose log, invoice or print failed: the receipt stands.
    static QString bookedButFailedText(const QString &receiptId, const QString &error);

public slots:
    void cxButton1Click();      // 确定: charge the chosen item
    void cxButton2Click();      // 退出
    void TabSheet2Show();       // the cancellation tab comes to the front
    void cxB_refreceiptClick(); // 刷新
    void cxButton3Click();      // 注销
    void Frame181cxDBTextEdit1PropertiesChange(const QString &cardNumber);

private:
    QWidget *createChargeTab();
    QWidget *createChargePanel(QWidget *parent);
    QWidget *createCancellationTab();

    // The card number of the subscriber shown; nullopt when there is none.
    std::optional<qint64> shownCardNumber() const;
    ServiceCharge::Order chargeOrder(qint64 cardNumber) const;
    void finishBookedCharge(ServiceCharge &charge, const ServiceCharge::Order &order,
                            const QString &receiptId);
    void setHint(const QString &hint);

    ScreenContext &m_context;
};

} // namespace tvk::client
