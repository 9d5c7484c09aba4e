/*
 * Presents the data set behind a DataSource as a flat Qt table model and relays cursor moves both
 * ways. Data source signals lead into reset (a new data set or columns), syncRows (state and
 * cursor changes) and onRowChanged (one record). Each of these resets the whole model when the
 * record count differs from the cached m_rowCount and otherwise emits dataChanged. m_columns is
 * rebuilt on every reset, from m_designedColumns or from the visible fields, and every cell maps
 * its column to a field index by name. Errors from the data set are caught and shown through
 * MessageService rather than thrown into the view's code.
 */
#include "DataSetTableModel.h"

#include "ClientError.h"
#include "MessageService.h"

namespace tvk::client {

namespace {

// Numeric kinds are right-aligned in the grid.
bool isNumeric(FieldDef::Kind kind) {
    switch (kind) {
    case FieldDef::Kind::Integer:
    case FieldDef::Kind::AutoIncrement:
    case FieldDef::Kind::Float:
    case FieldDef::Kind::Money:
        return true;
    default:
        return false;
    }
}

// A boolean counts as its own value and an integer as ticked when non-zero; any other type, NULL
// included, is unticked.
bool isTicked(const Value &value) {
    if (value.type() == Value::Type::Boolean)
        return value.asBoolean();
    return value.type() == Value::Type::Integer && value.asInteger() != 0;
}

void showError(const ClientError &error) {
    MessageService::instance().showError(error.message());
}

} // namespace

DataSetTableModel::DataSetTableModel(QObject *parent)
    : QAbstractTableModel(parent) {}

void DataSetTableModel::setDataSource(DataSource *source) {
    // Setting the same source again does not reset the view.
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    connectSource();
    reset();
}

void DataSetTableModel::connectSource() {
    if (!m_source)
        return;
    connect(m_source, &DataSource::dataSetChanged, this, &DataSetTableModel::reset);
    connect(m_source, &DataSource::dataReset, this, &DataSetTableModel::reset);
    // Editing, inserting, cancelling or posting can add or drop a row; after the rows are synced
    // the cursor is announced again so that the grid's selection follows it.
    connect(m_source, &DataSource::stateChanged, this, [this] {
        syncRows();
        emit currentRowChanged(currentRow());
    });
    connect(m_source, &DataSource::currentChanged, this, &DataSetTableModel::onCurrentChanged);
    // A field set in the edited row comes as rowChanged too.
    connect(m_source, &DataSource::rowChanged, this, &DataSetTableModel::onRowChanged);
}

ClientDataSet *DataSetTableModel::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

void DataSetTableModel::setColumns(std::vector<GridColumn> columns) {
    m_designedColumns = std::move(columns);
    reset();
}

void DataSetTableModel::setColumn(int column, GridColumn definition) {
    if (column < 0 || column >= columnCount())
        return;
    // With only field columns in use, these are copied first so that changing one keeps the
    // others; from then on the column list no longer follows the data set's fields.
    if (m_designedColumns.empty())
        m_designedColumns = m_columns;
    m_designedColumns[std::size_t(column)] = std::move(definition);
    m_columns = m_designedColumns;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Without rows, index(m_rowCount - 1, column) would be invalid.
    if (m_rowCount > 0)
        emit dataChanged(index(0, column), index(m_rowCount - 1, column));
    emit columnsChanged();
}

int DataSetTableModel::columnOfField(const QString &field) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // Case-insensitive; the first matching column wins.
        if (m_columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void DataSetTableModel::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // Read-only changes every cell's flags, so the whole table is announced as changed for the
    // view to ask again.
    if (m_rowCount > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

int DataSetTableModel::currentRow() const {
    const ClientDataSet *set = dataSet();
    return set && set->isActive() ? set->recNo() : -1;
}

bool DataSetTableModel::setCurrentRow(int row) {
    ClientDataSet *set = dataSet();
    if (!set || !set->isActive() || row < 0 || row >= set->recordCount())
        return false;
    // Staying on the same row neither moves the cursor nor posts.
    if (row == set->recNo())
        return true;
    try {
        // The data set posts the edited row it leaves, which may be refused.
        set->moveTo(row);
    } catch (const ClientError &error) {
        showError(error);
        // Announcing the unmoved cursor puts the grid's selection back on it.
        emit currentRowChanged(currentRow());
        return false;
    }
    return true;
}

void DataSetTableModel::updateEffectiveColumns() {
    // Designed columns are used even for fields the data set lacks; such columns get field index
    // -1 and show empty cells.
    if (!m_designedColumns.empty()) {
        m_columns = m_designedColumns;
        return;
    }
    m_columns.clear();
    const ClientDataSet *set = dataSet();
    if (!set || !set->isActive())
        return;
    for (const FieldDef &field : set->fields()) {
        if (field.visible)
            m_columns.push_back(GridColumn{.fieldName = field.name});
    }
}

void DataSetTableModel::reset() {
    beginResetModel();
    updateEffectiveColumns();
    const ClientDataSet *set = dataSet();
    // A closed data set shows no rows.
    m_rowCount = set && set->isActive() ? set->recordCount() : 0;
    endResetModel();
    // Sent after endResetModel so that the grid applies widths to the new columns and reselects
    // the cursor row, which the reset cleared.
    emit columnsChanged();
    emit currentRowChanged(currentRow());
}

void DataSetTableModel::syncRows() {
    const ClientDataSet *set = dataSet();
    const int rows = set && set->isActive() ? set->recordCount() : 0;
    if (rows != m_rowCount) {
        // Rows came or went (an appended row, a cancelled insertion, a deletion, another
        // master key's details): the view starts over.
        reset();
        return;
    }
    // Same count: values may still have changed in every row, so all cells are refreshed.
    if (m_rowCount > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

void DataSetTableModel::onRowChanged(int recNo) {
    const ClientDataSet *set = dataSet();
    const int rows = set && set->isActive() ? set->recordCount() : 0;
    // An appended row takes the count from 5 to 6, which needs a full reset; an unchanged count
    // refreshes only the changed record.
    if (rows != m_rowCount) {
        reset();
        return;
    }
    if (recNo >= 0 && recNo < m_rowCount && columnCount() > 0)
        emit dataChanged(index(recNo, 0), index(recNo, columnCount() - 1));
}

void DataSetTableModel::onCurrentChanged(int recNo) {
    Q_UNUSED(recNo);
    // The cursor may have moved to another master key's details: the same number of rows
    // can hold other values.
    syncRows();
    emit currentRowChanged(currentRow());
}

const FieldDef *DataSetTableModel::fieldOf(int column) const {
    const int index = fieldIndexOf(column);
    // An index of 0 or more implies fieldIndexOf found an open data set.
    return index < 0 ? nullptr : &dataSet()->fields()[std::size_t(index)];
}

int DataSetTableModel::fieldIndexOf(int column) const {
    const ClientDataSet *set = dataSet();
    if (!set || !set->isActive() || column < 0 || column >= columnCount())
        return -1;
    return set->fieldIndex(m_columns[std::size_t(column)].fieldName);
}

Value DataSetTableModel::valueAt(int row, int column) const {
    const ClientDataSet *set = dataSet();
    const int field = fieldIndexOf(column);
    // field >= 0 also means set is non-null and open.
    if (field < 0 || row < 0 || row >= set->recordCount())
        return Value();
    // The current row may be under edit: its values are the ones being typed.
    if (row == set->recNo())
        return set->value(field);
    return set->valueAt(row, field);
}

QString DataSetTableModel::displayText(int row, int column) const {
    const FieldDef *field = fieldOf(column);
    if (!field)
        return QString();
    const QString &format = m_columns[std::size_t(column)].displayFormat;
    if (format.isEmpty())
        return field->displayText(valueAt(row, column));
    // The column's format goes onto a copy so that the data set's own field definition is not
    // changed.
    FieldDef formatted = *field;
    formatted.displayFormat = format;
    return formatted.displayText(valueAt(row, column));
}

bool DataSetTableModel::isEditable(int column) const {
    const FieldDef *field = fieldOf(column);
    const GridColumn &definition = m_columns[std::size_t(column)];
    // Check box columns never open an editor, and auto-increment fields are never editable.
    return field && !m_readOnly && !definition.readOnly && !definition.checkBox &&
           !field->readOnly && field->kind != FieldDef::Kind::AutoIncrement;
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetTableModel::data(const QModelIndex &index, int role) const {
    // An index beyond the cached counts yields no data.
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= columnCount())
        return QVariant();
    const GridColumn &column = m_columns[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // A check box column shows only its check state, without text.
        if (column.checkBox)
            return QVariant();
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        // The editor starts from the edit text, not the display text.
        if (const FieldDef *field = fieldOf(index.column()))
            return field->editText(valueAt(index.row(), index.column()));
        return QVariant();
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return QVariant();
        return isTicked(valueAt(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const FieldDef *field = fieldOf(index.column());
        if (field && isNumeric(field->kind))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        return column.color.isValid() ? QVariant(column.color) : QVariant();
    case PickListRole:
        return column.pickList;
    case FieldNameRole:
        return column.fieldName;
    default:
        return QVariant();
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns[std::size_t(section)];
    // The column's title comes first, then the field's label, and the bare field name when the
    // data set lacks the field.
    if (!column.title.isEmpty())
        return column.title;
    const FieldDef *field = fieldOf(section);
    return field ? field->label() : column.fieldName;
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (isEditable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !isEditable(index.column()))
        return false;
    // The cursor moves to the edited row first; if the row it leaves cannot be posted, nothing is
    // written.
    if (!setCurrentRow(index.row()))
        return false;
    ClientDataSet *set = dataSet();
    try {
        // A row already in Edit or Insert stays in that state; only Browse needs edit().
        if (set->state() == DataSetState::Browse)
            set->edit();
        // The data set parses the typed text; a refusal throws ClientError, which is caught below.
        set->setText(m_columns[std::size_t(index.column())].fieldName, value.toString());
    } catch (const ClientError &error) {
        // The delegate that commits the cell is no place for an exception to pass.
        showError(error);
        return false;
    }
    return true;
}

} // namespace tvk::client
