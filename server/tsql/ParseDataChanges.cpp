/*
 * Parses INSERT, UPDATE and DELETE into statement nodes, reading names through ParseNames and
 * handing SELECTs, table sources and expressions to ParseQueries and the ParseExpressions it
 * exposes, all on one shared cursor. Each method takes the leading keyword for the node's
 * location, refuses TOP before reading anything else, then reads its clauses in a fixed order.
 * Clauses that are recognized but not handled (OUTPUT, INSERT ... EXECUTE, a second FROM in
 * DELETE) raise unsupported errors instead of syntax errors.
 */
#include "ParseDataChanges.h"

#include "ParseCursor.h"
#include "ParseNames.h"
#include "ParseQueries.h"

namespace tvk::tsql {

ParseDataChanges::ParseDataChanges(ParseCursor &cursor, ParseNames &names, ParseQueries &queries)
    : m_cursor(cursor)
    , m_names(names)
    , m_queries(queries) {}

StatementPtr ParseDataChanges::insert() {
    auto node = std::make_unique<InsertStatement>();
    node->location = m_cursor.take().location;
    refuseTop("INSERT TOP");
    // INTO is optional: "INSERT t VALUES (1)" and "INSERT INTO t VALUES (1)" give the same node.
    m_cursor.acceptKeyword(u"INTO");
    node->table = m_names.objectName();
    // "(" starts the column list unless it opens a parenthesized SELECT.
    if (m_cursor.is(TokenKind::LeftParen) && !m_cursor.isKeyword(u"SELECT", 1))
        node->columns = columnList();
    // Each row is its own parenthesized list: "VALUES (1,'a'), (2,'b')" gives two entries in
    // values.
    if (m_cursor.acceptKeyword(u"VALUES")) {
        do {
            node->values.push_back(m_queries.expressions().parenthesizedList());
        } while (m_cursor.accept(TokenKind::Comma));
    } else if (m_cursor.isKeyword(u"SELECT")) {
        node->select = m_queries.select();
    } else if (m_cursor.is(TokenKind::LeftParen)) {
        node->select = m_queries.parenthesizedSelect();
    } else if (m_cursor.acceptKeyword(u"DEFAULT")) {
        m_cursor.expectKeyword(u"VALUES");
        node->defaultValues = true;
    } else if (m_cursor.isKeyword(u"EXEC") || m_cursor.isKeyword(u"EXECUTE")) {
        m_cursor.failUnsupported(QStringLiteral("INSERT ... EXECUTE"));
    } else if (m_cursor.isKeyword(u"OUTPUT")) {
        m_cursor.failUnsupported(QStringLiteral("OUTPUT clause"));
    } else {
        // No known source follows the table, so the syntax error lists the three accepted forms.
        m_cursor.fail(QStringLiteral("VALUES, SELECT or DEFAULT VALUES"));
    }
    return node;
}

QStringList ParseDataChanges::columnList() {
    QStringList columns;
    // At least one name is required: "()" fails at the first name with "Expecting a column name".
    m_cursor.expect(TokenKind::LeftParen, "'('");
    do {
        columns << m_names.name("a column name");
    } while (m_cursor.accept(TokenKind::Comma));
    m_cursor.expect(TokenKind::RightParen, "')'");
    return columns;
}

StatementPtr ParseDataChanges::update() {
    auto node = std::make_unique<UpdateStatement>();
    node->location = m_cursor.take().location;
    refuseTop("UPDATE TOP");
    node->table = m_names.objectName();
    m_cursor.expectKeyword(u"SET");
    do {
        node->assignments.push_back(assignment());
    } while (m_cursor.accept(TokenKind::Comma));
    // OUTPUT is checked after the SET list, which is where it would appear in UPDATE.
    if (m_cursor.isKeyword(u"OUTPUT"))
        m_cursor.failUnsupported(QStringLiteral("OUTPUT clause"));
    // FROM and WHERE are both optional and read in this order only; a WHERE before FROM leaves
    // FROM for the caller.
    if (m_cursor.acceptKeyword(u"FROM"))
        node->from = m_queries.tableSources();
    if (m_cursor.acceptKeyword(u"WHERE"))
        node->where = m_queries.expressions().expression();
    return node;
}

// column = expression; the column may be qualified (u.cardno), only its last part is kept.
Assignment ParseDataChanges::assignment() {
    if (m_cursor.is(TokenKind::Variable))
        m_cursor.failUnsupported(QStringLiteral("UPDATE ... SET @variable"));
    Assignment assignment;
    assignment.column = m_names.name("a column name");
    // Only the last part is kept: "u.cardno = 1" and "dbo.u.cardno = 1" both assign column cardno.
    while (m_cursor.accept(TokenKind::Dot))
        assignment.column = m_names.name("a column name");
    m_cursor.expect(TokenKind::Equal, "'='");
    assignment.value = m_queries.expressions().expression();
    return assignment;
}

StatementPtr ParseDataChanges::remove() {
    auto node = std::make_unique<DeleteStatement>();
    node->location = m_cursor.take().location;
    refuseTop("DELETE TOP");
    // FROM is optional, so "DELETE t" and "DELETE FROM t" match; a second FROM after the table is
    // refused as a whole.
    m_cursor.acceptKeyword(u"FROM");
    node->table = m_names.objectName();
    if (m_cursor.isKeyword(u"FROM"))
        m_cursor.failUnsupported(QStringLiteral("DELETE ... FROM ... FROM"));
    if (m_cursor.isKeyword(u"OUTPUT"))
        m_cursor.failUnsupported(QStringLiteral("OUTPUT clause"));
    if (m_cursor.acceptKeyword(u"WHERE"))
        node->where = m_queries.expressions().expression();
    return node;
}

// Called right after the statement keyword is taken, so the current token is the one that would be
// TOP.
void ParseDataChanges::refuseTop(const char *statement) const {
    if (m_cursor.isKeyword(u"TOP"))
        m_cursor.failUnsupported(QString::fromUtf8(statement));
}

} // namespace tvk::tsql
