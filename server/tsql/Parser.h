#pragma once

#include "Ast.h"

#include <QString>
#include <variant>

namespace tvk::tsql {

struct ParseError {
    // A T-SQL-like message, for example "Incorrect syntax near 'from'." or
    // "'MERGE' is not supported by this server." It names what went wrong and where.
    QString message;
    SourceLocation location;
    // 102 incorrect syntax, 105 unclosed quotation mark, 156 incorrect syntax near keyword,
    // 40000 a statement outside the supported subset.
    int number = 102;
};

// Hand-written recursive descent over the T-SQL subset. Statements of a batch need no
// separator: a statement ends where the next one begins (CR between statements is just
// whitespace); a ";" is accepted. A failure records the furthest position reached and what
// was expected there. Nesting deeper than maxDepth (parentheses, subqueries, IF/BEGIN) fails
// with a message instead of exhausting the stack.
class Parser {
public:
    static constexpr int DefaultMaxDepth = 200;

    static std::variant<Batch, ParseError> parse(QStringView source,
                                                 int maxDepth = DefaultMaxDepth);
    // One expression alone (for tests and for defaults kept in the catalog).
    static std::variant<ExprPtr, ParseError> parseExpression(QStringView source);
};

} // namespace tvk::tsql
