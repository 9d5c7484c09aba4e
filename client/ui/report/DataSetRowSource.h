#pragma once

#include "ReportRowSource.h"

#include <QStringList>

namespace tvk::client {

class ClientDataSet;

// The visible rows of a data set as report lines, in the data set's order (its index), one
// field per report column, each printed as its display text. It reads rows by position and
// never moves the cursor, so the screen that shows the data set sees nothing of a print.
// A closed data set has no rows. A field the data set lacks is an error (ClientError).
class DataSetRowSource : public ReportRowSource {
public:
    DataSetRowSource(const ClientDataSet &dataSet, QStringList fieldNames);

    int rowCount() const override;
    QString text(int row, int column) const override;

private:
    const ClientDataSet &m_dataSet;
    QStringList m_fieldNames;
};

} // namespace tvk::client
