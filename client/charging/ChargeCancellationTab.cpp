/*
 * The charge cancellation tab. Refresh loads the current subscriber's latest uncancelled receipt
 * of charge type 0 into CDSreceiptreg, and that receipt's lines into CDSchargereg. Cancel works
 * only on the receipt a refresh loaded, so refresh must come first. A successful cancel empties
 * both sets, refreshes the subscriber status and its tree, and writes a log entry. Both grids are
 * read-only views on the data module's sources, tinted light yellow.
 */
#include "ChargeCancellationTab.h"

#include "AccountRecords.h"
#include "ChargeGridDelegate.h"
#include "ChargeProcedures.h"
#include "ChargingScreenState.h"
#include "CurrentOperator.h"
#include "DBGrid.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QGroupBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// Anything but an integer, such as null or text, reads as 0.
qint64 integerOf(const Value &value) {
    return value.type() == Value::Type::Integer ? value.asInteger() : 0;
}

// A read-only grid on the light yellow of the charging screen.
DBGrid *receiptGrid(QWidget *parent, const char *name, DataSource *source,
                    std::vector<GridColumn> columns) {
    auto *grid = new DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    // Each column gets the tint, and the palette's base colour below tints the grid area outside
    // the cells.
    for (GridColumn &column : columns)
        column.color = ChargeGridDelegate::LightYellow;
    grid->setDataSource(source);
    grid->setColumns(std::move(columns));
    grid->setReadOnly(true);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, ChargeGridDelegate::LightYellow);
    grid->setPalette(palette);
    return grid;
}

QWidget *group(QWidget *parent, const QString &title, QWidget *content) {
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    // Reparented so that the group box owns the grid.
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

} // namespace

ChargeCancellationTab::ChargeCancellationTab(ChargingScreenState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state) {
    setObjectName(QStringLiteral("TabSheet6"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createToolBar());
    layout->addWidget(createGrids(), 1);
    // Connected only after createToolBar has made both buttons.
    connect(cxB_refreceipt, &QPushButton::clicked, this,
            &ChargeCancellationTab::cxB_refreceiptClick);
    connect(cxButton2, &QPushButton::clicked, this, &ChargeCancellationTab::cxButton2Click);
}

QWidget *ChargeCancellationTab::createToolBar() {
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar_Receipt"));
    cxB_refreceipt = new QPushButton(tr("刷新"), toolBar);
    cxB_refreceipt->setObjectName(QStringLiteral("cxB_refreceipt"));
    cxButton2 = new QPushButton(tr("注销"), toolBar);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    toolBar->addWidget(cxB_refreceipt);
    toolBar->addWidget(cxButton2);
    return toolBar;
}

QWidget *ChargeCancellationTab::createGrids() {
    TDataModule12 &data = m_state.context.data;
    DBGrid1 = receiptGrid(this, "DBGrid1", data.DataSource_receiptreg,
                          {{.fieldName = "receiptid", .title = tr("发票编号"), .width = 96},
                           {.fieldName = "cardno", .title = tr("用户卡号")},
                           {.fieldName = "money", .title = tr("交费金额"), .width = 75},
                           {.fieldName = "payday", .title = tr("交费日期"), .width = 99},
                           {.fieldName = "operator", .title = tr("收费员"), .width = 71}});
    DBGrid2 = receiptGrid(this, "DBGrid2", data.DS_chargereg,
                          {{.fieldName = "receiptid", .title = tr("发票编号"), .width = 95},
                           {.fieldName = "classid", .title = tr("节目类编号"), .width = 70},
                           {.fieldName = "money", .title = tr("充值金额"), .width = 77},
                           {.fieldName = "monthfee", .title = tr("月收费"), .width = 75},
                           {.fieldName = "startdate", .title = tr("开始日期"), .width = 103},
                           {.fieldName = "enddate", .title = tr("截至日期"), .width = 101}});
    auto *grids = new QWidget(this);
    auto *layout = new QVBoxLayout(grids);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group(grids, tr("最后充值发票记录"), DBGrid1), 1);
    // The lines grid gets twice the height of the receipt grid.
    layout->addWidget(group(grids, tr("最后充值详细记录"), DBGrid2), 2);
    return grids;
}

QString ChargeCancellationTab::logText(const QString &receiptId) {
    // The log entry is stored data: never translated.
    return QStringLiteral("错款注销;收据编号:") + receiptId;
}

void ChargeCancellationTab::emptyReceipt() {
    TDataModule12 &data = m_state.context.data;
    // Only open sets are emptied; a set that was never opened stays closed.
    for (ClientDataSet *dataSet : {data.CDSreceiptreg, data.CDSchargereg})
        if (dataSet->isActive())
            dataSet->emptyDataSet();
}

// Without a receipt the lines of whatever receipt was shown before are emptied too, so that
// they are never taken for this subscriber's.
void ChargeCancellationTab::cxB_refreceiptClick() {
    TDataModule12 &data = m_state.context.data;
    ClientDataSet &subscriber = *data.CDSUserinfo;
    // Pending edits of the subscriber record are dropped before its card number is read.
    subscriber.cancel();
    if (!subscriber.isActive() || subscriber.isEmpty()) {
        m_state.context.messages.showMessage(tr("尚未指定用户!"));
        emptyReceipt();
        return;
    }
    ClientDataSet &receipt = *data.CDSreceiptreg;
    receipt.close();
    // The highest receiptid among the subscriber's uncancelled type-0 receipts: with receipts 100
    // and 105, where 105 has logout=1, receipt 100 is loaded.
    receipt.setCommandText(
        QStringLiteral("select * from receiptreg where receiptid=(select max(receiptid) from "
                       "receiptreg where cardno=") +
        SqlLiteral::integer(integerOf(subscriber.value(QStringLiteral("cardno")))) +
        QStringLiteral(" and logout=0 and chargetype=0)"));
    receipt.open();
    ClientDataSet &lines = *data.CDSchargereg;
    // The lines set is kept open but empty, so the grid shows no earlier receipt's lines.
    if (receipt.isEmpty()) {
        if (lines.isActive())
            lines.emptyDataSet();
        return;
    }
    lines.close();
    // The lines are bound to the receipt just loaded through this parameter, so the two grids
    // always show the same receipt.
    lines.setParam(QStringLiteral("receiptiid"), receipt.value(QStringLiteral("receiptid")));
    lines.open();
}

void ChargeCancellationTab::cxButton2Click() {
    // The receipt loaded by the last refresh is used, even if another subscriber has been chosen
    // since.
    const ClientDataSet &receipt = *m_state.context.data.CDSreceiptreg;
    if (!receipt.isActive() || receipt.isEmpty()) {
        m_state.context.messages.showMessage(tr("尚未指定相应费用，请点击<刷新>按钮."));
        return;
    }
    if (!m_state.context.messages.askYesNo(tr("是否确定注销该用户的该笔收视费用?"), tr("确定")))
        return;
    // The card number is the receipt's own, not the current subscriber's.
    cancelReceipt(receipt.displayText(QStringLiteral("receiptid")).trimmed(),
                  integerOf(receipt.value(QStringLiteral("cardno"))));
}

// The log entry's result is not examined: the receipt is cancelled either way.
void ChargeCancellationTab::cancelReceipt(const QString &receiptId, qint64 cardNumber) {
    ScreenContext &context = m_state.context;
    // A non-zero answer is failure, and then nothing is emptied, refreshed or logged.
    if (ChargeProcedures(context.data).delCharge(receiptId, cardNumber) != 0) {
        context.messages.showMessage(tr("费用注销操作失败,请重新尝试."));
        return;
    }
    emptyReceipt();
    // The status set is refreshed before the tree is reloaded, so the tree shows the state after
    // the cancellation.
    context.data.CDSUserstatus->refresh();
    m_state.loadStatusTree();
    // The log entry takes the current subscriber's card number, not the receipt's.
    AccountRecords(context.data)
        .writeLog(integerOf(context.data.CDSUserinfo->value(QStringLiteral("cardno"))),
                  context.currentOperator.name(), logText(receiptId));
}

} // namespace tvk::client
