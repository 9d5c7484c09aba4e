#pragma once

#include "Money.h"
#include "SqlDateTime.h"

#include <QMetaType>
#include <QString>
#include <optional>

namespace tvk::test {

// One class of a viewing charge, as the counter stages it in Tempcharge before booking.
struct ChargeLine {
    qint64 card = 0;
    int classId = 0;
    Money money;
    Money monthFee;
    SqlDateTime start;
    SqlDateTime end;
    QString operatorName;

    // The line the counter computes for whole months of a class whose paid time ends on
    // classEnd: it starts the day after that end while that day is still ahead, else today,
    // and ends the day before the same date `months` later.
    static ChargeLine forMonths(qint64 card, int classId, std::optional<SqlDateTime> classEnd,
                                SqlDateTime today, int months, Money monthFee,
                                const QString &operatorName);
};

} // namespace tvk::test

Q_DECLARE_METATYPE(tvk::test::ChargeLine)
