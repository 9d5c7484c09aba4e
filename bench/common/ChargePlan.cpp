/*
 * Works out what one viewing charge should stage for a subscriber. It walks classes 1 to
 * OfferedClasses in order and skips stopped ones. Each of the first three open classes gets one
 * month from its first unpaid day at a fixed fee, and no plan is returned when fewer than three
 * classes are open.
 */
#include "ChargePlan.h"

#include <algorithm>

namespace tvk::bench {

namespace {

// An arbitrary fixed tariff: the procedure books whatever amount it is given.
Money monthlyFee(int classId) {
    // Class 2 costs 20 whole units, and class 8 costs 50.
    return Money::fromWhole(10 + 5 * classId);
}

SqlDateTime firstUnpaidDay(const std::optional<SqlDateTime> &endDay, SqlDateTime today) {
    if (!endDay)
        return today;
    // If paid time ends on 10 May and today is 1 May, the line starts on 11 May; if it ended on 10
    // April, the line starts today.
    return std::max(endDay->date().addDays(1), today);
}

} // namespace

std::optional<ChargePlan> ChargePlan::forSubscriber(qint64 card, const QString &workstation,
                                                    const StatusRow &status, SqlDateTime today) {
    ChargePlan plan;
    plan.m_card = card;
    // Card 10001 at workstation BENCH07 gives the batch id "10001BENCH07".
    plan.m_chargeId = QString::number(card) + workstation;
    for (int classId = 1; classId <= OfferedClasses; ++classId) {
        if (int(plan.m_lines.size()) == ClassesPerBooking)
            break;
        const auto index = std::size_t(classId - 1);
        if (status.stopped[index] > 0)
            continue;
        ChargeLine line;
        line.classId = classId;
        line.monthFee = monthlyFee(classId);
        line.money = line.monthFee;
        line.start = firstUnpaidDay(status.endDay[index], today.date());
        line.end = line.start.addMonths(1);
        plan.m_lines.push_back(line);
    }
    if (int(plan.m_lines.size()) < ClassesPerBooking)
        return std::nullopt;
    return plan;
}

QString ChargePlan::workstation(int worker) {
    return QStringLiteral("BENCH%1").arg(worker, 2, 10, QChar(u'0'));
}

Money ChargePlan::total() const {
    Money sum;
    for (const ChargeLine &line : m_lines)
        sum += line.money;
    return sum;
}

} // namespace tvk::bench
