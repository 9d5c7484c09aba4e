#pragma once

#include "Money.h"
#include "SqlDateTime.h"

#include <QString>
#include <optional>

namespace tvk::client {

// Every value a screen splices into T-SQL goes through these, so that nothing an operator
// types can change what a statement does: text is quoted with embedded quotes doubled,
// numbers are checked and written as numbers, dates in the one short date format.
namespace SqlLiteral {

// 'it''s' (always quoted).
QString text(const QString &value);
// Decimal digits of a checked integer; nullopt when the text is not an integer (blanks
// around it are allowed, leading zeros too: "00123" is 123).
std::optional<QString> integer(const QString &typed);
QString integer(qint64 value);
// A money amount written as a number with its decimals ("12.5"); nullopt for text that is
// no amount.
std::optional<QString> money(const QString &typed);
QString money(Money value);
// A date in the short date format between quotes: '2005-06-08'; with time:
// '2005-06-08 14:30:05.000'.
QString date(SqlDateTime value);
QString dateTime(SqlDateTime value);

// The client's short date format: one setting, "yyyy-MM-dd" unless changed.
QString shortDateFormat();
void setShortDateFormat(const QString &format);
// DateToStr / StrToDate in that format.
QString dateToStr(SqlDateTime value);
std::optional<SqlDateTime> strToDate(const QString &text);

} // namespace SqlLiteral
} // namespace tvk::client
