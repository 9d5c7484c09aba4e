#include "Parser.h"

#include "Lexer.h"
#include "ParseCursor.h"
#include "ParseStatements.h"

namespace tvk::tsql {

// The grammar rules throw ParseError to leave a parse from any depth at once; this is the
// one place that catches it and hands it back as a value, since a bad batch is an expected
// outcome for the caller (the session turns it into an error reply).

std::variant<Batch, ParseError> Parser::parse(QStringView source, int maxDepth) {
    try {
        ParseCursor cursor(Lexer(source).all(), maxDepth);
        ParseStatements statements(cursor);
        return statements.batch();
    } catch (const ParseError &error) {
        return error;
    }
}

std::variant<ExprPtr, ParseError> Parser::parseExpression(QStringView source) {
    try {
        ParseCursor cursor(Lexer(source).all(), DefaultMaxDepth);
        ParseStatements statements(cursor);
        ExprPtr expression = statements.expressions().expression();
        if (!cursor.atEnd())
            cursor.fail();
        return expression;
    } catch (const ParseError &error) {
        return error;
    }
}

} // namespace tvk::tsql
