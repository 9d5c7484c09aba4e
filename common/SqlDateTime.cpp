/*
 * Holds a date-time as a millisecond count from 1970-01-01 00:00 with no time zone. It converts to
 * and from civil dates with day-count formulas and floor division, so instants before 1970 still
 * split into a date and a non-negative time of day. parse accepts "yyyymmdd" or "yyyy-m-d" (also
 * with "/" or "."), each optionally followed by a time, and a bare time that lands on 1900-01-01;
 * every date path ends in fromParts, which checks the ranges. The field getters recompute the
 * civil date on each call, and format expands runs of pattern letters.
 */
#include "SqlDateTime.h"

#include <QDateTime>

namespace tvk {

namespace {

// Days from 1970-01-01 to the given civil date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so January and February belong to the previous year and a leap day
    // falls at the end of its year.
    y -= m <= 2;
    // Eras of 400 years (146097 days) repeat the Gregorian calendar exactly; the subtraction
    // floors the division for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: (153 * mp + 2) / 5 gives the days before month mp, where March
    // is 0 and April 1 (155 / 5 = 31).
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count of 1970-01-01 in this scheme: that date gives y 1969, era 4, yoe
    // 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int &year, int &month, int &day) {
    z += 719468;
    // Inverse of daysFromCivil, again with a floored era for days before the era start.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days of the era (every 4th year, except every 100th, plus the 400th) before
    // dividing by 365.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // mp 10 and 11 are January and February, which belong to the following civil year.
    year = static_cast<int>(y + (month <= 2));
}

// Floors instead of truncating: -1 ms / 86400000 gives -1, so one millisecond before 1970 lies on
// 1969-12-31.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// A small cursor over the text being parsed.
struct Reader {
    QStringView s;
    qsizetype i = 0;
    bool atEnd() const { return i >= s.size(); }
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    bool take(QChar c) {
        if (peek() == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Reads between minDigits and maxDigits ASCII digits.
    std::optional<int> number(int minDigits, int maxDigits, int *digitsRead = nullptr) {
        int value = 0, n = 0;
        // Stops at the first non-digit or after maxDigits, leaving further digits for the next
        // read.
        while (n < maxDigits && !atEnd() && peek().unicode() >= '0' && peek().unicode() <= '9') {
            value = value * 10 + (peek().unicode() - '0');
            ++i;
            ++n;
        }
        if (digitsRead)
            *digitsRead = n;
        if (n < minDigits)
            return std::nullopt;
        return value;
    }
};

bool parseTime(Reader &r, int &h, int &mi, int &sec, int &ms) {
    // The hour takes one or two digits and must be followed by a colon; minutes are required.
    auto hh = r.number(1, 2);
    if (!hh || !r.take(u':'))
        return false;
    auto mm = r.number(1, 2);
    if (!mm)
        return false;
    h = *hh;
    mi = *mm;
    sec = 0;
    ms = 0;
    if (r.take(u':')) {
        auto ss = r.number(1, 2);
        if (!ss)
            return false;
        sec = *ss;
        // A fraction of seconds may follow "." or ":".
        if (r.take(u'.') || r.take(u':')) {
            int digits = 0;
            auto frac = r.number(1, 3, &digits);
            if (!frac)
                return false;
            ms = *frac;
            // Scales the fraction to milliseconds by its digit count: ".5" gives 500, ".05" gives
            // 50.
            for (int k = digits; k < 3; ++k)
                ms *= 10;
            // Further digits of a longer fraction are ignored (truncated).
            while (!r.atEnd() && r.peek().isDigit())
                ++r.i;
        }
    }
    // An optional AM/PM marker.
    while (r.take(u' ')) {
    }
    // After the optional spaces, anything left must be exactly "AM" or "PM" in any case, which
    // ends the text.
    if (!r.atEnd()) {
        const QStringView rest = r.s.mid(r.i);
        const bool pm = rest.compare(u"PM", Qt::CaseInsensitive) == 0;
        const bool am = rest.compare(u"AM", Qt::CaseInsensitive) == 0;
        if (!pm && !am)
            return false;
        // With a marker the hour must be 1..12: 12 AM becomes 0, 12 PM stays 12, 3 PM becomes 15.
        if (h < 1 || h > 12)
            return false;
        if (am && h == 12)
            h = 0;
        if (pm && h != 12)
            h += 12;
        r.i = r.s.size();
    }
    // Range checks for times without a marker, where the hour is taken as 0..23.
    return h < 24 && mi < 60 && sec < 60;
}

} // namespace

bool SqlDateTime::isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

int SqlDateTime::daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        // Gregorian leap years: 2000 has 29 February days, 1900 has 28.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[month - 1];
}

std::optional<SqlDateTime> SqlDateTime::fromParts(int year, int month, int day, int hour,
                                                  int minute, int second, int ms) {
    if (!isValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || ms < 0 || ms > 999)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, unsigned(month), unsigned(day));
    // 1970-01-02 01:00 gives 1 * 86400000 + 3600000 = 90000000.
    return SqlDateTime(days * MsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + ms);
}

SqlDateTime SqlDateTime::now() {
    const QDateTime local = QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Dereferenced without a check: the fields of the current local time are expected to pass
    // fromParts.
    return *fromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

std::optional<SqlDateTime> SqlDateTime::parse(QStringView text) {
    Reader r{text.trimmed()};
    if (r.s.isEmpty())
        return std::nullopt;
    int year = 1900, month = 1, day = 1, h = 0, mi = 0, sec = 0, ms = 0;
    // A bare time: "hh:mm..." (a colon within the first three characters).
    const qsizetype colon = r.s.indexOf(u':');
    // A colon at index 1 or 2 ("9:30", "09:30") marks a bare time; a date's time part starts later
    // in the text.
    if (colon > 0 && colon <= 2) {
        if (!parseTime(r, h, mi, sec, ms) || !r.atEnd())
            return std::nullopt;
        return fromParts(year, month, day, h, mi, sec, ms);
    }
    int digits = 0;
    // Only 8 digits (compact date) or 4 digits (year before a separator) continue; 5 to 7 digits
    // are refused below.
    auto first = r.number(4, 8, &digits);
    if (!first)
        return std::nullopt;
    // 20240315 splits into 2024, 3 and 15; fromParts checks the values.
    if (digits == 8) {
        year = *first / 10000;
        month = *first / 100 % 100;
        day = *first % 100;
    } else if (digits == 4) {
        // The separator after the year must appear again after the month, so "2024-03/15" is
        // refused.
        const QChar sep = r.peek();
        if (sep != u'-' && sep != u'/' && sep != u'.')
            return std::nullopt;
        r.take(sep);
        auto m = r.number(1, 2);
        if (!m || !r.take(sep))
            return std::nullopt;
        auto d = r.number(1, 2);
        if (!d)
            return std::nullopt;
        year = *first;
        month = *m;
        day = *d;
    } else {
        return std::nullopt;
    }
    if (!r.atEnd()) {
        // The time follows one space or "T" plus any further spaces; a date ending right after
        // that is midnight.
        if (!(r.take(u' ') || r.take(u'T')))
            return std::nullopt;
        while (r.take(u' ')) {
        }
        if (!r.atEnd() && (!parseTime(r, h, mi, sec, ms) || !r.atEnd()))
            return std::nullopt;
    }
    // Years before 1753 are refused here, though fromParts alone would accept years from 1.
    if (year < 1753)
        return std::nullopt;
    return fromParts(year, month, day, h, mi, sec, ms);
}

SqlDateTime::Civil SqlDateTime::civil() const {
    Civil c{};
    // Floor division puts instants before midnight of a day onto that day, also before 1970.
    civilFromDays(floorDiv(m_ms, MsPerDay), c.year, c.month, c.day);
    return c;
}

std::int64_t SqlDateTime::msOfDay() const {
    // Always 0 .. 86399999, also for negative m_ms.
    return m_ms - floorDiv(m_ms, MsPerDay) * MsPerDay;
}

int SqlDateTime::year() const {
    return civil().year;
}
int SqlDateTime::month() const {
    return civil().month;
}
int SqlDateTime::day() const {
    return civil().day;
}
int SqlDateTime::hour() const {
    return int(msOfDay() / 3'600'000);
}
int SqlDateTime::minute() const {
    return int(msOfDay() / 60'000 % 60);
}
int SqlDateTime::second() const {
    return int(msOfDay() / 1000 % 60);
}
int SqlDateTime::millisecond() const {
    return int(msOfDay() % 1000);
}

int SqlDateTime::dayOfWeek() const {
    // 1970-01-01 was a Thursday (4).
    const std::int64_t days = floorDiv(m_ms, MsPerDay);
    // days % 7 can be negative, so 7 is added before the shift. Monday is 1 and Sunday 7; day 0
    // gives (0 + 10) % 7 + 1 = 4.
    return int(((days % 7) + 7 + 3) % 7) + 1;
}

SqlDateTime SqlDateTime::date() const {
    // Drops the time of day, keeping midnight of the same date.
    return SqlDateTime(floorDiv(m_ms, MsPerDay) * MsPerDay);
}

SqlDateTime SqlDateTime::addMonths(int months) const {
    const Civil c = civil();
    // Counts months from year 0 so the target year and month come from one floor division:
    // 2024-01-31 plus one month gives total 24289, year 2024, month 2, and the day is capped to
    // 29.
    std::int64_t total = std::int64_t(c.year) * 12 + (c.month - 1) + months;
    const int y = int(floorDiv(total, 12));
    const int m = int(total - std::int64_t(y) * 12) + 1;
    const int d = std::min(c.day, daysInMonth(y, m));
    return SqlDateTime(daysFromCivil(y, unsigned(m), unsigned(d)) * MsPerDay + msOfDay());
}

std::int64_t SqlDateTime::daysTo(SqlDateTime other) const {
    // Compares dates only: 23:59 to 00:01 on the next day counts as one day.
    return floorDiv(other.m_ms, MsPerDay) - floorDiv(m_ms, MsPerDay);
}

QString SqlDateTime::toString() const {
    return format(u"yyyy-MM-dd hh:mm:ss.zzz");
}

QString SqlDateTime::toDateString() const {
    return format(u"yyyy-MM-dd");
}

QString SqlDateTime::format(QStringView pattern) const {
    const Civil c = civil();
    const auto pad = [](int v, int width) {
        return QString::number(v).rightJustified(width, u'0');
    };
    QString out;
    qsizetype i = 0;
    // Length of the run of identical characters starting at i; each run is handled once, and the
    // index then moves past it.
    const auto run = [&](QChar ch) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n] == ch)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar ch = pattern[i];
        const qsizetype n = run(ch);
        if (ch == u'y') {
            // One to three "y" print the year's last two digits, four or more the full year.
            out += n >= 4 ? pad(c.year, 4) : pad(c.year % 100, 2);
        } else if (ch == u'M') {
            out += n >= 2 ? pad(c.month, 2) : QString::number(c.month);
        } else if (ch == u'd') {
            out += n >= 2 ? pad(c.day, 2) : QString::number(c.day);
        } else if (ch == u'h' || ch == u'H') {
            // "h" and "H" both print the 24-hour hour.
            out += n >= 2 ? pad(hour(), 2) : QString::number(hour());
        } else if (ch == u'm') {
            out += n >= 2 ? pad(minute(), 2) : QString::number(minute());
        } else if (ch == u's') {
            out += n >= 2 ? pad(second(), 2) : QString::number(second());
        } else if (ch == u'z') {
            out += n >= 3 ? pad(millisecond(), 3) : QString::number(millisecond());
        } else {
            // Characters that are not pattern letters are copied unchanged, the whole run at once.
            out += QString(n, ch);
        }
        i += n;
    }
    return out;
}

} // namespace tvk
