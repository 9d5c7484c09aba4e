#pragma once

#include "Messages.h"

#include <QString>

namespace tvk::tools {

// The console form of a result set: a header line of column names, then one line per row,
// values separated by a tab, NULL as "NULL", datetimes as "yyyy-MM-dd hh:mm:ss.zzz" and
// money with four decimals. An unnamed column is headed "(No column name)".
QString formatResultSet(const protocol::DataPacket &packet);
QString formatValue(const Value &value);

} // namespace tvk::tools
