/*
 * Moves the relayed signals from one data set to another: the old data set's connections to this
 * source are cut before the new ones are made, so no signal arrives twice or comes from a data set
 * that is no longer bound.
 */
#include "DataSource.h"

namespace tvk::client {

DataSource::DataSource(const QString &name, ClientDataSet *dataSet, QObject *parent)
    : QObject(parent) {
    setObjectName(name);
    setDataSet(dataSet);
}

void DataSource::setDataSet(ClientDataSet *dataSet) {
    // Rebinding the same data set is a no-op, so dataSetChanged is emitted only on a real change,
    // including to or from null.
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::stateChanged, this, &DataSource::stateChanged);
        connect(dataSet, &ClientDataSet::dataReset, this, &DataSource::dataReset);
        connect(dataSet, &ClientDataSet::currentChanged, this, &DataSource::currentChanged);
        connect(dataSet, &ClientDataSet::rowChanged, this, &DataSource::rowChanged);
        connect(dataSet, &ClientDataSet::fieldChanged, this, &DataSource::fieldChanged);
    }
    emit dataSetChanged();
}

} // namespace tvk::client
