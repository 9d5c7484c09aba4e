#pragma once

#include "Ast.h"

namespace tvk::tsql {

class ParseCursor;
class ParseNames;
class ParseQueries;

// INSERT, UPDATE and DELETE.
class ParseDataChanges {
public:
    ParseDataChanges(ParseCursor &cursor, ParseNames &names, ParseQueries &queries);

    // INSERT [INTO] table [(columns)] VALUES (...)[, (...)] | SELECT ... | DEFAULT VALUES
    StatementPtr insert();
    // UPDATE table SET column = expression[, ...] [FROM ...] [WHERE ...]
    StatementPtr update();
    // DELETE [FROM] table [WHERE ...]
    StatementPtr remove();

private:
    QStringList columnList();
    Assignment assignment();
    void refuseTop(const char *statement) const;

    ParseCursor &m_cursor;
    ParseNames &m_names;
    ParseQueries &m_queries;
};

} // namespace tvk::tsql
