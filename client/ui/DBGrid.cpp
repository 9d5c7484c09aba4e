/*
 * Ties a QTableView to a DataSetTableModel so that the view's selection and the data set's cursor
 * follow each other. The model's currentRowChanged drives selectRow, which moves the selection
 * while m_selecting is set. The selection model's currentChanged drives onCurrentIndexChanged,
 * which asks the model to move the cursor unless selectRow caused the change. columnsChanged
 * reapplies hidden columns and widths after each model reset or column change, and the read-only
 * and row-select options map onto edit triggers and selection behaviour.
 */
#include "DBGrid.h"

#include "DataSetTableModel.h"
#include "GridItemDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace tvk::client {

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetTableModel(this)) {
    setModel(m_model);
    setItemDelegate(new GridItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Row height is the font's line height plus 6 pixels of padding: a 16-pixel line gives
    // 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_model, &DataSetTableModel::columnsChanged, this, &DBGrid::applyColumns);
    connect(m_model, &DataSetTableModel::currentRowChanged, this, &DBGrid::selectRow);
    // setModel installs a new selection model, so this connection has to come after it to reach
    // the one in use.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DBGrid::onCurrentIndexChanged);
}

void DBGrid::setDataSource(DataSource *source) {
    m_model->setDataSource(source);
}

DataSource *DBGrid::dataSource() const {
    return m_model->dataSource();
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
    m_model->setColumns(std::move(columns));
}

void DBGrid::setRowSelect(bool rowSelect) {
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    // Selecting the data set's current row again gives the existing selection its new shape, whole
    // row or single cell, at once.
    selectRow(m_model->currentRow());
}

bool DBGrid::rowSelect() const {
    return selectionBehavior() == QAbstractItemView::SelectRows;
}

void DBGrid::setReadOnly(bool readOnly) {
    m_model->setReadOnly(readOnly);
    // Otherwise a double click, the platform edit key or any typed key opens an editor; the
    // model's flags still decide per column whether a cell can be edited.
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
}

bool DBGrid::isReadOnly() const {
    return m_model->isReadOnly();
}

QString DBGrid::selectedField() const {
    const int column = currentIndex().column();
    // Without a current index the column is -1, which yields an empty name.
    if (column < 0 || column >= m_model->columnCount())
        return QString();
    return m_model->column(column).fieldName;
}

void DBGrid::applyColumns() {
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const GridColumn &column = m_model->column(i);
        setColumnHidden(i, !column.visible);
        // A width of 0 or less leaves the view's current width.
        if (column.width > 0)
            setColumnWidth(i, column.width);
    }
}

void DBGrid::selectRow(int row) {
    // While set, the currentChanged that setCurrentIndex raises is not sent back to the model as
    // an operator's move; the old value returns when the function returns.
    const QScopedValueRollback selecting(m_selecting, true);
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        return;
    }
    // Moving to another row keeps the current column; without a current index (-1) the first
    // column is used.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index = m_model->index(row, column);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (rowSelect())
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
}

void DBGrid::onCurrentIndexChanged(const QModelIndex &current, const QModelIndex &previous) {
    // Only a change of row moves the cursor: stepping between cells of one row leaves the data set
    // alone.
    if (m_selecting || !current.isValid() || current.row() == previous.row())
        return;
    // A refused move (the edited row could not be posted) puts the selection back on the
    // data set's row through currentRowChanged.
    m_model->setCurrentRow(current.row());
}

void DBGrid::keyPressEvent(QKeyEvent *event) {
    // Emitted before the base class runs, so listeners see every key, including those the view
    // consumes.
    emit keyPressed(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}

} // namespace tvk::client
