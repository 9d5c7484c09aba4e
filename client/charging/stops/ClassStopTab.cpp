/*
 * Builds stop lines for the ticked classes in force, lets the operator move each line's stop date
 * with a date editor laid over the cell, and posts the lines as one change of the status row.
 * BitBtn_StopClick stores the server time in the shared referenceTime, and DateTimePicker1Change
 * clamps a picked date against whatever value either tab's button last stored there. Row 0 of the
 * grid is the title row, so lines start at row 1. The editor is hidden when the lines are cleared,
 * when a cell of another column is selected, or when it loses focus other than to its calendar
 * popup.
 */
#include "ClassStopTab.h"

#include "AccountRecords.h"
#include "ChargingScreenState.h"
#include "ClassStatusRow.h"
#include "ClassStopDates.h"
#include "LineGrid.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame_ProgramTree.h"
#include "TabButtons.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The columns of a stop line.
enum StopColumn { ClassColumn, EndDateColumn, StopDateColumn, KeptDaysColumn };

// The log entry's text is stored data: never translated.
const QString StopLogPrefix = QStringLiteral("用户报停;报停类:");

// Only the year, month and day are carried over; the time of day is dropped.
QDate toQDate(SqlDateTime value) {
    return QDate(value.year(), value.month(), value.day());
}

SqlDateTime fromQDate(QDate date) {
    // Date parts that SqlDateTime rejects give a default SqlDateTime.
    return SqlDateTime::fromParts(date.year(), date.month(), date.day()).value_or(SqlDateTime());
}

} // namespace

ClassStopTab::ClassStopTab(ChargingScreenState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state) {
    setObjectName(QStringLiteral("TabSheet2"));

    BitBtn_Stop =
        TabButtons::linesButton(this, QStringLiteral("BitBtn_Stop"), tr("关  停"), Qt::red);
    const TabButtons::PostAndClear toolBar =
        TabButtons::postAndClear(this, QStringLiteral("ToolBar_Stop"), QStringLiteral("cxB_SPost"),
                                 QStringLiteral("cxB_Clear"));
    cxB_SPost = toolBar.post;
    cxB_Clear = toolBar.clear;

    StringGrid2 = LineGrid::create(this, QStringLiteral("StringGrid2"),
                                   {tr("类编号"), tr("截至日期"), tr("关停日期"), tr("关存天数")},
                                   {99, 121, 124, 85});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BitBtn_Stop, 0, Qt::AlignLeft);
    layout->addWidget(toolBar.toolBar);
    layout->addWidget(StringGrid2, 1);

    // The date editor floats over the stop date cell being edited, so it lives outside the
    // layout, beside the grid.
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(SqlLiteral::shortDateFormat());
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->hide();
    // The filter lets eventFilter see the editor's FocusOut events.
    DateTimePicker1->installEventFilter(this);

    connect(BitBtn_Stop, &QPushButton::clicked, this, &ClassStopTab::BitBtn_StopClick);
    connect(cxB_SPost, &QPushButton::clicked, this, &ClassStopTab::cxB_SPostClick);
    connect(cxB_Clear, &QPushButton::clicked, this, &ClassStopTab::cxB_ClearClick);
    // The lambda passes on only the new row and column, dropping the previous cell that
    // currentCellChanged also sends.
    connect(StringGrid2, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid2SelectCell(row, column); });
    // A click on the cell already selected brings the editor back after it was left.
    connect(StringGrid2, &QTableWidget::cellClicked, this, &ClassStopTab::StringGrid2SelectCell);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &ClassStopTab::DateTimePicker1Change);
}

void ClassStopTab::clearLines() {
    LineGrid::clearLines(*StringGrid2);
    DateTimePicker1->hide();
}

void ClassStopTab::BitBtn_StopClick() {
    clearLines();
    ClassStatusRow statusRow(m_state.context);
    const SqlDateTime t = statusRow.serverTime();
    m_state.referenceTime = t;
    // Every line gets the same default stop date, the day before t's date: with t at 10 January
    // 15:00 it is 9 January.
    const QString stopDate = SqlLiteral::dateToStr(ClassStopDates::defaultStopDate(t));
    // Only classes in force can be stopped: an expired class has nothing left to keep and a
    // stopped one already keeps its days.
    for (const TFrame_ProgramTree::TickedClass &ticked : m_state.tree.tickedClasses()) {
        if (ticked.status != TFrame_ProgramTree::InForce)
            continue;
        // A class whose end date is NULL gets no line, because it has no days to count.
        const std::optional<SqlDateTime> endDate = statusRow.endDate(ticked.classId);
        if (!endDate)
            continue;
        LineGrid::fillLastRow(
            *StringGrid2, {QString::number(ticked.classId), SqlLiteral::dateToStr(*endDate),
                           stopDate, QString::number(ClassStopDates::keptDaysAtStop(*endDate, t))});
    }
    LineGrid::removeEmptyLastRow(*StringGrid2);
}

void ClassStopTab::StringGrid2SelectCell(int row, int column) {
    // The title row, a call with no column, and an empty cell (no line there) leave the editor as
    // it is.
    if (row < 1 || column < 0 || LineGrid::cell(*StringGrid2, row, column).isEmpty())
        return;
    if (column != StopDateColumn) {
        DateTimePicker1->hide();
        return;
    }
    placeDateEditor(row);
}

void ClassStopTab::placeDateEditor(int row) {
    // visualRect is in viewport coordinates, and the editor is a child of the tab, so the corner
    // is mapped into the tab before the 2-pixel offset is added.
    const QRect cell = StringGrid2->visualRect(StringGrid2->model()->index(row, StopDateColumn));
    const QPoint topLeft = StringGrid2->viewport()->mapTo(this, cell.topLeft());
    DateTimePicker1->setGeometry(QRect(topLeft + QPoint(2, 2), cell.size()));
    const std::optional<SqlDateTime> stopDate =
        SqlLiteral::strToDate(LineGrid::cell(*StringGrid2, row, StopDateColumn));
    {
        // Showing the cell's date is no change of the operator's.
        const QSignalBlocker quiet(DateTimePicker1);
        // A cell date that does not parse leaves the editor showing its previous date.
        if (stopDate)
            DateTimePicker1->setDate(toQDate(*stopDate));
    }
    DateTimePicker1->show();
    // Raising keeps the editor above the grid, since it sits outside the layout.
    DateTimePicker1->raise();
}

void ClassStopTab::DateTimePicker1Change() {
    // The editor was placed for the current cell, so the current row is the line being edited.
    const int row = StringGrid2->currentRow();
    if (row < 1)
        return;
    const std::optional<SqlDateTime> endDate =
        SqlLiteral::strToDate(LineGrid::cell(*StringGrid2, row, EndDateColumn));
    if (!endDate)
        return;
    // With t on 10 January and an end date of 20 January, a pick of 5 January becomes 9 January
    // (11 kept days), and a pick of 25 January becomes 19 January (1 kept day).
    const SqlDateTime stopDate = ClassStopDates::clampStopDate(fromQDate(DateTimePicker1->date()),
                                                               *endDate, m_state.referenceTime);
    LineGrid::setCell(*StringGrid2, row, StopDateColumn, SqlLiteral::dateToStr(stopDate));
    LineGrid::setCell(*StringGrid2, row, KeptDaysColumn,
                      QString::number(ClassStopDates::keptDaysBetween(stopDate, *endDate)));
    // The editor is set to the clamped date, blocked so that this slot is not entered again.
    const QSignalBlocker quiet(DateTimePicker1);
    DateTimePicker1->setDate(toQDate(stopDate));
}

void ClassStopTab::DateTimePicker1Exit() {
    DateTimePicker1->hide();
}

// A stop that the server refused did not happen, so it is not logged; its change is merged all
// the same, so that the status row shows what the operator asked for until it is read again.
void ClassStopTab::cxB_SPostClick() {
    ClientDataSet &status = *m_state.context.data.CDSUserstatus;
    // The row is cancelled and refreshed before the lines are checked, so it is read again even
    // when there are no lines to post.
    status.cancel();
    status.refresh();
    if (LineGrid::isFirstLineEmpty(*StringGrid2))
        return;
    const std::vector<ClassStatusRow::ClassChange> changes = stopLines();
    ClassStatusRow statusRow(m_state.context);
    // The result is kept because the merge below runs either way, while the refresh, the tree
    // rebuild and the log entry depend on it.
    const bool sent = statusRow.send(changes);
    if (sent) {
        // The row is refreshed before the tree is rebuilt, so the tree shows the stored stop.
        status.refresh();
        m_state.loadStatusTree();
        clearLines();
    }
    status.mergeChangeLog();
    // The log entry is written only after the server took the change; a non-zero result from the
    // procedure is reported.
    if (sent && statusRow.log(StopLogPrefix, changes) != 0)
        m_state.context.messages.showMessage(AccountRecords::logFailedMessage());
}

std::vector<ClassStatusRow::ClassChange> ClassStopTab::stopLines() const {
    std::vector<ClassStatusRow::ClassChange> changes;
    for (int row : LineGrid::lineRows(*StringGrid2)) {
        const QString classId = LineGrid::cell(*StringGrid2, row, ClassColumn);
        if (classId.isEmpty())
            continue;
        // A stop date that does not parse becomes a default SqlDateTime, and kept days that are
        // not a number become 0, as QString::toInt gives on failure.
        changes.push_back({classId.toInt(),
                           SqlLiteral::strToDate(LineGrid::cell(*StringGrid2, row, StopDateColumn))
                               .value_or(SqlDateTime()),
                           LineGrid::cell(*StringGrid2, row, KeptDaysColumn).toInt()});
    }
    return changes;
}

void ClassStopTab::cxB_ClearClick() {
    clearLines();
    m_state.tree.cxButton1Click();
}

bool ClassStopTab::eventFilter(QObject *watched, QEvent *event) {
    // Opening the calendar takes the focus for a moment; that is no leaving of the editor.
    if (watched == DateTimePicker1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        DateTimePicker1Exit();
    // The event is always passed on, so the editor still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

} // namespace tvk::client
