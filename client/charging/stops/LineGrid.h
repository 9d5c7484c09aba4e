#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace tvk::client {

// The string grids of the stop and reopen tabs (StringGrid2, StringGrid3): row 0 holds the
// column titles and is never selected; the lines follow from row 1, whole rows selected, read
// only. An empty grid has two rows: the titles and one empty line, which the next line fills.
namespace LineGrid {

QTableWidget *create(QWidget *parent, const QString &name, const QStringList &titles,
                     const QList<int> &widths);

// Back to the titles and one empty line.
void clearLines(QTableWidget &grid);
// Fills the empty last row with the cells and adds a new empty row below it.
void fillLastRow(QTableWidget &grid, const QStringList &cells);
// After filling: drops the empty last row when at least one line was filled.
void removeEmptyLastRow(QTableWidget &grid);

QString cell(const QTableWidget &grid, int row, int column);
void setCell(QTableWidget &grid, int row, int column, const QString &text);
// The first line's first cell is empty: there is nothing to post.
bool isFirstLineEmpty(const QTableWidget &grid);
// The rows of the lines: 1 up to the last row.
QList<int> lineRows(const QTableWidget &grid);

} // namespace LineGrid
} // namespace tvk::client
