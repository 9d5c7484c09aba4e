#include "ClassStopDates.h"

#include <algorithm>

namespace tvk::client::ClassStopDates {

SqlDateTime defaultStopDate(SqlDateTime t) {
    return t.date().addDays(-1);
}

// The end date is a midnight and t carries the time of day, so the difference is counted in
// milliseconds and the part of a day cut off, as the counter staff have always seen it.
int keptDaysAtStop(SqlDateTime endDate, SqlDateTime t) {
    const std::int64_t ms = endDate.msSinceEpoch() - t.addDays(-1).msSinceEpoch();
    return int(ms / SqlDateTime::MsPerDay);
}

SqlDateTime clampStopDate(SqlDateTime picked, SqlDateTime endDate, SqlDateTime t) {
    SqlDateTime stopDate = std::max(picked.date(), defaultStopDate(t));
    return std::min(stopDate, endDate.date().addDays(-1));
}

int keptDaysBetween(SqlDateTime stopDate, SqlDateTime endDate) {
    return int(stopDate.daysTo(endDate));
}

SqlDateTime postponedEndDate(SqlDateTime stopDate, int keptDays, SqlDateTime t) {
    return (stopDate > t ? stopDate : t).addDays(keptDays);
}

} // namespace tvk::client::ClassStopDates
