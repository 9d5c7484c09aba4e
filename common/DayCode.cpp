/*
 * Converts between "yyyymmdd" text and card day codes by plain arithmetic over twelve 31-day
 * months. A day is checked only against 31 and not against its real month's length. Both
 * directions reject codes outside 0..Largest.
 */
#include "DayCode.h"

namespace tvk {

namespace {

constexpr int DaysInCardMonth = 31;
constexpr int DaysInCardYear = 12 * DaysInCardMonth;
constexpr int FirstYear = 2000;
// year * 372 + month * 31 + day of 2000-01-01, so that this date gets code 0.
constexpr int Offset = FirstYear * DaysInCardYear + DaysInCardMonth + 1;

std::optional<int> digits(QStringView text) {
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Only ASCII digits get here, and at most four per call, so value cannot overflow.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<int> DayCode::fromText(QStringView yyyymmdd) {
    if (yyyymmdd.size() != 8)
        return std::nullopt;
    const auto year = digits(yyyymmdd.left(4));
    const auto month = digits(yyyymmdd.mid(4, 2));
    const auto day = digits(yyyymmdd.right(2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > DaysInCardMonth)
        return std::nullopt;
    // 2024-03-15: 2024 * 372 + 3 * 31 + 15 - 744032 = 752928 + 93 + 15 - 744032 = 9004.
    const int code = *year * DaysInCardYear + *month * DaysInCardMonth + *day - Offset;
    return fits(code) ? std::optional<int>(code) : std::nullopt;
}

std::optional<int> DayCode::fromDate(SqlDateTime date) {
    return fromText(date.format(u"yyyyMMdd"));
}

QString DayCode::toText(int code) {
    if (!fits(code))
        return {};
    const int year = FirstYear + code / DaysInCardYear;
    // Inverse of the formula, for 9004: 9004 / 372 = 24 gives 2024, 76 / 31 = 2 gives month 3,
    // 9004 % 31 = 14 gives day 15.
    const int month = code % DaysInCardYear / DaysInCardMonth + 1;
    const int day = code % DaysInCardMonth + 1;
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace tvk
