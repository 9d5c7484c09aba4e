#pragma once

#include "DataSource.h"
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace tvk::client {

// The rows of a data set as a table: one row per visible record, one column per GridColumn
// (without columns of its own, one per visible field of the data set). Cells show the
// display text (the column's display format, else the field's), edit with the edit text
// and write typed text into the data set, putting the row into edit mode. The current row is
// the data set's cursor: currentRowChanged follows it, setCurrentRow moves it.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        PickListRole = Qt::UserRole + 1, // QStringList: the column's pick list
        FieldNameRole,                   // QString: the column's field
    };

    explicit DataSetTableModel(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    ClientDataSet *dataSet() const;

    // The columns to show; an empty list shows every visible field of the data set.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(std::size_t(column)); }
    // Changes one column (turning the data set's own field columns into fixed ones).
    void setColumn(int column, GridColumn definition);
    int columnOfField(const QString &field) const; // -1 when no column shows it

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The data set's cursor; -1 without rows.
    int currentRow() const;
    // Moves the cursor (the data set posts the edit of the row it leaves). False when the
    // post was refused (the message is shown) or the row does not exist.
    bool setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);
    void columnsChanged();

private:
    void connectSource();
    void reset();
    void syncRows();
    void onRowChanged(int recNo);
    void onCurrentChanged(int recNo);
    void updateEffectiveColumns();
    const FieldDef *fieldOf(int column) const;
    int fieldIndexOf(int column) const;
    Value valueAt(int row, int column) const;
    QString displayText(int row, int column) const;
    bool isEditable(int column) const;

    QPointer<DataSource> m_source;
    std::vector<GridColumn> m_designedColumns;
    std::vector<GridColumn> m_columns; // the designed ones, else one per visible field
    int m_rowCount = 0;
    bool m_readOnly = false;
};

} // namespace tvk::client
