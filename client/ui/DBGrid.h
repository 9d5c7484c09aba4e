#pragma once

#include "GridColumn.h"

#include <QTableView>
#include <vector>

namespace tvk::client {

class DataSetTableModel;
class DataSource;

// A grid over a data set (through DataSetTableModel): the selected row is the data set's
// current row both ways, column widths and hidden columns follow the GridColumns, cells
// edit through GridItemDelegate. Options: whole-row selection and read-only.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setColumns(std::vector<GridColumn> columns);
    DataSetTableModel *dataModel() const { return m_model; }

    void setRowSelect(bool rowSelect);
    bool rowSelect() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // The field of the current column; empty without one.
    QString selectedField() const;

signals:
    // A key pressed in the grid, before the grid handles it (Space on a check box column).
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyColumns();
    void selectRow(int row);
    void onCurrentIndexChanged(const QModelIndex &current, const QModelIndex &previous);

    DataSetTableModel *m_model;
    bool m_selecting = false;
};

} // namespace tvk::client
