#pragma once

#include <QStringView>

namespace tvk::tsql {

// T-SQL's reserved words (case-insensitive). A reserved word is never a bare name: the
// parser does not take one for a table, a column or an alias, which is what lets a batch
// run without separators, and the printer brackets a name that spells one.
bool isReservedWord(QStringView word);

// Reserved words that are also built-in functions: LEFT(x, 3), RIGHT(x, 2), COALESCE(a, b),
// NULLIF(a, b). Followed by "(" they start a function call.
bool isKeywordFunctionName(QStringView word);

} // namespace tvk::tsql
