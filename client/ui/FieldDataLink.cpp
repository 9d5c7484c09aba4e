/*
 * Binds one widget to one field of a DataSource's data set. Every data source signal that can
 * change the shown value ends in refresh, which emits dataChanged with m_refreshing set so that
 * the widget's own notifications during the redraw are ignored. Operator changes go through
 * applyChange, which sets m_changing so that signals raised by its own write do not refresh the
 * widget. It also puts the data set into edit mode, runs the write and turns ClientError into a
 * shown message. m_pendingText marks typed text that did not parse; updateRecord writes it later
 * through setText.
 */
#include "FieldDataLink.h"

#include "ClientError.h"
#include "MessageService.h"

#include <QScopedValueRollback>

namespace tvk::client {

FieldDataLink::FieldDataLink(QObject *parent)
    : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource *source) {
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    connectSource();
    // Text pending for the old source is dropped.
    m_pendingText = false;
    refresh();
}

void FieldDataLink::connectSource() {
    if (!m_source)
        return;
    connect(m_source, &DataSource::dataSetChanged, this, &FieldDataLink::refresh);
    connect(m_source, &DataSource::dataReset, this, &FieldDataLink::refresh);
    connect(m_source, &DataSource::stateChanged, this, &FieldDataLink::refresh);
    connect(m_source, &DataSource::currentChanged, this, &FieldDataLink::refresh);
    connect(m_source, &DataSource::rowChanged, this, &FieldDataLink::onRowChanged);
    connect(m_source, &DataSource::fieldChanged, this, &FieldDataLink::onFieldChanged);
    // The widget redraws when its source object is destroyed.
    connect(m_source, &QObject::destroyed, this, &FieldDataLink::refresh);
}

void FieldDataLink::setFieldName(const QString &name) {
    m_fieldName = name;
    m_pendingText = false;
    refresh();
}

ClientDataSet *FieldDataLink::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

const FieldDef *FieldDataLink::field() const {
    const ClientDataSet *set = dataSet();
    if (!set || !set->isActive() || m_fieldName.isEmpty())
        return nullptr;
    const int index = set->fieldIndex(m_fieldName);
    return index < 0 ? nullptr : &set->fields()[std::size_t(index)];
}

bool FieldDataLink::isEditing() const {
    const ClientDataSet *set = dataSet();
    return set && (set->state() == DataSetState::Edit || set->state() == DataSetState::Insert);
}

bool FieldDataLink::canModify() const {
    const FieldDef *def = field();
    return !m_readOnly && def && !def->readOnly && def->kind != FieldDef::Kind::AutoIncrement;
}

Value FieldDataLink::value() const {
    const ClientDataSet *set = dataSet();
    // An empty data set that is not inserting gives NULL; during an insert the new row's value is
    // read.
    if (!field() || (set->isEmpty() && !isEditing()))
        return Value();
    return set->value(m_fieldName);
}

QString FieldDataLink::text(bool forEditing) const {
    const FieldDef *def = field();
    if (!def)
        return QString();
    const Value current = value();
    // The edit text is shown while editing, or for a focused edit of a modifiable field; otherwise
    // the display text is shown.
    if (isEditing() || (forEditing && canModify()))
        return def->editText(current);
    return def->displayText(current);
}

void FieldDataLink::refresh() {
    // A refresh raised by this link's own write would overwrite what the operator is typing.
    if (m_changing)
        return;
    // The widget shows the field again, so its unwritten text is discarded.
    m_pendingText = false;
    const QScopedValueRollback refreshing(m_refreshing, true);
    emit dataChanged();
}

void FieldDataLink::onRowChanged(int recNo) {
    // Another field of the row changed: text the operator has not finished stays.
    const ClientDataSet *set = dataSet();
    // Only the current row matters, and pending text is not overwritten.
    if (set && recNo == set->recNo() && !m_pendingText)
        refresh();
}

void FieldDataLink::onFieldChanged(const QString &field) {
    if (field.compare(m_fieldName, Qt::CaseInsensitive) == 0)
        refresh();
}

bool FieldDataLink::beginChange() {
    if (!canModify())
        return false;
    // edit() on a data set without rows appends one: the operator's typing starts a row.
    dataSet()->edit();
    return true;
}

bool FieldDataLink::operatorChangedText(const QString &text) {
    // Changes the widget makes while showing the field, or with no field bound, are accepted
    // without a write, so the widget keeps what it shows.
    if (m_refreshing || !field())
        return true;
    return applyChange([&] {
        const std::optional<Value> parsed = field()->parseText(text);
        // Unparseable text such as "12." is kept pending with nothing written, and the call still
        // returns true.
        m_pendingText = !parsed;
        if (!parsed)
            return;
        try {
            dataSet()->setValue(m_fieldName, *parsed);
        } catch (const ClientError &) {
            // The typed text is kept and written once more when the operator leaves the
            // widget, where the data layer's message is shown.
            m_pendingText = true;
        }
    });
}

bool FieldDataLink::operatorChangedValue(const Value &value) {
    if (m_refreshing || !field())
        return true;
    return applyChange([&] {
        // The value is converted to the field's kind when possible and otherwise written as given.
        dataSet()->setValue(m_fieldName, field()->coerce(value).value_or(value));
        m_pendingText = false;
    });
}

bool FieldDataLink::updateRecord(const QString &text) {
    // With nothing pending there is nothing to write, which counts as success.
    if (!m_pendingText)
        return true;
    return applyChange([&] {
        // The data layer parses the text and throws its own message when the text does not fit.
        dataSet()->setText(m_fieldName, text);
        m_pendingText = false;
    });
}

bool FieldDataLink::applyChange(const std::function<void()> &write) {
    const QScopedValueRollback changing(m_changing, true);
    try {
        // canModify false returns false, and the widget is expected to refresh.
        if (!beginChange())
            return false;
        write();
    } catch (const ClientError &error) {
        // The widget's handler is the end of the operator's request: the error is shown
        // here rather than thrown through the widget's event handling.
        MessageService::instance().showError(error.message());
        return false;
    }
    return true;
}

} // namespace tvk::client
