/*
 * Builds the update-error dialog's field grid from a ReconcileError. The constructor copies the
 * sent, original and conflicting rows and derives the changed flags through changedFields. It
 * picks the columns from the change kind and from whether a conflicting row exists. updateRows
 * maps each shown row to a field index under the two filters. Cells are rendered through
 * FieldDef::editText, with blob and memo fields shown as "(Binary)". setData parses an edit with
 * FieldDef::parseText, reports a failure through MessageService and marks the field changed.
 */
#include "ReconcileFieldModel.h"

#include "MessageService.h"

namespace tvk::client {

namespace {

// Which fields a change sets when the data layer did not say: the inserted values, the
// modified values that differ from the ones read; a deletion sets none.
std::vector<bool> changedFields(const ReconcileError &error, std::size_t fieldCount) {
    std::vector<bool> changed = error.changed;
    // The data layer's flags are used only when there is exactly one per field; otherwise they are
    // recomputed. Example: a Modify with values [1, "b"] and original [1, "a"] gives [false,
    // true].
    if (changed.size() == fieldCount)
        return changed;
    changed.assign(fieldCount, false);
    for (std::size_t i = 0; i < fieldCount && i < error.values.size(); ++i) {
        switch (error.kind) {
        case protocol::ChangeKind::Insert:
            changed[i] = !error.values[i].isNull();
            break;
        case protocol::ChangeKind::Modify:
            // A field beyond the end of the original row counts as changed.
            changed[i] = i >= error.original.size() || error.values[i] != error.original[i];
            break;
        case protocol::ChangeKind::Delete:
            break;
        }
    }
    return changed;
}

} // namespace

ReconcileFieldModel::ReconcileFieldModel(std::vector<FieldDef> fields, const ReconcileError &error,
                                         QObject *parent)
    : QAbstractTableModel(parent)
    , m_fields(std::move(fields))
    , m_kind(error.kind)
    , m_values(error.values)
    , m_original(error.original)
    , m_changed(changedFields(error, m_fields.size()))
    , m_conflicting(error.conflicting) {
    // m_values is resized to one entry per field, so indexing it by field in setData stays in
    // range. The original and conflicting rows may be shorter; valueOf covers that.
    m_values.resize(m_fields.size());
    // Column order for a Modify with conflicts is FieldName, Value, Conflicting, Original. A
    // Delete without conflicts shows only FieldName and Original.
    m_shownColumns.push_back(Column::FieldName);
    if (m_kind != protocol::ChangeKind::Delete)
        m_shownColumns.push_back(Column::Value);
    if (m_conflicting)
        m_shownColumns.push_back(Column::Conflicting);
    if (m_kind != protocol::ChangeKind::Insert)
        m_shownColumns.push_back(Column::Original);
    updateRows();
}

Value ReconcileFieldModel::valueOf(const std::vector<Value> &row, int field) const {
    // A field past the end of the row yields a default-constructed Value.
    return std::size_t(field) < row.size() ? row[std::size_t(field)] : Value();
}

bool ReconcileFieldModel::isConflicting(int field) const {
    // The server's value is compared with the value as read, not with the value sent. Without a
    // conflicting row, no field conflicts.
    return m_conflicting && valueOf(*m_conflicting, field) != valueOf(m_original, field);
}

bool ReconcileFieldModel::isChanged(int field) const {
    // m_changed holds one entry per field, so field must be in 0 to fields - 1.
    return m_changed[std::size_t(field)];
}

void ReconcileFieldModel::setFilter(bool conflictingOnly, bool changedOnly) {
    m_conflictingOnly = conflictingOnly;
    m_changedOnly = changedOnly;
    updateRows();
}

void ReconcileFieldModel::setCorrectable(bool correctable) {
    m_correctable = correctable;
    // Only the flags change, so the rows are refreshed in place. The "<No Records>" placeholder
    // row is never editable, so it is skipped.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ReconcileFieldModel::updateRows() {
    // A reset is used because the filters can add or remove any rows.
    beginResetModel();
    m_rows.clear();
    for (int field = 0; field < int(m_fields.size()); ++field) {
        if (m_conflictingOnly && !isConflicting(field))
            continue;
        if (m_changedOnly && !isChanged(field))
            continue;
        m_rows.push_back(field);
    }
    endResetModel();
}

bool ReconcileFieldModel::isBinary(int field) const {
    const FieldDef::Kind kind = m_fields[std::size_t(field)].kind;
    return kind == FieldDef::Kind::Blob || kind == FieldDef::Kind::Memo;
}

QString ReconcileFieldModel::valueText(int field, const Value &value) const {
    if (isBinary(field))
        return tr("(Binary)");
    return m_fields[std::size_t(field)].editText(value);
}

QString ReconcileFieldModel::cellText(int field, Column column) const {
    switch (column) {
    case Column::FieldName:
        return m_fields[std::size_t(field)].name;
    case Column::Value:
        // A field the change does not set shows "<Unchanged>" instead of its value.
        return isChanged(field) ? valueText(field, valueOf(m_values, field)) : tr("<Unchanged>");
    case Column::Conflicting:
        return isConflicting(field) ? valueText(field, valueOf(*m_conflicting, field))
                                    : tr("<Unchanged>");
    case Column::Original:
        return valueText(field, valueOf(m_original, field));
    }
    return QString();
}

QString ReconcileFieldModel::kindName() const {
    switch (m_kind) {
    case protocol::ChangeKind::Insert:
        return tr("Inserted");
    case protocol::ChangeKind::Modify:
        return tr("Modified");
    case protocol::ChangeKind::Delete:
        return tr("Deleted");
    }
    return QString();
}

int ReconcileFieldModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    // An empty list shows one row saying so.
    return m_rows.empty() ? 1 : int(m_rows.size());
}

int ReconcileFieldModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_shownColumns.size());
}

QVariant ReconcileFieldModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (m_rows.empty())
        return index.column() == 0 && role == Qt::DisplayRole ? tr("<No Records>") : QString();
    const int field = m_rows[std::size_t(index.row())];
    const Column column = m_shownColumns[std::size_t(index.column())];
    if (role == Qt::EditRole && column == Column::Value)
        return m_fields[std::size_t(field)].editText(valueOf(m_values, field));
    return cellText(field, column);
}

QVariant ReconcileFieldModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (m_shownColumns[std::size_t(section)]) {
    case Column::FieldName:
        return tr("Field Name");
    case Column::Value:
        return tr("%1 Value").arg(kindName());
    case Column::Conflicting:
        return tr("Conflicting Value");
    case Column::Original:
        return tr("Original Value");
    }
    return QVariant();
}

Qt::ItemFlags ReconcileFieldModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A cell is editable only while corrections are allowed, only in the value column, and only
    // when the row is a real row whose field is not binary.
    if (m_correctable && !m_rows.empty() &&
        m_shownColumns[std::size_t(index.column())] == Column::Value &&
        !isBinary(m_rows[std::size_t(index.row())]))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ReconcileFieldModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Checking flags here rejects the placeholder row, the other columns, binary fields and edits
    // made while corrections are not allowed.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int field = m_rows[std::size_t(index.row())];
    const FieldDef &def = m_fields[std::size_t(field)];
    const std::optional<Value> parsed = def.parseText(value.toString());
    if (!parsed) {
        // On a parse failure the error is shown, the stored value and flag are left unchanged, and
        // false is returned.
        MessageService::instance().showError(
            tr("'%1' is not a valid value for the field %2.").arg(value.toString(), def.name));
        return false;
    }
    m_values[std::size_t(field)] = *parsed;
    m_changed[std::size_t(field)] = true;
    // The rows are not recomputed: a field that becomes changed stays in the list under the
    // changed-only filter, and the conflict test does not depend on m_values.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}

} // namespace tvk::client
