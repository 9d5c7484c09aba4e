/*
 * Parses T-SQL expressions by recursive descent, one method per precedence level: OR, AND, NOT, a
 * single comparison or predicate (BETWEEN, IN, LIKE, IS NULL), additive with the bitwise & | ^, a
 * leading sign, multiplicative, ~ and sign on a factor, then primaries. The left-associative
 * levels share leftChain, which loops and builds left-deep Binary nodes while charging each
 * operator to a chain guard. expression(), unary() and caseExpression() each open one nest level,
 * so deep parentheses, stacked signs or long chains stop with the nesting error. Subqueries go to
 * ParseQueries and names and data types to ParseNames; all share one cursor.
 */
#include "ParseExpressions.h"

#include "LexKeywords.h"
#include "ParseCursor.h"
#include "ParseDepthGuard.h"
#include "ParseNames.h"
#include "ParseQueries.h"

namespace tvk::tsql {

namespace {

template <typename Node> std::unique_ptr<Node> makeNode(const SourceLocation &location) {
    auto node = std::make_unique<Node>();
    node->location = location;
    return node;
}

// The node takes the left operand's location, so "a + b" points at a.
ExprPtr makeBinary(BinaryOp op, ExprPtr left, ExprPtr right) {
    auto node = makeNode<Binary>(left->location);
    node->op = op;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// These operator lookups return nullopt for any other token, which is what ends a leftChain loop.
std::optional<BinaryOp> orOperator(const Token &token) {
    return token.isKeyword(u"OR") ? std::optional(BinaryOp::Or) : std::nullopt;
}

std::optional<BinaryOp> andOperator(const Token &token) {
    return token.isKeyword(u"AND") ? std::optional(BinaryOp::And) : std::nullopt;
}

// & | ^ share the level of + and -, so "a + b & c" parses as (a + b) & c.
std::optional<BinaryOp> additiveOperator(const Token &token) {
    switch (token.kind) {
    case TokenKind::Plus:
        return BinaryOp::Add;
    case TokenKind::Minus:
        return BinaryOp::Subtract;
    case TokenKind::Ampersand:
        return BinaryOp::BitAnd;
    case TokenKind::Pipe:
        return BinaryOp::BitOr;
    case TokenKind::Caret:
        return BinaryOp::BitXor;
    default:
        return std::nullopt;
    }
}

std::optional<BinaryOp> multiplicativeOperator(const Token &token) {
    switch (token.kind) {
    case TokenKind::Star:
        return BinaryOp::Multiply;
    case TokenKind::Slash:
        return BinaryOp::Divide;
    case TokenKind::Percent:
        return BinaryOp::Modulo;
    default:
        return std::nullopt;
    }
}

// Only one comparison is read per predicate, so in "a = b = c" the second '=' is left for the
// caller.
std::optional<BinaryOp> comparisonOperator(const Token &token) {
    switch (token.kind) {
    case TokenKind::Equal:
        return BinaryOp::Equal;
    case TokenKind::NotEqual:
        return BinaryOp::NotEqual;
    case TokenKind::Less:
        return BinaryOp::Less;
    case TokenKind::LessEqual:
        return BinaryOp::LessEqual;
    case TokenKind::Greater:
        return BinaryOp::Greater;
    case TokenKind::GreaterEqual:
        return BinaryOp::GreaterEqual;
    case TokenKind::NotLess:
        return BinaryOp::NotLess;
    case TokenKind::NotGreater:
        return BinaryOp::NotGreater;
    default:
        return std::nullopt;
    }
}

std::optional<UnaryOp> signOperator(const Token &token) {
    switch (token.kind) {
    case TokenKind::Minus:
        return UnaryOp::Minus;
    case TokenKind::Plus:
        return UnaryOp::Plus;
    default:
        return std::nullopt;
    }
}

// Only reached through literal() after isLiteral, so the default case is the NULL keyword.
LiteralKind literalKindOf(TokenKind kind) {
    switch (kind) {
    case TokenKind::Integer:
        return LiteralKind::Integer;
    case TokenKind::Decimal:
        return LiteralKind::Decimal;
    case TokenKind::Float:
        return LiteralKind::Float;
    case TokenKind::String:
        return LiteralKind::String;
    case TokenKind::NString:
        return LiteralKind::NString;
    case TokenKind::Binary:
        return LiteralKind::Binary;
    default:
        return LiteralKind::Null;
    }
}

} // namespace

ParseExpressions::ParseExpressions(ParseCursor &cursor, ParseNames &names, ParseQueries &queries)
    : m_cursor(cursor)
    , m_names(names)
    , m_queries(queries) {}

// One level per full expression; each "(" reaches here again through parenthesized, so "((x))"
// counts at least two levels.
ExprPtr ParseExpressions::expression() {
    const auto depth = ParseDepthGuard::nest(m_cursor);
    return disjunction();
}

// For "a - b - c": left is a; the first '-' makes the chain length 1 and left (a - b); the second
// makes it 2 and left ((a - b) - c). The guard reports these extra levels outward when it ends.
ExprPtr ParseExpressions::leftChain(Rule operand, OperatorOf operatorOf) {
    auto depth = ParseDepthGuard::chain(m_cursor);
    ExprPtr left = (this->*operand)();
    while (const std::optional<BinaryOp> op = operatorOf(m_cursor.current())) {
        depth.deepenChain();
        m_cursor.take();
        ExprPtr right = (this->*operand)();
        left = makeBinary(*op, std::move(left), std::move(right));
    }
    return left;
}

ExprPtr ParseExpressions::disjunction() {
    return leftChain(&ParseExpressions::conjunction, orOperator);
}

ExprPtr ParseExpressions::conjunction() {
    return leftChain(&ParseExpressions::negation, andOperator);
}

// NOT NOT x recurses through unary, so each NOT opens a level and gets its own Unary node.
ExprPtr ParseExpressions::negation() {
    if (m_cursor.isKeyword(u"NOT"))
        return unary(UnaryOp::Not, &ParseExpressions::negation);
    return predicate();
}

ExprPtr ParseExpressions::predicate() {
    ExprPtr left = additive();
    // The right side is read at additive level, so in "a = b AND c" it is just b and AND is left
    // to conjunction.
    if (const std::optional<BinaryOp> op = comparisonOperator(m_cursor.current())) {
        m_cursor.take();
        // A quantifier right after the operator is refused before any subquery is parsed.
        for (QStringView quantifier : {u"ALL", u"ANY", u"SOME"}) {
            if (m_cursor.isKeyword(quantifier))
                m_cursor.failUnsupported(quantifier.toString() + QStringLiteral(" (subquery)"));
        }
        return makeBinary(*op, std::move(left), additive());
    }
    // NOT is taken here only when BETWEEN, IN or LIKE follows it; "a NOT = b" leaves NOT for the
    // caller.
    const bool negated = m_cursor.isKeyword(u"NOT") &&
                         (m_cursor.isKeyword(u"BETWEEN", 1) || m_cursor.isKeyword(u"IN", 1) ||
                          m_cursor.isKeyword(u"LIKE", 1));
    if (negated)
        m_cursor.take();
    if (m_cursor.isKeyword(u"BETWEEN"))
        return between(std::move(left), negated);
    if (m_cursor.isKeyword(u"IN"))
        return in(std::move(left), negated);
    if (m_cursor.isKeyword(u"LIKE"))
        return like(std::move(left), negated);
    // IS takes no negation prefix here; IS NOT is read inside isNull.
    if (m_cursor.isKeyword(u"IS"))
        return isNull(std::move(left));
    return left;
}

ExprPtr ParseExpressions::additive() {
    return leftChain(&ParseExpressions::signedTerm, additiveOperator);
}

// A sign in front of a term applies to the whole term: -a * b is -(a * b), as T-SQL ranks
// unary + and - below * / %.
ExprPtr ParseExpressions::signedTerm() {
    // "- -a" nests two Unary nodes, each opening a level through unary.
    if (const std::optional<UnaryOp> sign = signOperator(m_cursor.current()))
        return unary(*sign, &ParseExpressions::signedTerm);
    return term();
}

ExprPtr ParseExpressions::term() {
    return leftChain(&ParseExpressions::factor, multiplicativeOperator);
}

// ~ binds tightest. A sign after * / % (a * -1) can only apply to the next factor.
ExprPtr ParseExpressions::factor() {
    if (m_cursor.is(TokenKind::Tilde))
        return unary(UnaryOp::BitNot, &ParseExpressions::factor);
    if (const std::optional<UnaryOp> sign = signOperator(m_cursor.current()))
        return unary(*sign, &ParseExpressions::factor);
    return primary();
}

// The node takes the operator token's location, and the nest guard makes every stacked operator
// count, so 200 leading minus signs count 200 levels.
ExprPtr ParseExpressions::unary(UnaryOp op, Rule operand) {
    const auto depth = ParseDepthGuard::nest(m_cursor);
    auto node = makeNode<Unary>(m_cursor.take().location);
    node->op = op;
    node->operand = (this->*operand)();
    return node;
}

ExprPtr ParseExpressions::primary() {
    const Token &token = m_cursor.current();
    if (isLiteral(token))
        return literal();
    // Identifiers fall through to the keyword checks below; any other token kind fails with
    // "Expecting an expression".
    switch (token.kind) {
    case TokenKind::Variable:
        return variable();
    case TokenKind::SystemVariable: {
        auto node = makeNode<SystemVariable>(token.location);
        node->name = m_cursor.take().text.toString();
        return node;
    }
    case TokenKind::LeftParen:
        return parenthesized();
    case TokenKind::QuotedIdentifier:
    case TokenKind::Identifier:
        break;
    default:
        m_cursor.fail(QStringLiteral("an expression"));
    }
    if (token.isKeyword(u"EXISTS"))
        return exists();
    if (token.isKeyword(u"CASE"))
        return caseExpression();
    // CAST and CONVERT are read in their special form only when '(' follows; otherwise the word
    // goes on to the function-call and column checks.
    if (token.isKeyword(u"CAST") && m_cursor.is(TokenKind::LeftParen, 1))
        return cast();
    if (token.isKeyword(u"CONVERT") && m_cursor.is(TokenKind::LeftParen, 1))
        return convert();
    if (atFunctionCall())
        return functionCall();
    return columnRef();
}

// Static so ParseCommands can test EXEC arguments with it; the NULL keyword counts as a literal.
bool ParseExpressions::isLiteral(const Token &token) {
    switch (token.kind) {
    case TokenKind::Integer:
    case TokenKind::Decimal:
    case TokenKind::Float:
    case TokenKind::String:
    case TokenKind::NString:
    case TokenKind::Binary:
        return true;
    default:
        return token.isKeyword(u"NULL");
    }
}

ExprPtr ParseExpressions::literal() {
    if (!isLiteral(m_cursor.current()))
        m_cursor.fail(QStringLiteral("a constant"));
    const Token &token = m_cursor.take();
    auto node = makeNode<Literal>(token.location);
    node->literalKind = literalKindOf(token.kind);
    // A NULL literal keeps no text; every other kind keeps value(), with quotes removed and
    // doubled quotes undone.
    if (node->literalKind != LiteralKind::Null)
        node->text = token.value();
    return node;
}

ExprPtr ParseExpressions::variable() {
    const Token &token = m_cursor.expect(TokenKind::Variable, "a variable");
    auto node = makeNode<Variable>(token.location);
    node->name = token.text.toString();
    return node;
}

// ( expression ) or a scalar subquery ( SELECT ... ). The parentheses leave no node behind:
// the tree's shape keeps the grouping, and the printer puts them back where it needs them.
ExprPtr ParseExpressions::parenthesized() {
    // "(SELECT" makes a Subquery located at the '(', and ParseQueries reads the parentheses
    // itself.
    if (m_cursor.isKeyword(u"SELECT", 1)) {
        auto node = makeNode<Subquery>(m_cursor.current().location);
        node->query = m_queries.parenthesizedSelect();
        return node;
    }
    m_cursor.expect(TokenKind::LeftParen, "'('");
    ExprPtr inner = expression();
    m_cursor.expect(TokenKind::RightParen, "')'");
    return inner;
}

// At least one item is required: "()" fails at the first expression.
ExprList ParseExpressions::parenthesizedList() {
    ExprList items;
    m_cursor.expect(TokenKind::LeftParen, "'('");
    do {
        items.push_back(expression());
    } while (m_cursor.accept(TokenKind::Comma));
    m_cursor.expect(TokenKind::RightParen, "')'");
    return items;
}

ExprPtr ParseExpressions::between(ExprPtr operand, bool negated) {
    auto node = makeNode<Between>(operand->location);
    m_cursor.expectKeyword(u"BETWEEN");
    node->operand = std::move(operand);
    node->negated = negated;
    // Both bounds are read at additive level so the AND here is the separator: "x BETWEEN 1 AND 5
    // AND y" gives Between(x, 1, 5) AND y.
    node->low = additive();
    m_cursor.expectKeyword(u"AND");
    node->high = additive();
    return node;
}

ExprPtr ParseExpressions::in(ExprPtr operand, bool negated) {
    const SourceLocation location = operand->location;
    m_cursor.expectKeyword(u"IN");
    // "IN (SELECT" makes an InSubquery; any other "IN (" is a list of expressions.
    if (m_cursor.is(TokenKind::LeftParen) && m_cursor.isKeyword(u"SELECT", 1)) {
        auto node = makeNode<InSubquery>(location);
        node->operand = std::move(operand);
        node->negated = negated;
        node->query = m_queries.parenthesizedSelect();
        return node;
    }
    auto node = makeNode<InList>(location);
    node->operand = std::move(operand);
    node->negated = negated;
    node->items = parenthesizedList();
    return node;
}

ExprPtr ParseExpressions::like(ExprPtr operand, bool negated) {
    auto node = makeNode<Like>(operand->location);
    m_cursor.expectKeyword(u"LIKE");
    node->operand = std::move(operand);
    node->negated = negated;
    node->pattern = additive();
    // ESCAPE is optional; without it escape stays empty.
    if (m_cursor.acceptKeyword(u"ESCAPE"))
        node->escape = additive();
    return node;
}

ExprPtr ParseExpressions::isNull(ExprPtr operand) {
    auto node = makeNode<IsNull>(operand->location);
    m_cursor.expectKeyword(u"IS");
    node->operand = std::move(operand);
    // "IS NOT NULL" sets negated; anything but NULL after IS or IS NOT is a syntax error.
    node->negated = m_cursor.acceptKeyword(u"NOT");
    m_cursor.expectKeyword(u"NULL");
    return node;
}

ExprPtr ParseExpressions::exists() {
    auto node = makeNode<Exists>(m_cursor.take().location);
    // EXISTS must be followed by a parenthesized SELECT, which ParseQueries reads.
    node->query = m_queries.parenthesizedSelect();
    return node;
}

// CASE [operand] WHEN ... THEN ... [WHEN ...] [ELSE ...] END
ExprPtr ParseExpressions::caseExpression() {
    const auto depth = ParseDepthGuard::nest(m_cursor);
    auto node = makeNode<Case>(m_cursor.take().location);
    // Without WHEN right after CASE an operand is read first (simple CASE); a searched CASE has
    // none.
    if (!m_cursor.isKeyword(u"WHEN"))
        node->operand = expression();
    // At least one WHEN is required, so "CASE x END" fails with "Expecting WHEN".
    if (!m_cursor.isKeyword(u"WHEN"))
        m_cursor.fail(QStringLiteral("WHEN"));
    while (m_cursor.acceptKeyword(u"WHEN")) {
        CaseWhen branch;
        branch.when = expression();
        m_cursor.expectKeyword(u"THEN");
        branch.then = expression();
        node->whens.push_back(std::move(branch));
    }
    if (m_cursor.acceptKeyword(u"ELSE"))
        node->elseResult = expression();
    m_cursor.expectKeyword(u"END");
    return node;
}

// CAST(expression AS type)
ExprPtr ParseExpressions::cast() {
    auto node = makeNode<Cast>(m_cursor.take().location);
    m_cursor.expect(TokenKind::LeftParen, "'('");
    node->operand = expression();
    m_cursor.expectKeyword(u"AS");
    node->type = m_names.dataType();
    m_cursor.expect(TokenKind::RightParen, "')'");
    return node;
}

// CONVERT(type, expression [, style])
ExprPtr ParseExpressions::convert() {
    // Builds the same Cast node as CAST, marked convertSyntax; the style is optional.
    auto node = makeNode<Cast>(m_cursor.take().location);
    node->convertSyntax = true;
    m_cursor.expect(TokenKind::LeftParen, "'('");
    node->type = m_names.dataType();
    m_cursor.expect(TokenKind::Comma, "','");
    node->operand = expression();
    if (m_cursor.accept(TokenKind::Comma))
        node->style = expression();
    m_cursor.expect(TokenKind::RightParen, "')'");
    return node;
}

bool ParseExpressions::atFunctionCall() const {
    const Token &name = m_cursor.current();
    // Besides names accepted by ParseNames::isName, reserved words passed by isKeywordFunctionName
    // may be called; either way '(' must follow.
    const bool callable = ParseNames::isName(name) ||
                          (name.kind == TokenKind::Identifier && isKeywordFunctionName(name.text));
    return callable && m_cursor.is(TokenKind::LeftParen, 1);
}

// name(), name(*), name([DISTINCT | ALL] expression, ...)
ExprPtr ParseExpressions::functionCall() {
    const Token &name = m_cursor.take();
    auto node = makeNode<FunctionCall>(name.location);
    // value() strips brackets, so [f](1) is named f.
    node->name = name.value();
    m_cursor.expect(TokenKind::LeftParen, "'('");
    // "COUNT(*)" gives one Star argument; "*" only counts when ')' follows at once, and "f()"
    // gives zero arguments.
    if (m_cursor.is(TokenKind::Star) && m_cursor.is(TokenKind::RightParen, 1)) {
        node->args.push_back(makeNode<Star>(m_cursor.take().location));
    } else if (!m_cursor.is(TokenKind::RightParen)) {
        // ALL is what an aggregate does anyway, so it leaves no trace in the tree.
        node->distinct = m_cursor.acceptKeyword(u"DISTINCT");
        if (!node->distinct)
            m_cursor.acceptKeyword(u"ALL");
        do {
            node->args.push_back(expression());
        } while (m_cursor.accept(TokenKind::Comma));
    }
    m_cursor.expect(TokenKind::RightParen, "')'");
    // A window clause after the call is refused.
    if (m_cursor.isKeyword(u"OVER"))
        m_cursor.failUnsupported(QStringLiteral("OVER"));
    return node;
}

// cardno, u.cardno, dbo.userinfo.cardno, [money]
ExprPtr ParseExpressions::columnRef() {
    auto node = makeNode<ColumnRef>(m_cursor.current().location);
    // The first part fails as "an expression" because primary reaches here with the expression's
    // first token.
    node->parts << m_names.name("an expression");
    // At most four parts are read: in "a.b.c.d.e" the fifth dot is left for the caller.
    while (m_cursor.is(TokenKind::Dot) && node->parts.size() < 4) {
        m_cursor.take();
        node->parts << m_names.name("a column name");
    }
    return node;
}

} // namespace tvk::tsql
