/*
 * Builds a fixed run of month buckets that all start at zero, then adds counts into them by year
 * and month, dropping any month outside the run.
 */
#include "MonthlyCounts.h"

namespace tvk::tools {

namespace {

QString monthLabel(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

} // namespace

MonthlyCounts::MonthlyCounts(SqlDateTime today, int months) {
    const SqlDateTime firstOfThisMonth = today.date().addDays(1 - today.day());
    // For 24 months this steps 23 months back from the first of today's month.
    m_firstDay = firstOfThisMonth.addMonths(1 - months);
    for (int i = 0; i < months; ++i) {
        const SqlDateTime month = m_firstDay.addMonths(i);
        m_points.push_back({monthLabel(month.year(), month.month()), 0});
    }
}

void MonthlyCounts::add(int year, int month, double count) {
    // With firstDay in month 3 of a year Y, a row for year Y+1, month 2 gives 12 + (2 - 3) = 11; a
    // negative index or one past the end is ignored.
    const int index = (year - m_firstDay.year()) * 12 + (month - m_firstDay.month());
    if (index >= 0 && index < int(m_points.size()))
        m_points[std::size_t(index)].value += count;
}

} // namespace tvk::tools
