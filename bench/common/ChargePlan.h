#pragma once

#include "Money.h"
#include "SqlDateTime.h"
#include "StatusRow.h"

#include <QString>
#include <optional>
#include <vector>

namespace tvk::bench {

// One class of a booking: a month of viewing from the first unpaid day.
struct ChargeLine {
    int classId = 0;
    Money money;
    Money monthFee;
    SqlDateTime start;
    SqlDateTime end;
};

// What one viewing charge books for a subscriber, computed as the charging screen does it:
// three classes that are not stopped, each from the day after its paid time ends (or from
// today when that lies in the past) for one month, staged under the batch id "card number
// + workstation name".
class ChargePlan {
public:
    static constexpr int ClassesPerBooking = 3;
    static constexpr int OfferedClasses = 8; // the classes the demo data set offers

    // nullopt when fewer than three of the offered classes are open for booking.
    static std::optional<ChargePlan> forSubscriber(qint64 card, const QString &workstation,
                                                   const StatusRow &status, SqlDateTime today);
    // The workstation name of a worker: "BENCH07".
    static QString workstation(int worker);

    qint64 card() const { return m_card; }
    const QString &chargeId() const { return m_chargeId; }
    const std::vector<ChargeLine> &lines() const { return m_lines; }
    Money total() const;

private:
    qint64 m_card = 0;
    QString m_chargeId;
    std::vector<ChargeLine> m_lines;
};

} // namespace tvk::bench
