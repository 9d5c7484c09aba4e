#pragma once

#include "BenchSession.h"
#include "ChargePlan.h"
#include "LoadSettings.h"
#include "SubscriberRange.h"
#include "Worker.h"

namespace tvk::bench {

// One whole viewing charge as the charging screen sends it: read the status row, stage three
// lines in Tempcharge, book them with tvk_usercharge, read the receipt back and log the
// operation with tvk_Insopercode. Each session books its own subscribers.
//
// Series: booking (the whole charge, status-0 bookings only) and its steps status, stage,
// usercharge, receipt, opercode. A non-zero status of a procedure is a failure.
class ChargeWorker final : public Worker {
public:
    ChargeWorker(const LoadSettings &settings, int index);
    void setUp() override;
    void runOnce(Measurements &measurements) override;

    // The status row as the server sends it (Provider_Userstatus).
    static StatusRow statusFromPacket(const protocol::DataPacket &packet);

private:
    StatusRow readStatus(qint64 card);
    void stage(const ChargePlan &plan);
    // The receipt number; throws when the procedure refuses the booking.
    QString book(const ChargePlan &plan);
    void readReceipt(const QString &receiptId);
    void logOperation(const ChargePlan &plan, const QString &receiptId);

    BenchSession m_session;
    SubscriberRange m_subscribers;
    QString m_workstation;
    QString m_operator;
};

} // namespace tvk::bench
