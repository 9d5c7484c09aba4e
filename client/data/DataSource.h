#pragma once

#include "ClientDataSet.h"

#include <QObject>
#include <QPointer>

namespace tvk::client {

// Connects data-aware widgets and grids to a data set: they bind to a DataSource, which
// relays the data set's signals, so a screen can point its widgets at another data set in
// one place.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(const QString &name, ClientDataSet *dataSet = nullptr,
                        QObject *parent = nullptr);
    ClientDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet *dataSet);

signals:
    void dataSetChanged();
    void stateChanged(tvk::client::DataSetState state);
    void dataReset();
    void currentChanged(int recNo);
    void rowChanged(int recNo);
    void fieldChanged(const QString &field);

private:
    QPointer<ClientDataSet> m_dataSet;
};

} // namespace tvk::client
