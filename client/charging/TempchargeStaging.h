#pragma once

#include "ChargeLines.h"

#include <QString>

namespace tvk::client {

class TDataModule12;

// The staging table of a viewing charge: the charge lines of one batch id as Tempcharge rows,
// which tvk_usercharge then books as one receipt. Each statement goes alone through CDSQuery,
// every value through SqlLiteral. Server errors are thrown as ClientError.
class TempchargeStaging {
public:
    TempchargeStaging(TDataModule12 &data, QString batchId)
        : m_data(data)
        , m_batchId(std::move(batchId)) {}

    const QString &batchId() const { return m_batchId; }

    // "delete Tempcharge where chargeid='<batch id>'": this batch's rows, whatever is left of
    // an earlier charge of this workstation or of a failed one.
    void clear();
    // The batch's rows deleted, then one row per line, in line order.
    void stage(const ChargeLines &lines, qint64 cardNumber, const QString &operatorName);

    // The insert of one line.
    QString insertStatement(const ChargeLine &line, qint64 cardNumber,
                            const QString &operatorName) const;

private:
    TDataModule12 &m_data;
    QString m_batchId;
};

} // namespace tvk::client
