#pragma once

#include "Ast.h"
#include "ParseCommands.h"
#include "ParseDataChanges.h"
#include "ParseNames.h"
#include "ParseQueries.h"
#include "ParseTableDefinitions.h"

namespace tvk::tsql {

class ParseCursor;

// A batch: statements one after the other, with or without ";" between them. Chooses the
// statement by its first word, and parses the control flow (IF, BEGIN ... END) and the
// transaction statements itself.
class ParseStatements {
public:
    explicit ParseStatements(ParseCursor &cursor);

    Batch batch();
    ParseExpressions &expressions() { return m_queries.expressions(); }

private:
    StatementPtr statement();
    StatementPtr begin();
    StatementPtr block();
    StatementPtr ifStatement();
    template <typename Completion> StatementPtr completion();
    QString transactionName();
    [[noreturn]] void refuseStatement() const;

    ParseCursor &m_cursor;
    ParseNames m_names;
    ParseQueries m_queries;
    ParseDataChanges m_dataChanges;
    ParseCommands m_commands;
    ParseTableDefinitions m_tableDefinitions;
};

} // namespace tvk::tsql
