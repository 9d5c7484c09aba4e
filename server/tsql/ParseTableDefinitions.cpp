/*
 * Parses CREATE TABLE and DROP TABLE, using the cursor, names and expressions it shares with the
 * other parsers. createTable reads the table name and then a parenthesized list. Each entry is a
 * table constraint when it starts with CONSTRAINT, PRIMARY or UNIQUE, and a column otherwise. A
 * column is a name, a type, then attributes read one at a time until none matches. Forms SQL
 * Server allows but this parser does not take are named through failUnsupported, mainly by
 * refuseOtherThanTable and refuseConstraint.
 */
#include "ParseTableDefinitions.h"

#include "ParseCursor.h"
#include "ParseExpressions.h"
#include "ParseNames.h"

#include <algorithm>

namespace tvk::tsql {

ParseTableDefinitions::ParseTableDefinitions(ParseCursor &cursor, ParseNames &names,
                                             ParseExpressions &expressions)
    : m_cursor(cursor)
    , m_names(names)
    , m_expressions(expressions) {}

StatementPtr ParseTableDefinitions::createTable() {
    auto node = std::make_unique<CreateTableStatement>();
    // Consumes CREATE for its location. refuseOtherThanTable returns only when TABLE is next.
    node->location = m_cursor.take().location;
    refuseOtherThanTable("CREATE");
    m_cursor.take(); // TABLE
    node->table = m_names.objectName();
    m_cursor.expect(TokenKind::LeftParen, "'('");
    columnOrConstraint(*node);
    // SQL Server accepts a comma before the closing parenthesis, and so do we.
    while (m_cursor.accept(TokenKind::Comma) && !m_cursor.is(TokenKind::RightParen))
        columnOrConstraint(*node);
    m_cursor.expect(TokenKind::RightParen, "',' or ')'");
    if (m_cursor.acceptKeyword(u"ON"))
        node->onFileGroup = fileGroup();
    if (m_cursor.isKeyword(u"TEXTIMAGE_ON"))
        m_cursor.failUnsupported(QStringLiteral("TEXTIMAGE_ON"));
    return node;
}

StatementPtr ParseTableDefinitions::dropTable() {
    auto node = std::make_unique<DropTableStatement>();
    node->location = m_cursor.take().location;
    refuseOtherThanTable("DROP");
    m_cursor.take(); // TABLE
    // Only the IF is looked at, so IF EXISTS is refused before any name is read.
    if (m_cursor.isKeyword(u"IF"))
        m_cursor.failUnsupported(QStringLiteral("DROP TABLE IF EXISTS"));
    // DROP TABLE a, b gives two names.
    do {
        node->tables.push_back(m_names.objectName());
    } while (m_cursor.accept(TokenKind::Comma));
    return node;
}

void ParseTableDefinitions::refuseOtherThanTable(const char *verb) const {
    if (m_cursor.isKeyword(u"TABLE"))
        return;
    // A token that is not an Identifier, such as '(', is a syntax error expecting TABLE.
    if (!m_cursor.is(TokenKind::Identifier))
        m_cursor.fail(QStringLiteral("TABLE"));
    // CREATE UNIQUE, CLUSTERED or NONCLUSTERED is reported as CREATE INDEX. Any other word is
    // named as written, so CREATE VIEW is reported as CREATE VIEW.
    const bool index = m_cursor.isKeyword(u"UNIQUE") || m_cursor.isKeyword(u"CLUSTERED") ||
                       m_cursor.isKeyword(u"NONCLUSTERED");
    const QString object =
        index ? QStringLiteral("INDEX") : m_cursor.current().text.toString().toUpper();
    m_cursor.failUnsupported(QString::fromUtf8(verb) + u' ' + object);
}

void ParseTableDefinitions::columnOrConstraint(CreateTableStatement &table) {
    if (m_cursor.isKeyword(u"CONSTRAINT") || m_cursor.isKeyword(u"PRIMARY") ||
        m_cursor.isKeyword(u"UNIQUE")) {
        table.constraints.push_back(tableConstraint());
        return;
    }
    // CHECK, FOREIGN and the other listed words are named as unsupported. Anything else that is
    // not a name fails in column() with "a column name".
    if (!m_names.atName())
        refuseConstraint(); // CHECK (...), FOREIGN KEY ... where a column would start
    table.columns.push_back(column());
}

// [name] [type] (n) [COLLATE x] [NULL | NOT NULL] [IDENTITY[(first value, increment)]]
// [[CONSTRAINT name] DEFAULT expression] [[CONSTRAINT name] PRIMARY KEY | UNIQUE ...]
// with the attributes in any order.
ColumnDefinition ParseTableDefinitions::column() {
    ColumnDefinition column;
    column.name = m_names.name("a column name");
    // AS right after the column name starts a computed column.
    if (m_cursor.isKeyword(u"AS"))
        m_cursor.failUnsupported(QStringLiteral("computed columns"));
    column.type = m_names.dataType();
    while (columnAttribute(column)) {
    }
    return column;
}

// Returns true after taking one attribute, so the caller's loop reads them in any order. A
// repeated attribute overwrites the earlier one: NULL NOT NULL leaves nullable false.
bool ParseTableDefinitions::columnAttribute(ColumnDefinition &column) {
    if (m_cursor.acceptKeyword(u"COLLATE")) {
        // Only a bare Identifier token is accepted, and its raw text is kept.
        if (!m_cursor.is(TokenKind::Identifier))
            m_cursor.fail(QStringLiteral("a collation name"));
        column.collation = m_cursor.take().text.toString();
    } else if (m_cursor.acceptKeyword(u"NULL")) {
        column.nullable = true;
    } else if (m_cursor.isKeyword(u"NOT") && m_cursor.isKeyword(u"NULL", 1)) {
        m_cursor.take();
        m_cursor.take();
        column.nullable = false;
    } else if (m_cursor.acceptKeyword(u"IDENTITY")) {
        column.identity = true;
        // When there are parentheses, both values are required and may be signed, as in
        // IDENTITY(-1, -1). Without them only the flag is set.
        if (m_cursor.accept(TokenKind::LeftParen)) {
            column.identityStart = m_names.signedInteger();
            m_cursor.expect(TokenKind::Comma, "','");
            column.identityIncrement = m_names.signedInteger();
            m_cursor.expect(TokenKind::RightParen, "')'");
        }
    } else if (m_cursor.acceptKeyword(u"CONSTRAINT")) {
        namedColumnConstraint(column);
    } else if (m_cursor.acceptKeyword(u"DEFAULT")) {
        column.defaultValue = m_expressions.expression();
    } else if (m_cursor.isKeyword(u"PRIMARY") || m_cursor.isKeyword(u"UNIQUE")) {
        // An empty constraint name marks an unnamed key.
        inlineKey(column, QString());
    } else {
        // Unsupported words are named. Any other token, usually ',' or ')', ends the column and is
        // left for createTable.
        refuseConstraint();
        return false;
    }
    return true;
}

void ParseTableDefinitions::namedColumnConstraint(ColumnDefinition &column) {
    const QString name = m_names.name("a constraint name");
    if (m_cursor.acceptKeyword(u"DEFAULT")) {
        column.defaultConstraintName = name;
        column.defaultValue = m_expressions.expression();
    } else if (m_cursor.isKeyword(u"PRIMARY") || m_cursor.isKeyword(u"UNIQUE")) {
        inlineKey(column, name);
    } else {
        // When refuseConstraint matches nothing, the error lists what may follow a constraint
        // name.
        refuseConstraint();
        m_cursor.fail(QStringLiteral("DEFAULT, PRIMARY KEY or UNIQUE"));
    }
}

void ParseTableDefinitions::inlineKey(ColumnDefinition &column, const QString &constraintName) {
    if (m_cursor.acceptKeyword(u"PRIMARY")) {
        m_cursor.expectKeyword(u"KEY");
        column.primaryKey = true;
    } else {
        // The caller has already seen PRIMARY or UNIQUE, so UNIQUE is expected here.
        m_cursor.expectKeyword(u"UNIQUE");
        column.unique = true;
    }
    column.keyConstraintName = constraintName;
    column.clustered = clustering();
}

// [CONSTRAINT name] PRIMARY KEY | UNIQUE [CLUSTERED | NONCLUSTERED] (column [ASC | DESC], ...)
// [ON filegroup]
TableConstraint ParseTableDefinitions::tableConstraint() {
    TableConstraint constraint;
    if (m_cursor.acceptKeyword(u"CONSTRAINT"))
        constraint.name = m_names.name("a constraint name");
    if (m_cursor.acceptKeyword(u"PRIMARY")) {
        m_cursor.expectKeyword(u"KEY");
        constraint.kind = TableConstraintKind::PrimaryKey;
    } else if (m_cursor.acceptKeyword(u"UNIQUE")) {
        constraint.kind = TableConstraintKind::Unique;
    } else {
        // DEFAULT at table level is named before the constraint words are checked.
        if (m_cursor.isKeyword(u"DEFAULT"))
            m_cursor.failUnsupported(QStringLiteral("DEFAULT ... FOR column"));
        refuseConstraint();
        m_cursor.fail(QStringLiteral("PRIMARY KEY or UNIQUE"));
    }
    constraint.clustered = clustering();
    keyColumns(constraint);
    if (m_cursor.acceptKeyword(u"ON"))
        constraint.onFileGroup = fileGroup();
    if (m_cursor.isKeyword(u"WITH"))
        m_cursor.failUnsupported(QStringLiteral("WITH (index options)"));
    return constraint;
}

// The descending flags are kept only when a column is DESC, so that "(a ASC)" and "(a)"
// give the same tree.
void ParseTableDefinitions::keyColumns(TableConstraint &constraint) {
    std::vector<bool> descending;
    m_cursor.expect(TokenKind::LeftParen, "'('");
    do {
        constraint.columns << m_names.name("a column name");
        const bool desc = m_cursor.acceptKeyword(u"DESC");
        if (!desc)
            m_cursor.acceptKeyword(u"ASC");
        descending.push_back(desc);
    } while (m_cursor.accept(TokenKind::Comma));
    m_cursor.expect(TokenKind::RightParen, "')'");
    // "(a, b DESC)" keeps the flags false, true. "(a ASC, b)" has no true flag and leaves
    // descending unset. Column names are not checked against the table here.
    if (std::find(descending.begin(), descending.end(), true) != descending.end())
        constraint.descending = std::move(descending);
}

std::optional<bool> ParseTableDefinitions::clustering() {
    if (m_cursor.acceptKeyword(u"CLUSTERED"))
        return true;
    if (m_cursor.acceptKeyword(u"NONCLUSTERED"))
        return false;
    // nullopt keeps "not stated" apart from an explicit NONCLUSTERED.
    return std::nullopt;
}

// ON [PRIMARY]; PRIMARY is a reserved word, so it is usually bracketed, but SQL Server
// takes it bare too.
QString ParseTableDefinitions::fileGroup() {
    // A bare primary is returned uppercased as PRIMARY. A bracketed [primary] is a
    // QuotedIdentifier, goes through name() and keeps its own case.
    if (m_cursor.is(TokenKind::Identifier) && m_cursor.isKeyword(u"PRIMARY"))
        return m_cursor.take().text.toString().toUpper();
    return m_names.name("a filegroup");
}

// Column and table constraints that SQL Server knows and this server does not keep.
void ParseTableDefinitions::refuseConstraint() const {
    // Returns normally when the current word is none of these, so each caller decides what happens
    // next.
    const std::pair<QStringView, const char *> refused[] = {
        {u"CHECK", "CHECK constraints"}, {u"FOREIGN", "FOREIGN KEY"},
        {u"REFERENCES", "REFERENCES"},   {u"INDEX", "INDEX in CREATE TABLE"},
        {u"ROWGUIDCOL", "ROWGUIDCOL"},   {u"SPARSE", "SPARSE columns"},
        {u"FILESTREAM", "FILESTREAM"},   {u"MASKED", "masked columns"}};
    for (const auto &[word, construct] : refused) {
        if (m_cursor.isKeyword(word))
            m_cursor.failUnsupported(QString::fromUtf8(construct));
    }
}

} // namespace tvk::tsql
