#pragma once

#include "ClientDataSet.h"

#include <QAbstractTableModel>
#include <vector>

namespace tvk::client {

// The field grid of the update-error dialog: one row per field of the refused row with its
// name, the value sent (for modifications and insertions), the server's current value (when
// the server reported it) and the value as it was read (for modifications and deletions).
// The rows can be narrowed to the conflicting and to the changed fields; "<No Records>"
// stands in for an empty list. While corrections are allowed, the cells of the value column
// take new values, which become changed values of the row.
class ReconcileFieldModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Column { FieldName, Value, Conflicting, Original };

    ReconcileFieldModel(std::vector<FieldDef> fields, const ReconcileError &error,
                        QObject *parent = nullptr);

    bool hasConflicts() const { return m_conflicting.has_value(); }
    // The server's current value differs from the value as read.
    bool isConflicting(int field) const;
    // The change sets the field.
    bool isChanged(int field) const;

    void setFilter(bool conflictingOnly, bool changedOnly);
    void setCorrectable(bool correctable);

    // The row's values and changed fields with the corrections made.
    const std::vector<Value> &values() const { return m_values; }
    const std::vector<bool> &changed() const { return m_changed; }

    // The kind of each column shown, left to right.
    const std::vector<Column> &shownColumns() const { return m_shownColumns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void updateRows();
    bool isBinary(int field) const;
    QString valueText(int field, const Value &value) const;
    QString cellText(int field, Column column) const;
    Value valueOf(const std::vector<Value> &row, int field) const;
    QString kindName() const;

    std::vector<FieldDef> m_fields;
    protocol::ChangeKind m_kind;
    std::vector<Value> m_values;
    std::vector<Value> m_original;
    std::vector<bool> m_changed;
    std::optional<std::vector<Value>> m_conflicting;
    std::vector<Column> m_shownColumns;
    std::vector<int> m_rows; // field index of each row shown
    bool m_conflictingOnly = false;
    bool m_changedOnly = false;
    bool m_correctable = false;
};

} // namespace tvk::client
