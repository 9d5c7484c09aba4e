#include "ClassReopenTab.h"

#include "ChargingScreenState.h"
#include "ClassStopDates.h"
#include "ClientDataSet.h"
#include "LineGrid.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame_ProgramTree.h"
#include "TabButtons.h"

#include <QColor>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The columns of a reopen line.
enum ReopenColumn { ClassColumn, StopDateColumn, KeptDaysColumn, PostponedEndDateColumn };

// The log entry's text is stored data: never translated.
const QString ReopenLogPrefix = QStringLiteral("用户开通;开通类:");

// clGreen of the original colour table.
const QColor Green(0x00, 0x80, 0x00);

} // namespace

ClassReopenTab::ClassReopenTab(ChargingScreenState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state) {
    setObjectName(QStringLiteral("TabSheet3"));

    BitBtn_Open = TabButtons::linesButton(this, QStringLiteral("BitBtn_Open"), tr("开  通"), Green);
    const TabButtons::PostAndClear toolBar =
        TabButtons::postAndClear(this, QStringLiteral("ToolBar_Open"), QStringLiteral("cxB_OPost"),
                                 QStringLiteral("cxB_OClear"));
    cxB_OPost = toolBar.post;
    cxB_OClear = toolBar.clear;

    StringGrid3 = LineGrid::create(
        this, QStringLiteral("StringGrid3"),
        {tr("类编号"), tr("关停日期"), tr("关存天数"), tr("顺延截至日期")}, {77, 129, 88, 135});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BitBtn_Open, 0, Qt::AlignLeft);
    layout->addWidget(toolBar.toolBar);
    layout->addWidget(StringGrid3, 1);

    connect(BitBtn_Open, &QPushButton::clicked, this, &ClassReopenTab::BitBtn_OpenClick);
    connect(cxB_OPost, &QPushButton::clicked, this, &ClassReopenTab::cxB_OPostClick);
    connect(cxB_OClear, &QPushButton::clicked, this, &ClassReopenTab::cxB_OClearClick);
}

void ClassReopenTab::clearLines() {
    LineGrid::clearLines(*StringGrid3);
}

void ClassReopenTab::BitBtn_OpenClick() {
    clearLines();
    ClassStatusRow statusRow(m_state.context);
    const SqlDateTime t = statusRow.serverTime();
    m_state.referenceTime = t;
    for (const TFrame_ProgramTree::TickedClass &ticked : m_state.tree.tickedClasses()) {
        if (ticked.status != TFrame_ProgramTree::Stopped)
            continue;
        // A stop date that was never set counts as long past: the days are given back from t.
        const std::optional<SqlDateTime> stopDate = statusRow.endDate(ticked.classId);
        const int keptDays = statusRow.keptDays(ticked.classId);
        const SqlDateTime postponed =
            ClassStopDates::postponedEndDate(stopDate.value_or(SqlDateTime()), keptDays, t);
        LineGrid::fillLastRow(*StringGrid3,
                              {QString::number(ticked.classId),
                               stopDate ? SqlLiteral::dateToStr(*stopDate) : QString(),
                               QString::number(keptDays), SqlLiteral::dateToStr(postponed)});
    }
    LineGrid::removeEmptyLastRow(*StringGrid3);
}

// Only a reopening the server took is logged (the log's answer is not examined): an entry
// for a refused one would record a reopening that did not happen. The refused change is
// dropped, so the row shows what the server holds and the next refresh is not blocked.
void ClassReopenTab::cxB_OPostClick() {
    if (LineGrid::isFirstLineEmpty(*StringGrid3))
        return;
    const std::vector<ClassStatusRow::ClassChange> changes = reopenLines();
    ClassStatusRow statusRow(m_state.context);
    if (!statusRow.send(changes)) {
        m_state.context.data.CDSUserstatus->cancelUpdates();
        return;
    }
    m_state.loadStatusTree();
    clearLines();
    statusRow.log(ReopenLogPrefix, changes);
}

std::vector<ClassStatusRow::ClassChange> ClassReopenTab::reopenLines() const {
    std::vector<ClassStatusRow::ClassChange> changes;
    for (int row : LineGrid::lineRows(*StringGrid3)) {
        const QString classId = LineGrid::cell(*StringGrid3, row, ClassColumn);
        if (classId.isEmpty())
            continue;
        changes.push_back(
            {classId.toInt(),
             SqlLiteral::strToDate(LineGrid::cell(*StringGrid3, row, PostponedEndDateColumn))
                 .value_or(SqlDateTime()),
             0});
    }
    return changes;
}

void ClassReopenTab::cxB_OClearClick() {
    clearLines();
    m_state.tree.cxButton1Click();
}

} // namespace tvk::client
