/*
 * Looks up each cell by row and field name and returns the field's display text for it.
 */
#include "DataSetRowSource.h"

#include "ClientDataSet.h"

namespace tvk::client {

DataSetRowSource::DataSetRowSource(const ClientDataSet &dataSet, QStringList fieldNames)
    : m_dataSet(dataSet)
    , m_fieldNames(std::move(fieldNames)) {}

int DataSetRowSource::rowCount() const {
    // A closed data set counts as empty rather than failing.
    return m_dataSet.isActive() ? m_dataSet.recordCount() : 0;
}

QString DataSetRowSource::text(int row, int column) const {
    const QString &name = m_fieldNames.at(column);
    const FieldDef &field = m_dataSet.field(name);
    return field.displayText(m_dataSet.valueAt(row, m_dataSet.fieldIndex(name)));
}

} // namespace tvk::client
