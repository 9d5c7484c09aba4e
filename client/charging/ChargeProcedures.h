#pragma once

#include <QString>

namespace tvk::client {

class TDataModule12;

// The server procedures of a viewing charge as the charging screen calls them: one batch each
// of "declare", "Execute" and "select" separated by carriage returns, sent as command text
// through CDSQuery, with every value spliced in through SqlLiteral. Server errors are thrown
// as ClientError.
class ChargeProcedures {
public:
    struct Booking {
        int status = -1;   // 0: booked
        QString receiptId; // the new receipt's number when booked
    };

    explicit ChargeProcedures(TDataModule12 &data)
        : m_data(data) {}

    // tvk_usercharge: books the rows staged under the batch id as one receipt.
    Booking userCharge(const QString &batchId);
    // tvk_delcharge: cancels the subscriber's receipt; 0 when it was cancelled.
    int delCharge(const QString &receiptId, qint64 cardNumber);

    // The booking was refused because the subscriber's status row changed after the lines
    // were computed (another workstation booked or stopped a class meanwhile): the lines no
    // longer fit and must be computed again.
    static bool refusedAsStale(int status);

private:
    TDataModule12 &m_data;
};

} // namespace tvk::client
