#include "TFrame21.h"

#include "CaptionedToolBar.h"
#include "DBGrid.h"
#include "DataSetTableModel.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "TDataModule12.h"

#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The description first, then one hidden column per class number: the column of class n is
// column n.
std::vector<GridColumn> feeColumns() {
    std::vector<GridColumn> columns = {
        {.fieldName = QStringLiteral("Feestatic"),
         .title = TFrame21::tr("收费类型描述"),
         .width = 135},
    };
    for (int genus = 1; genus <= TFrame21::ClassCount; ++genus)
        columns.push_back(
            {.fieldName = QStringLiteral("c%1").arg(genus),
             .title = TFrame21::tr("第") + QString::number(genus) + TFrame21::tr("类"),
             .visible = false});
    return columns;
}

} // namespace

TFrame21::TFrame21(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame21"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolBar());
    layout->addWidget(createGrid(), 1);
}

CaptionedToolBar *TFrame21::createToolBar() {
    ToolBar1 = new CaptionedToolBar(this);
    ToolButton3 = ToolBar1->addCommand("ToolButton3", tr("修改"));
    ToolButton4 = ToolBar1->addCommand("ToolButton4", tr("新增"));
    ToolButton2 = ToolBar1->addCommand("ToolButton2", tr("删除"));
    ToolBar1->addDivider();
    ToolButton6 = ToolBar1->addCommand("ToolButton6", tr("取消"));
    ToolButton8 = ToolBar1->addCommand("ToolButton8", tr("刷新"));
    ToolBar1->addDivider();
    ToolButton1 = ToolBar1->addCommand("ToolButton1", tr(" 提交 "));
    connect(ToolButton3, &QToolButton::clicked, this, &TFrame21::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TFrame21::ToolButton4Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TFrame21::ToolButton2Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TFrame21::ToolButton6Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TFrame21::ToolButton8Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TFrame21::ToolButton1Click);
    return ToolBar1;
}

// The fees stand out in bold; the titles keep the header's own font.
DBGrid *TFrame21::createGrid() {
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    const QFont titleFont = DBGrid1->horizontalHeader()->font();
    QFont cellFont = DBGrid1->font();
    cellFont.setBold(true);
    DBGrid1->setFont(cellFont);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->setDataSource(m_context.data.DataSource_chargesort);
    DBGrid1->setColumns(feeColumns());
    return DBGrid1;
}

QString TFrame21::deleteQuestion() {
    return tr("是否确定要删除该收费类型?");
}

ClientDataSet &TFrame21::feeTable() const {
    return *m_context.data.CDSChargeSort;
}

void TFrame21::showFeeColumn(int genus) {
    if (genus < 1 || genus > ClassCount)
        return;
    DataSetTableModel *model = DBGrid1->dataModel();
    GridColumn column = model->column(genus);
    column.visible = true;
    model->setColumn(genus, column);
}

// Read row by row without moving the class table's cursor, so that opening the fee table
// neither moves another screen's class nor fetches the programs of every class.
void TFrame21::showFeeColumnsOf(const ClientDataSet &classes) {
    const int genusField = classes.fieldIndex(QStringLiteral("genus"));
    for (int row = 0; row < classes.recordCount(); ++row) {
        const Value genus = classes.valueAt(row, genusField);
        if (genus.type() == Value::Type::Integer)
            showFeeColumn(int(genus.asInteger()));
    }
}

void TFrame21::ToolButton3Click() {
    feeTable().edit();
}

void TFrame21::ToolButton4Click() {
    feeTable().append();
}

// Whatever the answer, what is still unsent goes to the server; the server decides whether a
// type that subscribers carry may go.
void TFrame21::ToolButton2Click() {
    if (m_context.messages.askYesNo(deleteQuestion(), tr("确定")))
        feeTable().remove();
    feeTable().applyUpdates(0);
    mergeAndRefresh();
}

void TFrame21::ToolButton6Click() {
    feeTable().cancel();
    mergeAndRefresh();
}

void TFrame21::ToolButton8Click() {
    ClientDataSet &fees = feeTable();
    fees.cancel();
    fees.refresh();
    fees.mergeChangeLog();
}

// Sending posts the edited row first, and the post itself sends and reads the table again.
void TFrame21::ToolButton1Click() {
    ClientDataSet &fees = feeTable();
    if (fees.state() == DataSetState::Edit || fees.state() == DataSetState::Insert)
        fees.applyUpdates(0);
    mergeAndRefresh();
}

void TFrame21::mergeAndRefresh() {
    ClientDataSet &fees = feeTable();
    fees.mergeChangeLog();
    fees.refresh();
}

} // namespace tvk::client
