/*
 * Fills a combo box from a second data set's rows and keeps the shown item in step with a bound
 * field through a FieldDataLink. Each list source signal rebuilds the items and m_keys side by
 * side, so item i has key m_keys[i]. showField then picks the item whose key equals the field's
 * value, and it also runs on the link's dataChanged. Picking an item writes its key through the
 * link; when the write is refused, the link refreshes and the item for the field's value returns.
 */
#include "DBLookupComboBox.h"

#include "FieldDataLink.h"

#include <QSignalBlocker>

namespace tvk::client {

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChanged, this, &DBLookupComboBox::showField);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::onActivated);
}

void DBLookupComboBox::setDataSource(DataSource *source) {
    m_link->setDataSource(source);
}

DataSource *DBLookupComboBox::dataSource() const {
    return m_link->dataSource();
}

void DBLookupComboBox::setDataField(const QString &field) {
    m_link->setFieldName(field);
}

QString DBLookupComboBox::dataField() const {
    return m_link->fieldName();
}

void DBLookupComboBox::setListSource(DataSource *source) {
    // The old source's signals must stop rebuilding this list.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DBLookupComboBox::rebuildList);
        connect(source, &DataSource::dataReset, this, &DBLookupComboBox::rebuildList);
        connect(source, &DataSource::rowChanged, this, &DBLookupComboBox::rebuildList);
        connect(source, &DataSource::stateChanged, this, &DBLookupComboBox::rebuildList);
    }
    // Rebuilds at once; with no source the list becomes empty.
    rebuildList();
}

void DBLookupComboBox::setKeyField(const QString &field) {
    m_keyField = field;
    rebuildList();
}

void DBLookupComboBox::setListField(const QString &field) {
    m_listField = field;
    rebuildList();
}

void DBLookupComboBox::setReadOnly(bool readOnly) {
    m_link->setReadOnly(readOnly);
}

bool DBLookupComboBox::isReadOnly() const {
    return m_link->isReadOnly();
}

Value DBLookupComboBox::currentKey() const {
    const int index = currentIndex();
    // -1 means no item; any other index is valid in m_keys because rebuildList fills the items and
    // the keys together.
    return index < 0 ? Value() : m_keys[std::size_t(index)];
}

void DBLookupComboBox::rebuildList() {
    // Refilling the list is no choice of the operator's.
    const QSignalBlocker blocker(this);
    clear();
    m_keys.clear();
    ClientDataSet *list = m_listSource ? m_listSource->dataSet() : nullptr;
    if (list && list->isActive()) {
        const int keyIndex = list->fieldIndex(m_keyField);
        const int textIndex = list->fieldIndex(listField());
        // With either field missing, the list stays empty and showField shows nothing.
        if (keyIndex >= 0 && textIndex >= 0) {
            const FieldDef &textField = list->fields()[std::size_t(textIndex)];
            for (int row = 0; row < list->recordCount(); ++row) {
                m_keys.push_back(list->valueAt(row, keyIndex));
                // The key and the text are added together, keeping item i paired with m_keys[i].
                addItem(textField.displayText(list->valueAt(row, textIndex)));
            }
        }
    }
    // clear() dropped the selection, so the item for the field's current value is picked again.
    showField();
}

void DBLookupComboBox::showField() {
    const FieldDef *field = m_link->field();
    const Value value = m_link->value();
    int shown = -1;
    // An unbound field or a NULL value leaves -1, a blank box.
    if (field && !value.isNull()) {
        // The search stops at the first match, so when keys repeat the earliest row is shown.
        for (std::size_t i = 0; i < m_keys.size() && shown < 0; ++i) {
            // A key of another kind than the field (an integer for a money field) is
            // compared as the field would hold it.
            if (field->coerce(m_keys[i]).value_or(m_keys[i]) == value)
                shown = int(i);
        }
    }
    setCurrentIndex(shown);
}

void DBLookupComboBox::onActivated(int index) {
    if (index < 0)
        return;
    // A refused write leaves the field unchanged; refresh emits dataChanged and showField puts
    // back the item that matches it.
    if (!m_link->operatorChangedValue(m_keys[std::size_t(index)]))
        m_link->refresh();
}

} // namespace tvk::client
