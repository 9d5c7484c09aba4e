#pragma once

#include <cstdint>

struct sqlite3;

namespace tvk::server {

// Per-connection state the SQL functions read.
struct SqliteFunctionState {
    std::int64_t statementTimeMs = 0; // getdate() for the running statement
};

// Registers on one connection what the emitted SQL relies on to behave like T-SQL:
// - collation tsql_ci: case- and width-insensitive, trailing blanks ignored, Chinese text
//   ordered by its code page 936 codes (pinyin order for common characters);
// - like(): T-SQL LIKE (% _ [abc] [a-f] [^x], ESCAPE) under the same comparison;
// - tsql_now(), tsql_year(), tsql_month(), tsql_day();
// - tsql_fit(v, width, flags, 'table.column'): width of char/varchar values in GBK bytes
//   (or characters for n-types), padding of char(n), refusal of text code page 936 cannot
//   hold; tsql_fitint(v, min, max, 'type');
// - conversions tsql_todatetime(), tsql_toint(), tsql_tofloat(), tsql_tomoney(),
//   tsql_datetext(); tsql_div() with T-SQL's divide-by-zero error;
// - tsql_pwdencrypt(), tsql_pwdcompare() (Argon2id).
// An error raised by these functions carries its T-SQL number as "TSQL<number>:<text>".
void registerSqliteFunctions(sqlite3 *db, SqliteFunctionState *state);

// Flags of tsql_fit.
enum FitFlags : int {
    FitUnicode = 1, // width counts characters (nchar/nvarchar) instead of GBK bytes
    FitPad = 2,     // char(n)/nchar(n): pad with blanks to the full width
};

// The tsql_ci comparison on UTF-8 text, exposed for tests and for the engine's own sorting.
int compareTsqlText(const char *a, int aLength, const char *b, int bLength);
// T-SQL LIKE on UTF-8 text; escape is 0 when there is none.
bool matchTsqlLike(const char *value, int valueLength, const char *pattern, int patternLength,
                   char32_t escape);

} // namespace tvk::server
