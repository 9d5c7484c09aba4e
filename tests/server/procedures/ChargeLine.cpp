/*
 * Computes a whole-month charge line: the amount is the month fee times the months, starting after
 * the paid end or today, whichever is later, and ending the day before the same date that many
 * months on.
 */
#include "ChargeLine.h"

namespace tvk::test {

ChargeLine ChargeLine::forMonths(qint64 card, int classId, std::optional<SqlDateTime> classEnd,
                                 SqlDateTime today, int months, Money monthFee,
                                 const QString &operatorName) {
    ChargeLine line;
    line.card = card;
    line.classId = classId;
    line.monthFee = monthFee;
    line.money = Money::fromUnits(monthFee.units() * months);
    const SqlDateTime dayAfterEnd = classEnd ? classEnd->date().addDays(1) : today.date();
    // A class that ended yesterday gives today, so both cases start today; one ending in ten days
    // starts on the eleventh day.
    line.start = dayAfterEnd > today.date() ? dayAfterEnd : today.date();
    line.end = line.start.addMonths(months).addDays(-1);
    line.operatorName = operatorName;
    return line;
}

} // namespace tvk::test
