#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace tvk {

// A calendar date and time of day to the millisecond, without a time zone, as the SQL
// datetime type holds it. Business dates are the database server's local time, so values
// are naive: the number is the milliseconds since 1970-01-01 00:00:00.000 of the same wall
// clock reading taken as if it were UTC. That makes ordering, day arithmetic and storage a
// plain integer matter.
class SqlDateTime {
public:
    static constexpr std::int64_t MsPerDay = 86'400'000;

    constexpr SqlDateTime() = default;
    static constexpr SqlDateTime fromMsSinceEpoch(std::int64_t ms) { return SqlDateTime(ms); }
    // nullopt for an impossible date or time.
    static std::optional<SqlDateTime> fromParts(int year, int month, int day, int hour = 0,
                                                int minute = 0, int second = 0, int ms = 0);
    // The server's current local wall clock.
    static SqlDateTime now();

    // Reads the texts a client may send as a datetime: "2005-06-08", "2005-6-8",
    // "2005/06/08", "2005.06.08", "20050608", each optionally followed by a time
    // " 14:30", " 14:30:05", " 14:30:05.123" (or "T" instead of the blank), and a bare time
    // "14:30:05" (on 1900-01-01, as T-SQL does). Years 1753 to 9999. nullopt otherwise.
    static std::optional<SqlDateTime> parse(QStringView text);

    constexpr std::int64_t msSinceEpoch() const { return m_ms; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    // Monday = 1 ... Sunday = 7.
    int dayOfWeek() const;

    SqlDateTime date() const; // midnight of the same day
    SqlDateTime addDays(std::int64_t days) const { return SqlDateTime(m_ms + days * MsPerDay); }
    SqlDateTime addMs(std::int64_t ms) const { return SqlDateTime(m_ms + ms); }
    // Same day of the month, or the last day of a shorter month.
    SqlDateTime addMonths(int months) const;
    // Whole days from this date's day to other's day (calendar days, times ignored).
    std::int64_t daysTo(SqlDateTime other) const;

    // "yyyy-MM-dd hh:mm:ss.zzz"
    QString toString() const;
    // "yyyy-MM-dd"
    QString toDateString() const;
    // Formats with the letters yyyy yy MM M dd d hh h mm ss zzz; anything else is copied.
    QString format(QStringView pattern) const;

    constexpr auto operator<=>(const SqlDateTime &) const = default;

    static bool isValidDate(int year, int month, int day);
    static int daysInMonth(int year, int month);

private:
    constexpr explicit SqlDateTime(std::int64_t ms)
        : m_ms(ms) {}
    struct Civil {
        int year, month, day;
    };
    Civil civil() const;
    std::int64_t msOfDay() const;

    std::int64_t m_ms = 0;
};

} // namespace tvk
