#pragma once

#include "Ast.h"

namespace tvk::tsql {

class ParseCursor;
class ParseNames;
class ParseExpressions;

// The statements a batch uses around its queries: DECLARE, SET, EXEC, USE, PRINT, BACKUP.
class ParseCommands {
public:
    ParseCommands(ParseCursor &cursor, ParseNames &names, ParseExpressions &expressions);

    // DECLARE @a int, @b varchar(14) [= expression]
    StatementPtr declare();
    // SET @a = expression | SET <option> ON|OFF
    StatementPtr set();
    // EXEC[UTE] [@rc =] procedure [argument, ...]
    StatementPtr execute();
    // USE database
    StatementPtr use();
    // PRINT expression
    StatementPtr print();
    // BACKUP DATABASE name TO device | TO DISK = 'path'
    StatementPtr backup();

private:
    VariableDeclaration variableDeclaration();
    bool atArgument() const;
    ExecArgument argument();
    ExprPtr argumentValue();

    ParseCursor &m_cursor;
    ParseNames &m_names;
    ParseExpressions &m_expressions;
};

} // namespace tvk::tsql
