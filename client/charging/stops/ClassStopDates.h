#pragma once

#include "SqlDateTime.h"

namespace tvk::client {

// The date rules of stopping and reopening a program class. t is the server time read when
// "关  停" or "开  通" was pressed; end dates and stop dates are whole days.
namespace ClassStopDates {

// A class stops from the day before the server's current date.
SqlDateTime defaultStopDate(SqlDateTime t);

// The paid days a class stopped with the default stop date keeps: the whole days from one day
// before t to its end date, fraction dropped. An end date today keeps 0 days.
int keptDaysAtStop(SqlDateTime endDate, SqlDateTime t);

// The stop date the operator picked, held between the day before the server's current date
// and the day before the class's end date (the earlier bound is applied first).
SqlDateTime clampStopDate(SqlDateTime picked, SqlDateTime endDate, SqlDateTime t);

// The days from the stop date to the end date (stop 9 January, end 20 January: 11).
int keptDaysBetween(SqlDateTime stopDate, SqlDateTime endDate);

// Where a reopened class ends: its kept days counted from its stop date when that still lies
// after t, else from t.
SqlDateTime postponedEndDate(SqlDateTime stopDate, int keptDays, SqlDateTime t);

} // namespace ClassStopDates
} // namespace tvk::client
