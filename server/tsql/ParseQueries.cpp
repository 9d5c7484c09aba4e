/*
 * Builds SelectStatement and table-source nodes from the shared cursor. It owns the
 * ParseExpressions instance and hands it a reference back to itself, and the clause parsers call
 * into that instance. select reads its clauses in one fixed order, each only when its keyword
 * appears. Constructs SQL Server has but this parser does not take (SELECT INTO, APPLY, table
 * hints, set operators and more) are named through failUnsupported as soon as they are seen,
 * instead of causing a later syntax error.
 */
#include "ParseQueries.h"

#include "ParseCursor.h"
#include "ParseDepthGuard.h"
#include "ParseNames.h"

namespace tvk::tsql {

namespace {

// Every node gets the location of the token it starts at, read before that token is consumed.
template <typename Node> std::unique_ptr<Node> makeNode(const SourceLocation &location) {
    auto node = std::make_unique<Node>();
    node->location = location;
    return node;
}

bool isString(const Token &token) {
    return token.kind == TokenKind::String || token.kind == TokenKind::NString;
}

} // namespace

ParseQueries::ParseQueries(ParseCursor &cursor, ParseNames &names)
    : m_cursor(cursor)
    , m_names(names)
    , m_expressions(cursor, names, *this) {}

std::unique_ptr<SelectStatement> ParseQueries::select() {
    // Held for the whole call, since select is reached again through subqueries and derived
    // tables.
    const auto depth = ParseDepthGuard::nest(m_cursor);
    auto node = makeNode<SelectStatement>(m_cursor.current().location);
    m_cursor.expectKeyword(u"SELECT");
    node->distinct = m_cursor.acceptKeyword(u"DISTINCT");
    // ALL is the default, so it is consumed and not recorded.
    if (!node->distinct)
        m_cursor.acceptKeyword(u"ALL");
    if (m_cursor.isKeyword(u"TOP"))
        node->top = top();
    do {
        node->items.push_back(selectItem());
    } while (m_cursor.accept(TokenKind::Comma));
    if (m_cursor.isKeyword(u"INTO"))
        m_cursor.failUnsupported(QStringLiteral("SELECT INTO"));
    if (m_cursor.acceptKeyword(u"FROM"))
        node->from = tableSources();
    if (m_cursor.acceptKeyword(u"WHERE"))
        node->where = m_expressions.expression();
    if (m_cursor.acceptKeyword(u"GROUP")) {
        m_cursor.expectKeyword(u"BY");
        if (m_cursor.isKeyword(u"ALL"))
            m_cursor.failUnsupported(QStringLiteral("GROUP BY ALL"));
        do {
            node->groupBy.push_back(m_expressions.expression());
        } while (m_cursor.accept(TokenKind::Comma));
    }
    if (m_cursor.acceptKeyword(u"HAVING"))
        node->having = m_expressions.expression();
    if (m_cursor.acceptKeyword(u"ORDER")) {
        m_cursor.expectKeyword(u"BY");
        node->orderBy = orderBy();
    }
    // Runs after the last clause, so a UNION or OFFSET that follows is named instead of being left
    // for the next statement to reject.
    refuseWhatFollowsAQuery();
    return node;
}

std::unique_ptr<SelectStatement> ParseQueries::parenthesizedSelect() {
    m_cursor.expect(TokenKind::LeftParen, "'('");
    std::unique_ptr<SelectStatement> query = select();
    m_cursor.expect(TokenKind::RightParen, "')'");
    return query;
}

// TOP n or TOP (expression). Without parentheses only a number may follow, or
// "TOP 5 * FROM" would read as a multiplication.
ExprPtr ParseQueries::top() {
    m_cursor.expectKeyword(u"TOP");
    ExprPtr count;
    if (m_cursor.accept(TokenKind::LeftParen)) {
        count = m_expressions.expression();
        m_cursor.expect(TokenKind::RightParen, "')'");
    } else if (m_cursor.is(TokenKind::Integer)) {
        // Only an Integer token is read, as a literal. In "TOP 5 * FROM t", 5 is the count and *
        // becomes the first select item.
        count = m_expressions.literal();
    } else {
        m_cursor.fail(QStringLiteral("a number or '('"));
    }
    if (m_cursor.isKeyword(u"PERCENT"))
        m_cursor.failUnsupported(QStringLiteral("TOP ... PERCENT"));
    // Two tokens are checked, so only WITH followed by TIES is refused here.
    if (m_cursor.isKeyword(u"WITH") && m_cursor.isKeyword(u"TIES", 1))
        m_cursor.failUnsupported(QStringLiteral("TOP ... WITH TIES"));
    return count;
}

// *, t.*, expression [[AS] alias], alias = expression
SelectItem ParseQueries::selectItem() {
    SelectItem item;
    const Token &first = m_cursor.current();
    if (first.kind == TokenKind::Star) {
        item.expr = makeNode<Star>(m_cursor.take().location);
        return item;
    }
    if (atQualifiedStar()) {
        item.expr = qualifiedStar();
        return item;
    }
    if (first.kind == TokenKind::Variable && m_cursor.is(TokenKind::Equal, 1))
        m_cursor.failUnsupported(QStringLiteral("SELECT @variable = expression"));
    // A name or string followed by '=' is the alias = expression form, so "total = a + b" and
    // "'Total' = a" both give an alias. The token and the '=' are consumed before the expression.
    if ((ParseNames::isName(first) || isString(first)) && m_cursor.is(TokenKind::Equal, 1)) {
        item.alias = m_cursor.take().value();
        m_cursor.take(); // =
        item.expr = m_expressions.expression();
        return item;
    }
    item.expr = m_expressions.expression();
    // true lets a string serve as the alias, as in SELECT a 'x'.
    item.alias = m_names.optionalAlias(true);
    return item;
}

bool ParseQueries::atQualifiedStar() const {
    // Looks at up to four name-dot pairs. For t.* the star is at offset 2; for dbo.t.* the first
    // pass fails at offset 2 and the second finds it at 4. For t.col the second pass sees no dot
    // after col and returns false.
    for (int ahead = 0; ahead < 8; ahead += 2) {
        if (!m_names.atName(ahead) || !m_cursor.is(TokenKind::Dot, ahead + 1))
            return false;
        if (m_cursor.is(TokenKind::Star, ahead + 2))
            return true;
    }
    return false;
}

ExprPtr ParseQueries::qualifiedStar() {
    auto star = makeNode<Star>(m_cursor.current().location);
    // Relies on atQualifiedStar having seen the star, so the loop ends at it; each name is stored
    // as a qualifier part.
    while (!m_cursor.is(TokenKind::Star)) {
        star->qualifier << m_names.name();
        m_cursor.expect(TokenKind::Dot, "'.'");
    }
    m_cursor.take();
    return star;
}

std::vector<OrderItem> ParseQueries::orderBy() {
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = m_expressions.expression();
        // DESC sets the flag. ASC is consumed and leaves it false.
        item.descending = m_cursor.acceptKeyword(u"DESC");
        if (!item.descending)
            m_cursor.acceptKeyword(u"ASC");
        items.push_back(std::move(item));
    } while (m_cursor.accept(TokenKind::Comma));
    return items;
}

// Clauses that SQL Server allows after a query but this server does not run: name them
// instead of reporting a syntax error.
void ParseQueries::refuseWhatFollowsAQuery() const {
    for (QStringView clause :
         {u"UNION", u"EXCEPT", u"INTERSECT", u"OPTION", u"COMPUTE", u"OFFSET"}) {
        if (m_cursor.isKeyword(clause))
            m_cursor.failUnsupported(clause.toString().toUpper());
    }
    // The following word is only named, not checked: FOR XML is reported as FOR XML.
    if (m_cursor.isKeyword(u"FOR"))
        m_cursor.failUnsupported(QStringLiteral("FOR ") +
                                 m_cursor.peek(1).text.toString().toUpper());
}

std::vector<TableRefPtr> ParseQueries::tableSources() {
    std::vector<TableRefPtr> sources;
    do {
        sources.push_back(tableSource());
    } while (m_cursor.accept(TokenKind::Comma));
    return sources;
}

// A source and the joins that follow it, left-deep: a JOIN b ON .. JOIN c ON ..
// is (a JOIN b) JOIN c.
TableRefPtr ParseQueries::tableSource() {
    // A left-deep tree grows deeper with each join without recursing, so deepenChain is called
    // once per join.
    auto depth = ParseDepthGuard::chain(m_cursor);
    TableRefPtr left = singleSource();
    while (const std::optional<JoinType> type = joinType()) {
        depth.deepenChain();
        // The join takes its left side's location, so it points at the first table of the chain.
        auto join = makeNode<JoinRef>(left->location);
        join->type = *type;
        join->left = std::move(left);
        join->right = singleSource();
        // CROSS JOIN has no ON; every other join type requires it.
        if (*type != JoinType::Cross) {
            m_cursor.expectKeyword(u"ON");
            join->on = m_expressions.expression();
        }
        left = std::move(join);
    }
    return left;
}

// A table [[AS] alias], a derived table (SELECT ...) [AS] alias, or a parenthesized join.
TableRefPtr ParseQueries::singleSource() {
    const SourceLocation location = m_cursor.current().location;
    if (m_cursor.is(TokenKind::LeftParen)) {
        // '(' followed by SELECT is a derived table. Any other '(' is a parenthesized join such as
        // (a JOIN b ON ...).
        if (m_cursor.isKeyword(u"SELECT", 1)) {
            auto derived = makeNode<DerivedTable>(location);
            derived->query = parenthesizedSelect();
            derived->alias = m_names.optionalAlias(false);
            if (derived->alias.isEmpty())
                m_cursor.fail(QStringLiteral("an alias for the derived table"));
            return derived;
        }
        // tableSource is entered again inside the parentheses, so nesting depth is counted.
        const auto depth = ParseDepthGuard::nest(m_cursor);
        m_cursor.take();
        TableRefPtr inner = tableSource();
        m_cursor.expect(TokenKind::RightParen, "')'");
        // The parentheses add no node of their own. An alias after the ')' is not read here.
        return inner;
    }
    auto table = makeNode<NamedTable>(location);
    table->name = m_names.objectName();
    // A '(' right after a table name means a function call in FROM.
    if (m_cursor.is(TokenKind::LeftParen))
        m_cursor.failUnsupported(QStringLiteral("table-valued functions"));
    table->alias = m_names.optionalAlias(false);
    if (m_cursor.isKeyword(u"WITH") && m_cursor.is(TokenKind::LeftParen, 1))
        m_cursor.failUnsupported(QStringLiteral("WITH (table hints)"));
    return table;
}

// Consumes the words of a join, if one follows: [INNER] JOIN, LEFT|RIGHT|FULL [OUTER] JOIN,
// CROSS JOIN.
std::optional<JoinType> ParseQueries::joinType() {
    // Each match consumes its words, and the caller's loop ends on nullopt. LEFT, RIGHT and FULL
    // are taken only when JOIN or OUTER is the next token; otherwise nothing is consumed.
    if (m_cursor.acceptKeyword(u"JOIN"))
        return JoinType::Inner;
    if (m_cursor.acceptKeyword(u"INNER")) {
        m_cursor.expectKeyword(u"JOIN");
        return JoinType::Inner;
    }
    const std::pair<QStringView, JoinType> outerJoins[] = {
        {u"LEFT", JoinType::Left}, {u"RIGHT", JoinType::Right}, {u"FULL", JoinType::Full}};
    for (const auto &[word, type] : outerJoins) {
        if (m_cursor.isKeyword(word) &&
            (m_cursor.isKeyword(u"JOIN", 1) || m_cursor.isKeyword(u"OUTER", 1))) {
            m_cursor.take();
            m_cursor.acceptKeyword(u"OUTER");
            m_cursor.expectKeyword(u"JOIN");
            return type;
        }
    }
    // Checked before CROSS JOIN, so CROSS APPLY is reported as unsupported instead of failing with
    // "expected JOIN".
    if ((m_cursor.isKeyword(u"CROSS") || m_cursor.isKeyword(u"OUTER")) &&
        m_cursor.isKeyword(u"APPLY", 1))
        m_cursor.failUnsupported(m_cursor.current().text.toString().toUpper() +
                                 QStringLiteral(" APPLY"));
    if (m_cursor.acceptKeyword(u"CROSS")) {
        m_cursor.expectKeyword(u"JOIN");
        return JoinType::Cross;
    }
    return std::nullopt;
}

} // namespace tvk::tsql
