/*
 * Binds a check box to one field through a FieldDataLink. The link's dataChanged redraws the tick,
 * and each toggle is offered back to the link as a boolean.
 */
#include "DBCheckBox.h"

#include "FieldDataLink.h"

namespace tvk::client {

namespace {

// E.g. Integer 2 ticks and Integer 0 unticks; strings, dates and NULL always untick.
bool isTicked(const Value &value) {
    switch (value.type()) {
    case Value::Type::Boolean:
        return value.asBoolean();
    case Value::Type::Integer:
        return value.asInteger() != 0;
    default:
        return false;
    }
}

} // namespace

DBCheckBox::DBCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChanged, this, &DBCheckBox::showField);
    connect(this, &QCheckBox::toggled, this, &DBCheckBox::onToggled);
}

void DBCheckBox::setDataSource(DataSource *source) {
    m_link->setDataSource(source);
}

DataSource *DBCheckBox::dataSource() const {
    return m_link->dataSource();
}

void DBCheckBox::setDataField(const QString &field) {
    m_link->setFieldName(field);
}

QString DBCheckBox::dataField() const {
    return m_link->fieldName();
}

void DBCheckBox::setReadOnly(bool readOnly) {
    m_link->setReadOnly(readOnly);
}

bool DBCheckBox::isReadOnly() const {
    return m_link->isReadOnly();
}

void DBCheckBox::showField() {
    setChecked(isTicked(m_link->value()));
}

void DBCheckBox::onToggled(bool checked) {
    // When the link refuses the new value, refresh puts the tick back to what the field holds.
    if (!m_link->operatorChangedValue(Value::boolean(checked)))
        m_link->refresh();
}

} // namespace tvk::client
