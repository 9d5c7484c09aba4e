/*
 * Builds the custom service charging screen: a subscriber lookup frame above two tabs, one that
 * charges for the row selected in the service grid and one that lists and cancels the shown
 * subscriber's receipts. A charge reads the card number from CDSUserinfo and the item from
 * CDSservice into an order. ServiceCharge books it, and only once a receipt id comes back are the
 * log, the invoice file and the optional print attempted. The receipt list reloads when its tab
 * comes forward, on Refresh, or when the lookup card number changes while that tab is in front.
 * Cancelling marks the current receipt's logout field, applies it and then writes an account log.
 */
#include "TFrame23.h"

#include "AccountRecords.h"
#include "CloseScreenEvent.h"
#include "CurrentOperator.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "MessageService.h"
#include "Printdirect.h"
#include "ScreenContext.h"
#include "ServiceGridColumns.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame18.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

const QColor Cream(0xFF, 0xFB, 0xF0);
const QColor ReceiptBackground(0xFF, 0xFF, 0xEC);
const QColor Navy(0x00, 0x00, 0x80);

// Columns of the receipt grid on the cancellation tab; the entries that give no width keep
// GridColumn's default.
std::vector<GridColumn> receiptColumns() {
    return {
        {.fieldName = QStringLiteral("receiptid"), .title = TFrame23::tr("发票编号"), .width = 96},
        {.fieldName = QStringLiteral("cardno"), .title = TFrame23::tr("用户卡号")},
        {.fieldName = QStringLiteral("money"), .title = TFrame23::tr("交费金额"), .width = 75},
        {.fieldName = QStringLiteral("payday"), .title = TFrame23::tr("交费日期"), .width = 99},
        {.fieldName = QStringLiteral("operator"), .title = TFrame23::tr("收费员"), .width = 71},
        {.fieldName = QStringLiteral("remark"), .title = TFrame23::tr("收费说明")},
    };
}

// The service's fee as the data set holds it: a float (the one money column stored so).
std::optional<Money> feeOf(const Value &rate) {
    // Integer and Money values are accepted besides the float; a rate of any other type yields
    // nullopt and the order goes out without a rate.
    switch (rate.type()) {
    case Value::Type::Float:
        return Money::fromDouble(rate.asFloat());
    case Value::Type::Money:
        return rate.asMoney();
    case Value::Type::Integer:
        return Money::fromWhole(rate.asInteger());
    default:
        return std::nullopt;
    }
}

// Used when no subscriber is shown, so that rows of an earlier subscriber do not stay listed; a
// closed set is left untouched.
void emptyIfOpen(ClientDataSet &dataSet) {
    if (dataSet.isActive())
        dataSet.emptyDataSet();
}

QPushButton *namedButton(const char *name, const QString &caption, QWidget *parent) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

DBEdit *readOnlyEdit(const char *name, DataSource *source, const char *field, QWidget *parent) {
    auto *edit = new DBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(source);
    edit->setDataField(QLatin1String(field));
    // The panel only shows the current service row; nothing typed here can reach the data set.
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TFrame23::TFrame23(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame23"));
    Frame181 = new TFrame18(context, this);
    // The note is seldom long here; the tabs below need the room.
    Frame181->cxDBMemo1->setMaximumHeight(60);
    // The tabs are built before the connections below, because the currentChanged handler compares
    // against TabSheet2, which createCancellationTab assigns.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(createChargeTab(), tr("服务收费"));
    PageControl1->addTab(createCancellationTab(), tr("服务错款注销"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Frame181);
    layout->addWidget(PageControl1, 1);

    // The receipts are reloaded each time the cancellation tab becomes current, so the list
    // follows whichever subscriber the lookup frame now shows.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet2)
            TabSheet2Show();
    });
    // A new card number refreshes the receipts only while the cancellation tab is in front; the
    // charging tab reads the subscriber afresh on each click anyway.
    connect(Frame181, &TFrame18::cardNumberChanged, this,
            &TFrame23::Frame181cxDBTextEdit1PropertiesChange);
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame23::createChargeTab() {
    TabSheet1 = new QWidget(this);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    DBGrid1 = new DBGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_context.data.DS_service);
    // The panel's edits are bound to the same DS_service, so they show the row selected in this
    // grid.
    DBGrid1->setColumns(ServiceGridColumns::forCharging());
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);

    auto *layout = new QHBoxLayout(TabSheet1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(createChargePanel(TabSheet1));
    // Only the grid stretches; the panel keeps the fixed width set in createChargePanel.
    layout->addWidget(DBGrid1, 1);
    return TabSheet1;
}

QWidget *TFrame23::createChargePanel(QWidget *parent) {
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette cream = panel->palette();
    cream.setColor(QPalette::Window, Cream);
    panel->setPalette(cream);
    panel->setFixedWidth(280);

    DataSource *service = m_context.data.DS_service;
    cxDBTextEdit1 = readOnlyEdit("cxDBTextEdit1", service, "items", panel);
    // The name is padded to its width: keep its beginning in sight.
    cxDBTextEdit1->setCursorPosition(0);
    // Reset on every text change as well, since choosing another service row replaces the text and
    // a line edit then leaves its cursor at the end.
    connect(cxDBTextEdit1, &QLineEdit::textChanged, cxDBTextEdit1,
            [edit = cxDBTextEdit1] { edit->setCursorPosition(0); });
    cxDBCurrencyEdit1 = readOnlyEdit("cxDBCurrencyEdit1", service, "rate", panel);
    cxDBCurrencyEdit1->setAlignment(Qt::AlignRight);
    CheckBox1 = new QCheckBox(tr("直接打印发票 "), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Printing is on by default; finishBookedCharge reads the box at the moment of each charge, so
    // unticking it affects only later charges.
    CheckBox1->setChecked(true);
    cxButton1 = namedButton("cxButton1", tr("确定"), panel);
    cxButton2 = namedButton("cxButton2", tr("退出"), panel);
    StaText_hint = new QLabel(panel);
    StaText_hint->setObjectName(QStringLiteral("StaText_hint"));
    QFont hintFont = StaText_hint->font();
    hintFont.setBold(true);
    StaText_hint->setFont(hintFont);
    QPalette navy = StaText_hint->palette();
    navy.setColor(QPalette::WindowText, Navy);
    StaText_hint->setPalette(navy);

    auto *grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(tr("服务项目："), panel), 0, 0);
    grid->addWidget(cxDBTextEdit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("服务收费："), panel), 1, 0);
    grid->addWidget(new QLabel(tr("￥"), panel), 1, 1);
    grid->addWidget(cxDBCurrencyEdit1, 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(StaText_hint, 4, 0, 1, 3);
    // An empty stretching row below the hint keeps the controls packed at the top of the panel,
    // and column 2 takes any extra width for the edits.
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);

    connect(cxButton1, &QPushButton::clicked, this, &TFrame23::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrame23::cxButton2Click);
    return panel;
}

// The receipts only show: a cell edited here would be sent along with the next cancellation.
QWidget *TFrame23::createCancellationTab() {
    TabSheet2 = new QWidget(this);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    ToolBar1 = new QToolBar(TabSheet2);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    cxB_refreceipt = namedButton("cxB_refreceipt", tr("刷新"), ToolBar1);
    cxButton3 = namedButton("cxButton3", tr("注销"), ToolBar1);
    ToolBar1->addWidget(cxB_refreceipt);
    ToolBar1->addWidget(cxButton3);

    GroupBox1 = new QGroupBox(tr("最后充值发票记录"), TabSheet2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBGrid2 = new DBGrid(GroupBox1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(m_context.data.DataSource_receiptreg);
    DBGrid2->setColumns(receiptColumns());
    DBGrid2->setReadOnly(true);
    QPalette background = DBGrid2->palette();
    background.setColor(QPalette::Base, ReceiptBackground);
    DBGrid2->setPalette(background);
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addWidget(DBGrid2);

    auto *layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar1);
    layout->addWidget(GroupBox1, 1);

    connect(cxB_refreceipt, &QPushButton::clicked, this, &TFrame23::cxB_refreceiptClick);
    connect(cxButton3, &QPushButton::clicked, this, &TFrame23::cxButton3Click);
    return TabSheet2;
}

// ---- messages ------------------------------------------------------------------------------

QString TFrame23::noSubscriberText() {
    return tr("请先指定有效用户。");
}

QString TFrame23::bookingFailedText() {
    return tr("交费过程出错！存储过程运行失败。");
}

QString TFrame23::chargeFailedHint() {
    return tr("服务交费失败!");
}

QString TFrame23::chargedHint() {
    return tr("服务交费成功!");
}

QString TFrame23::noSubscriberShownText() {
    return tr("尚未指定用户!");
}

QString TFrame23::cancelQuestion() {
    return tr("是否确定删除该笔收费?");
}

QString TFrame23::cancelLogText(const QString &receiptId) {
    return tr("错款注销;收据编号:") + receiptId;
}

QString TFrame23::bookedButFailedText(const QString &receiptId, const QString &error) {
    return tr("服务交费已记账，收据有效(收据编号:") + receiptId + tr(")，但发票未能打印：") + error;
}

// ---- charging ------------------------------------------------------------------------------

std::optional<qint64> TFrame23::shownCardNumber() const {
    const ClientDataSet &subscriber = *m_context.data.CDSUserinfo;
    // A subscriber set that is closed or has no rows means no one is shown.
    if (!subscriber.isActive() || subscriber.isEmpty())
        return std::nullopt;
    const Value cardNumber = subscriber.value(QStringLiteral("cardno"));
    // A card number of any type other than Integer also counts as none, so neither a charge nor a
    // receipt query goes out without a numeric card.
    if (cardNumber.type() != Value::Type::Integer)
        return std::nullopt;
    return cardNumber.asInteger();
}

ServiceCharge::Order TFrame23::chargeOrder(qint64 cardNumber) const {
    const ClientDataSet &subscriber = *m_context.data.CDSUserinfo;
    const ClientDataSet &item = *m_context.data.CDSservice;
    // Without a current service row the order still gets the card number, operator and subscriber
    // fields, but its item number, rate and item name are not filled.
    const bool hasItem = item.isActive() && !item.isEmpty();
    ServiceCharge::Order order;
    order.cardNumber = cardNumber;
    if (hasItem) {
        order.itemNumber = item.value(QStringLiteral("serid"));
        order.rate = feeOf(item.value(QStringLiteral("rate")));
        // Trimmed because the name is padded to its column width in the data set.
        order.item = item.displayText(QStringLiteral("items")).trimmed();
    }
    order.operatorName = m_context.currentOperator.name();
    order.subscriberName = subscriber.displayText(QStringLiteral("username"));
    order.address = subscriber.displayText(QStringLiteral("addr"));
    return order;
}

// The charge names its subscriber by card number alone; without one shown there is nobody to
// charge, and nothing goes to the server.
void TFrame23::cxButton1Click() {
    const std::optional<qint64> cardNumber = shownCardNumber();
    if (!cardNumber) {
        m_context.messages.showMessage(noSubscriberText());
        return;
    }
    const ServiceCharge::Order order = chargeOrder(*cardNumber);
    // One ServiceCharge per click, passed on to finishBookedCharge, so that the same object that
    // booked the receipt also logs it and writes its invoice.
    ServiceCharge charge(m_context.data);
    const std::optional<QString> receiptId = charge.book(order);
    // No receipt id means nothing was booked, so the operator may simply try again; the log,
    // invoice and print steps are skipped.
    if (!receiptId) {
        m_context.messages.showMessage(bookingFailedText());
        setHint(chargeFailedHint());
        return;
    }
    finishBookedCharge(charge, order, *receiptId);
}

// From here on the money is taken: whatever fails is reported together with the receipt that
// stands, so that the operator does not charge a second time.
void TFrame23::finishBookedCharge(ServiceCharge &charge, const ServiceCharge::Order &order,
                                  const QString &receiptId) {
    try {
        // A log that returns false is reported with the account records' message rather than as an
        // exception; the receipt stays booked, but no invoice is written or printed.
        if (!charge.log(order, receiptId)) {
            m_context.messages.showMessage(AccountRecords::logFailedMessage());
            setHint(chargeFailedHint());
            return;
        }
        // The success hint is set before the invoice and the print, so it stays shown even when
        // either of those throws and the error message names the receipt.
        setHint(chargedHint());
        charge.writeInvoice(order, receiptId);
        // Printing follows the invoice file, and only when the check box is ticked.
        if (CheckBox1->isChecked())
            Printdirect();
    } catch (const std::exception &error) {
        m_context.messages.showError(
            bookedButFailedText(receiptId, QString::fromUtf8(error.what())));
    }
}

void TFrame23::setHint(const QString &hint) {
    StaText_hint->setText(hint);
}

void TFrame23::cxButton2Click() {
    // A pending edit of the subscriber row is cancelled before the screen closes, so no
    // half-edited subscriber is left in the shared data set.
    m_context.data.CDSUserinfo->cancel();
    CloseScreenEvent::post(m_context.mainWindow);
}

// ---- cancellation --------------------------------------------------------------------------

void TFrame23::TabSheet2Show() {
    cxB_refreceiptClick();
}

void TFrame23::Frame181cxDBTextEdit1PropertiesChange(const QString &cardNumber) {
    // A blank or whitespace-only card number does not reload the list, so clearing the lookup
    // field does not raise the no-subscriber message.
    if (PageControl1->currentWidget() == TabSheet2 && !cardNumber.trimmed().isEmpty())
        cxB_refreceiptClick();
}

// Every valid custom service receipt of the subscriber, not only the latest.
void TFrame23::cxB_refreceiptClick() {
    TDataModule12 &data = m_context.data;
    const std::optional<qint64> cardNumber = shownCardNumber();
    if (!cardNumber) {
        m_context.messages.showMessage(noSubscriberShownText());
        // Both the receipt and the charge lists are emptied, so nothing from an earlier subscriber
        // stays on screen.
        emptyIfOpen(*data.CDSreceiptreg);
        emptyIfOpen(*data.CDSchargereg);
        return;
    }
    ClientDataSet &receipts = *data.CDSreceiptreg;
    // The set must be closed before its command text changes; open then runs the new query.
    receipts.close();
    // logout=0 leaves out receipts already cancelled and chargetype<>0 leaves out those that name
    // no service item; the card number goes in through SqlLiteral::integer from the qint64.
    receipts.setCommandText(QStringLiteral("select * from receiptreg where cardno=") +
                            SqlLiteral::integer(*cardNumber) +
                            QStringLiteral(" and logout=0 and chargetype<>0"));
    receipts.open();
}

// Only the mark changes: a custom service receipt carries no viewing time to give back. A
// row the server refuses goes through the update-error dialog and is not logged.
void TFrame23::cxButton3Click() {
    if (!m_context.messages.askYesNo(cancelQuestion(), tr("确定")))
        return;
    ClientDataSet &receipts = *m_context.data.CDSreceiptreg;
    // Without an open, non-empty receipt list there is no row to mark.
    if (!receipts.isActive() || receipts.isEmpty())
        return;
    // The id and card number are taken before the edit and apply, because the refresh afterwards
    // may move or drop the current row.
    const QString receiptId = receipts.displayText(QStringLiteral("receiptid")).trimmed();
    const Value receiptCard = receipts.value(QStringLiteral("cardno"));
    receipts.edit();
    receipts.setValue(QStringLiteral("logout"), Value::boolean(true));
    // A nonzero result means a row was refused; the slot then returns without refreshing, merging
    // or logging.
    if (receipts.applyUpdates(-1) != 0)
        return;
    // Refresh reads the marked row back, and merging the change log means the applied change no
    // longer counts as pending.
    receipts.refresh();
    receipts.mergeChangeLog();
    // The list belongs to the subscriber shown; should the panel have been cleared since, the
    // receipt's own card number names him.
    const qint64 cardNumber = shownCardNumber().value_or(
        receiptCard.type() == Value::Type::Integer ? receiptCard.asInteger() : 0);
    AccountRecords(m_context.data)
        .writeLog(cardNumber, m_context.currentOperator.name(), cancelLogText(receiptId));
}

} // namespace tvk::client
