#pragma once

#include "Ast.h"
#include "Parser.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace tvk::tsql::test {

// Joins lines with a carriage return alone, as the client separates a batch's statements.
QString crLines(const QStringList &lines);

// The archive table the history screens create, exactly as the client writes it.
QString archiveTableDdl();
// The batch that moves a period's receipts into the history database.
QString archiveMoveBatch();

// The parsed batch, or nullopt with the error described in *error.
std::optional<Batch> parseBatch(const QString &sql, QString *error);
// The parsed expression, or null with the error described in *error.
ExprPtr parseExpr(const QString &sql, QString *error);

// "102 at 1:8: Incorrect syntax near ..." for failure messages; empty for a parsed batch.
QString describe(const ParseError &error);
QString describe(const std::variant<Batch, ParseError> &result);

// A fully parenthesized prefix form of an expression that shows the tree's grouping:
// "a - b * c" gives "(- a (* b c))", "-a" gives "(neg a)", strings keep their quotes.
QString shape(const Expr &e);

} // namespace tvk::tsql::test
