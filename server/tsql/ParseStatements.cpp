/*
 * Parses a whole batch into statements. The constructor sets up every sub-parser around one cursor
 * and one ParseNames, and the single ParseExpressions owned by ParseQueries is shared with
 * commands and table definitions. batch skips any semicolons, ends at end of input, and otherwise
 * calls statement. statement picks a sub-parser by the first word without consuming it. IF and
 * BEGIN ... END call statement again for their bodies.
 */
#include "ParseStatements.h"

#include "ParseCursor.h"
#include "ParseDepthGuard.h"

#include <algorithm>
#include <iterator>

namespace tvk::tsql {

// The initializers follow the member declaration order. Because of that order, m_names exists
// before m_queries, and m_queries exists before its expressions() reference is handed to
// m_commands and m_tableDefinitions.
ParseStatements::ParseStatements(ParseCursor &cursor)
    : m_cursor(cursor)
    , m_names(cursor)
    , m_queries(cursor, m_names)
    , m_dataChanges(cursor, m_names, m_queries)
    , m_commands(cursor, m_names, m_queries.expressions())
    , m_tableDefinitions(cursor, m_names, m_queries.expressions()) {}

Batch ParseStatements::batch() {
    Batch batch;
    for (;;) {
        // Any run of semicolons is skipped, so ";;SELECT 1;;" gives one statement and an empty
        // batch gives none.
        while (m_cursor.accept(TokenKind::Semicolon)) {
        }
        if (m_cursor.atEnd())
            return batch;
        batch.statements.push_back(statement());
    }
}

StatementPtr ParseStatements::statement() {
    // IF and BEGIN blocks recurse through here, so each nesting level is counted.
    const auto depth = ParseDepthGuard::nest(m_cursor);
    const Token &first = m_cursor.current();
    if (first.isKeyword(u"SELECT"))
        return m_queries.select();
    if (first.isKeyword(u"INSERT"))
        return m_dataChanges.insert();
    if (first.isKeyword(u"UPDATE"))
        return m_dataChanges.update();
    if (first.isKeyword(u"DELETE"))
        return m_dataChanges.remove();
    if (first.isKeyword(u"DECLARE"))
        return m_commands.declare();
    if (first.isKeyword(u"SET"))
        return m_commands.set();
    if (first.isKeyword(u"EXEC") || first.isKeyword(u"EXECUTE"))
        return m_commands.execute();
    if (first.isKeyword(u"USE"))
        return m_commands.use();
    if (first.isKeyword(u"PRINT"))
        return m_commands.print();
    if (first.isKeyword(u"BACKUP"))
        return m_commands.backup();
    if (first.isKeyword(u"CREATE"))
        return m_tableDefinitions.createTable();
    if (first.isKeyword(u"DROP"))
        return m_tableDefinitions.dropTable();
    if (first.isKeyword(u"BEGIN"))
        return begin();
    if (first.isKeyword(u"COMMIT"))
        return completion<CommitStatement>();
    if (first.isKeyword(u"ROLLBACK"))
        return completion<RollbackStatement>();
    if (first.isKeyword(u"IF"))
        return ifStatement();
    // refuseStatement is [[noreturn]], so no return is needed after it.
    refuseStatement();
}

// BEGIN TRAN[SACTION] [name] or a BEGIN ... END block.
StatementPtr ParseStatements::begin() {
    // The second token decides: BEGIN TRAN or BEGIN TRANSACTION starts a transaction, and anything
    // else that is not refused below is a block.
    if (m_cursor.isKeyword(u"TRAN", 1) || m_cursor.isKeyword(u"TRANSACTION", 1)) {
        auto node = std::make_unique<BeginTransactionStatement>();
        // BEGIN is consumed for its location, then TRAN or TRANSACTION.
        node->location = m_cursor.take().location;
        m_cursor.take();
        node->name = transactionName();
        return node;
    }
    for (QStringView other : {u"TRY", u"CATCH", u"DISTRIBUTED", u"DIALOG", u"CONVERSATION"}) {
        if (m_cursor.isKeyword(other, 1))
            m_cursor.failUnsupported(QStringLiteral("BEGIN ") + other.toString());
    }
    return block();
}

StatementPtr ParseStatements::block() {
    auto node = std::make_unique<BlockStatement>();
    // Consumes BEGIN.
    node->location = m_cursor.take().location;
    for (;;) {
        while (m_cursor.accept(TokenKind::Semicolon)) {
        }
        // An empty BEGIN END is a syntax error in T-SQL too.
        if (m_cursor.isKeyword(u"END") && !node->statements.empty())
            break;
        // Input that ends before END fails with "expected END".
        if (m_cursor.atEnd())
            m_cursor.fail(QStringLiteral("END"));
        node->statements.push_back(statement());
    }
    m_cursor.take(); // END
    return node;
}

// COMMIT | ROLLBACK [TRAN[SACTION] [name] | WORK]
template <typename Completion> StatementPtr ParseStatements::completion() {
    auto node = std::make_unique<Completion>();
    // Consumes COMMIT or ROLLBACK. A name is read only after TRAN or TRANSACTION. WORK takes none,
    // and a bare COMMIT leaves name empty.
    node->location = m_cursor.take().location;
    if (m_cursor.acceptKeyword(u"TRAN") || m_cursor.acceptKeyword(u"TRANSACTION"))
        node->name = transactionName();
    else
        m_cursor.acceptKeyword(u"WORK");
    return node;
}

// A transaction's name: MyTran, [My Tran] or a variable that holds it.
QString ParseStatements::transactionName() {
    if (m_cursor.is(TokenKind::Variable))
        return m_cursor.take().text.toString();
    if (m_names.atName())
        return m_cursor.take().value();
    return {};
}

// IF condition statement [ELSE statement]; an ELSE belongs to the nearest IF.
StatementPtr ParseStatements::ifStatement() {
    auto node = std::make_unique<IfStatement>();
    node->location = m_cursor.take().location;
    node->condition = expressions().expression();
    // The then branch is a full statement, so a nested IF there takes the next ELSE first: in IF a
    // IF b X ELSE Y, the ELSE goes to IF b.
    node->thenBranch = statement();
    if (m_cursor.acceptKeyword(u"ELSE"))
        node->elseBranch = statement();
    return node;
}

// Names a statement SQL Server knows but this server does not run, or reports a syntax
// error when the word starts no statement at all.
void ParseStatements::refuseStatement() const {
    // Words SQL Server starts statements with that this parser refuses by name.
    static const QStringView refused[] = {
        u"MERGE",      u"WHILE",       u"GOTO",    u"ALTER",     u"GRANT",      u"REVOKE",
        u"DENY",       u"TRUNCATE",    u"RETURN",  u"RAISERROR", u"THROW",      u"WAITFOR",
        u"BREAK",      u"CONTINUE",    u"RESTORE", u"DBCC",      u"KILL",       u"SHUTDOWN",
        u"CHECKPOINT", u"OPEN",        u"CLOSE",   u"FETCH",     u"DEALLOCATE", u"SAVE",
        u"WITH",       u"RECONFIGURE", u"BULK",    u"READTEXT",  u"WRITETEXT",  u"UPDATETEXT",
        u"SETUSER",    u"REVERT",      u"ENABLE",  u"DISABLE",   u"RECEIVE",    u"SEND",
        u"GET",        u"MOVE",        u"DUMP",    u"LOAD",
    };
    // Statements whose second word says what they act on: ALTER TABLE, TRUNCATE TABLE.
    static const QStringView twoWords[] = {u"ALTER",  u"TRUNCATE", u"SAVE",
                                           u"ENABLE", u"DISABLE",  u"BULK"};
    const Token &first = m_cursor.current();
    for (QStringView word : refused) {
        if (!first.isKeyword(word))
            continue;
        QString construct = word.toString();
        const Token &second = m_cursor.peek(1);
        const bool named =
            std::find(std::begin(twoWords), std::end(twoWords), word) != std::end(twoWords);
        // The second word is appended only when it is an Identifier token, uppercased, so
        // "truncate table t" is reported as TRUNCATE TABLE.
        if (named && second.kind == TokenKind::Identifier)
            construct += u' ' + second.text.toString().toUpper();
        m_cursor.failUnsupported(construct);
    }
    // Reached only when the first word is in neither list.
    m_cursor.fail(QStringLiteral("a statement"));
}

} // namespace tvk::tsql
