#pragma once

#include "Ast.h"

#include <optional>

namespace tvk::tsql {

class ParseCursor;
class ParseNames;
class ParseQueries;
struct Token;

// Expressions, one function per level of T-SQL's operator precedence, loosest first:
// OR; AND; NOT; comparisons and the predicates BETWEEN, IN, LIKE, IS NULL; binary + - & ^ |;
// unary + -; * / %; ~; then the primaries (literals, names, calls, CASE, CAST, subqueries).
class ParseExpressions {
public:
    ParseExpressions(ParseCursor &cursor, ParseNames &names, ParseQueries &queries);

    ExprPtr expression();
    // An operand of a comparison: no comparison, predicate, NOT, AND or OR at its top.
    // The bounds of BETWEEN are these, so that its AND is not taken for a conjunction.
    ExprPtr additive();
    // ( expression, ... ) of VALUES and IN.
    ExprList parenthesizedList();

    static bool isLiteral(const Token &token);
    // The current token as a Literal (a number, a string, 0x.., NULL).
    ExprPtr literal();

private:
    using Rule = ExprPtr (ParseExpressions::*)();
    using OperatorOf = std::optional<BinaryOp> (*)(const Token &);
    ExprPtr leftChain(Rule operand, OperatorOf operatorOf);

    ExprPtr disjunction();
    ExprPtr conjunction();
    ExprPtr negation();
    ExprPtr predicate();
    ExprPtr signedTerm();
    ExprPtr term();
    ExprPtr factor();
    ExprPtr primary();

    ExprPtr between(ExprPtr operand, bool negated);
    ExprPtr in(ExprPtr operand, bool negated);
    ExprPtr like(ExprPtr operand, bool negated);
    ExprPtr isNull(ExprPtr operand);
    ExprPtr unary(UnaryOp op, Rule operand);

    ExprPtr parenthesized();
    ExprPtr exists();
    ExprPtr caseExpression();
    ExprPtr cast();
    ExprPtr convert();
    ExprPtr functionCall();
    ExprPtr columnRef();
    ExprPtr variable();
    bool atFunctionCall() const;

    ParseCursor &m_cursor;
    ParseNames &m_names;
    ParseQueries &m_queries;
};

} // namespace tvk::tsql
