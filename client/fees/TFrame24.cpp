/*
 * Edits the custom service items through a ServiceItems wrapper over the shared service data set.
 * The toolbar adds, edits, deletes, cancels and submits, and a delete is refused for any item a
 * receipt still names. The grid's offered column behaves as a check box: a click or Space toggles
 * it through ServiceItems::toggleOffered, which sends the change at once. While the current cell
 * is in that column the grid's edit triggers are switched off, and they are restored when it
 * leaves; entering and leaving are worked out from the selection model's current-cell changes.
 */
#include "TFrame24.h"

#include "CaptionedToolBar.h"
#include "DBGrid.h"
#include "DataSetTableModel.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "ServiceGridColumns.h"
#include "TDataModule12.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The field name by which isOfferedColumn recognises the offered column among the grid's columns.
const QString OfferedField = QStringLiteral("valid");

} // namespace

TFrame24::TFrame24(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_items(context.data) {
    setObjectName(QStringLiteral("Frame24"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolBar());
    layout->addWidget(createGrid(), 1);
    // Taken once here so that DBGrid1ColExit has triggers to restore even before any column has
    // been entered.
    m_rememberedTriggers = DBGrid1->editTriggers();
}

CaptionedToolBar *TFrame24::createToolBar() {
    ToolBar1 = new CaptionedToolBar(this);
    ToolButton2 = ToolBar1->addCommand("ToolButton2", tr("添加"));
    ToolButton3 = ToolBar1->addCommand("ToolButton3", tr("修改"));
    ToolButton4 = ToolBar1->addCommand("ToolButton4", tr("删除"));
    ToolButton6 = ToolBar1->addCommand("ToolButton6", tr("取消"));
    ToolBar1->addDivider();
    ToolButton1 = ToolBar1->addCommand("ToolButton1", tr(" 提交 "));
    connect(ToolButton2, &QToolButton::clicked, this, &TFrame24::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TFrame24::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TFrame24::ToolButton4Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TFrame24::ToolButton6Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TFrame24::ToolButton1Click);
    return ToolBar1;
}

// The check box of the offered flag is drawn by the grid from the column's check box mark,
// ticked for true; the grid never edits it as text.
DBGrid *TFrame24::createGrid() {
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_context.data.DS_service);
    DBGrid1->setColumns(ServiceGridColumns::forItemList());
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFrame24::DBGrid1CellClick);
    connect(DBGrid1, &DBGrid::keyPressed, this, &TFrame24::DBGrid1KeyDown);
    // The grid reports only which cell became current, so entering and leaving the offered column
    // are derived in onCurrentCellChanged.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrame24::onCurrentCellChanged);
    return DBGrid1;
}

QString TFrame24::inUseText() {
    return tr("该服务项目已经在系统中被调用过，不能再删除。");
}

QString TFrame24::deleteQuestion() {
    return tr("是否确定删除该项目！");
}

QString TFrame24::submitFailedText() {
    return tr("数据提交失败!");
}

void TFrame24::ToolButton2Click() {
    m_items.add();
}

void TFrame24::ToolButton3Click() {
    m_items.dataSet().edit();
}

// Receipts name their item by its number, so an item charged even once stays.
void TFrame24::ToolButton4Click() {
    if (m_items.dataSet().isEmpty())
        return;
    // Any positive count stops the delete before the question is even asked.
    if (m_items.receiptCount() > 0) {
        m_context.messages.showMessage(inUseText());
        return;
    }
    if (m_context.messages.askYesNo(deleteQuestion(), tr("确认")))
        m_items.removeCurrent();
}

void TFrame24::ToolButton6Click() {
    ClientDataSet &items = m_items.dataSet();
    // The open edit or insert is dropped first; the change log is then merged and the rows
    // refreshed.
    items.cancel();
    items.mergeChangeLog();
    items.refresh();
}

void TFrame24::ToolButton1Click() {
    ClientDataSet &items = m_items.dataSet();
    const bool editing =
        items.state() == DataSetState::Edit || items.state() == DataSetState::Insert;
    // Submit applies only when something is pending, either an open edit or insert or logged
    // changes; otherwise it does nothing.
    if (editing || items.changeCount() > 0)
        items.applyUpdates(0);
}

// A click on the flag of a new item is taken for choosing the cell, not for changing it.
void TFrame24::DBGrid1CellClick(const QModelIndex &index) {
    if (m_items.dataSet().state() == DataSetState::Insert || !isOfferedColumn(index.column()))
        return;
    toggleOffered();
}

void TFrame24::DBGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    Q_UNUSED(modifiers);
    // The modifiers are not looked at, so Space with Shift or Ctrl held also toggles the flag.
    if (key == Qt::Key_Space && isOfferedColumn(DBGrid1->currentIndex().column()))
        toggleOffered();
}

void TFrame24::DBGrid1ColEnter() {
    // The triggers are saved afresh on each entry, so whatever they are just before entering is
    // what leaving restores.
    m_rememberedTriggers = DBGrid1->editTriggers();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFrame24::DBGrid1ColExit() {
    DBGrid1->setEditTriggers(m_rememberedTriggers);
}

bool TFrame24::isOfferedColumn(int column) const {
    const DataSetTableModel *model = DBGrid1->dataModel();
    // The bounds check keeps an invalid index, whose column is -1, from reaching model->column.
    return column >= 0 && column < model->columnCount() &&
           model->column(column).fieldName == OfferedField;
}

void TFrame24::onCurrentCellChanged(const QModelIndex &current, const QModelIndex &previous) {
    // A move along the same column does not change column, so nothing is entered or left.
    if (current.column() == previous.column())
        return;
    // Leaving is handled before entering, so a move out of the offered column restores the
    // triggers before anything else.
    if (isOfferedColumn(previous.column()))
        DBGrid1ColExit();
    if (isOfferedColumn(current.column()))
        DBGrid1ColEnter();
}

void TFrame24::toggleOffered() {
    // A false result means the change could not be sent; the submit-failed message is shown.
    if (!m_items.toggleOffered())
        m_context.messages.showMessage(submitFailedText());
}

} // namespace tvk::client
