#pragma once

#include "SqlType.h"
#include "Value.h"

namespace tvk::tsql {

// Converts a value to a SQL type in C++, as T-SQL's assignment to a variable or parameter
// does: numbers, text and datetimes convert where they can, text assigned to a varchar(n)
// variable is cut to n (T-SQL does so silently for variables), and a value that cannot be
// converted raises the T-SQL conversion error (TsqlError).
Value coerceValue(const Value &value, const server::SqlType &type);

// Same, but text longer than a column's width is an error (8152) instead of being cut, and
// char(n) is padded: for values written into table columns outside SQL (provider apply).
Value coerceForColumn(const Value &value, const server::SqlType &type, const QString &column);

} // namespace tvk::tsql
