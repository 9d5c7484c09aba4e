/*
 * Builds and edits the read-only line grids of the stop and reopen tabs, whose row 0 holds the
 * titles and whose lines start at row 1. Items are made lazily through itemAt, so each cell gets
 * the flags and look of its row the first time it is written. fillLastRow grows the grid one empty
 * row at a time while lines are added, and removeEmptyLastRow trims the trailing blank once
 * filling is done.
 */
#include "LineGrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace tvk::client::LineGrid {

namespace {

constexpr int TitleRow = 0;
constexpr int FirstLine = 1;
// The height every row of the grids has.
constexpr int RowHeight = 24;

// A missing item is made on first write, with flags chosen by its row; an item that already exists
// keeps the flags it was given.
QTableWidgetItem *itemAt(QTableWidget &grid, int row, int column) {
    QTableWidgetItem *item = grid.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // The title row stays put: it can be neither selected nor edited.
        item->setFlags(row == TitleRow ? Qt::ItemIsEnabled
                                       : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (row == TitleRow)
            item->setBackground(grid.palette().button());
        grid.setItem(row, column, item);
    }
    return item;
}

// Only the texts are blanked, so the items, with their flags and any title background, stay in
// place.
void clearRow(QTableWidget &grid, int row) {
    for (int column = 0; column < grid.columnCount(); ++column)
        if (QTableWidgetItem *item = grid.item(row, column))
            item->setText(QString());
}

} // namespace

QTableWidget *create(QWidget *parent, const QString &name, const QStringList &titles,
                     const QList<int> &widths) {
    // Two rows from the start: the titles, and the empty first line that the next fillLastRow
    // writes into.
    auto *grid = new QTableWidget(2, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < titles.size(); ++column) {
        // QList::value gives 0 for a column past the end of widths, so a shorter list leaves the
        // remaining columns at width zero.
        grid->setColumnWidth(column, widths.value(column));
        setCell(*grid, TitleRow, column, titles[column]);
    }
    return grid;
}

void clearLines(QTableWidget &grid) {
    // Shrinking deletes the items of the dropped rows; the first line survives the shrink, so it
    // is blanked, and the current cell is cleared so no old line stays selected.
    grid.setRowCount(FirstLine + 1);
    clearRow(grid, FirstLine);
    grid.setCurrentCell(-1, -1);
}

void fillLastRow(QTableWidget &grid, const QStringList &cells) {
    const int row = grid.rowCount() - 1;
    for (int column = 0; column < cells.size(); ++column)
        setCell(grid, row, column, cells[column]);
    // Example: on an empty grid of two rows, row is 1; its cells are written and the count becomes
    // 3, so row 2 is the next empty line.
    grid.setRowCount(row + 2);
}

void removeEmptyLastRow(QTableWidget &grid) {
    // With only the titles and one line nothing is removed, so a grid that was never filled keeps
    // its empty first line.
    if (grid.rowCount() > FirstLine + 1)
        grid.setRowCount(grid.rowCount() - 1);
}

QString cell(const QTableWidget &grid, int row, int column) {
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget &grid, int row, int column, const QString &text) {
    itemAt(grid, row, column)->setText(text);
}

bool isFirstLineEmpty(const QTableWidget &grid) {
    return cell(grid, FirstLine, 0).isEmpty();
}

QList<int> lineRows(const QTableWidget &grid) {
    QList<int> rows;
    for (int row = FirstLine; row < grid.rowCount(); ++row)
        rows << row;
    return rows;
}

} // namespace tvk::client::LineGrid
