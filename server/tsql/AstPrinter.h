#pragma once

#include "Ast.h"

#include <QString>

namespace tvk::tsql {

struct PrintOptions {
    // Print the string arguments of pwdencrypt() and pwdcompare() as '***', so a statement
    // can be logged without the password it carries.
    bool redactPasswords = false;
};

// Prints T-SQL that parses back to an equal tree: keywords in upper case, identifiers bare
// when they are plain ASCII names that are not keywords and in [brackets] otherwise (with
// "]" doubled), strings in single quotes with quotes doubled, N'...' kept, and parentheses
// wherever needed to keep the tree's grouping.
QString print(const Expr &e, const PrintOptions &options = {});
QString print(const Statement &s, const PrintOptions &options = {});
QString print(const Batch &b, const PrintOptions &options = {}); // statements joined by "\n"
QString print(const DataType &t);
QString quoteIdentifier(const QString &name); // bare or [bracketed] as above
QString quoteString(const QString &value);    // 'it''s'
bool isReservedKeyword(QStringView word);     // T-SQL reserved words (case-insensitive)

} // namespace tvk::tsql
