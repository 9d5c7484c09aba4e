#pragma once

#include "Ast.h"

namespace tvk::tsql {

class ParseCursor;
struct Token;

// The names of the grammar: identifiers, qualified object names, aliases and data types.
class ParseNames {
public:
    explicit ParseNames(ParseCursor &cursor);

    // A bare identifier that is not a reserved word, or a [bracketed] / "quoted" one.
    static bool isName(const Token &token);
    bool atName(int ahead = 0) const;

    // Takes one name and returns it without brackets or quotes; fails when there is none.
    QString name(const char *what = "a name");
    // userinfo, dbo.userinfo, TVKHistory.dbo.backfile, TVKHistory..x (at most four parts).
    ObjectName objectName();
    // [AS] alias, or nothing. With allowString, also 'alias' (select lists allow it).
    QString optionalAlias(bool allowString);
    // int, [varchar] (15), numeric(10, 0), varchar(max); the name in lower case.
    DataType dataType();
    // An integer, optionally signed: 1, -1.
    long long signedInteger();

private:
    ParseCursor &m_cursor;
};

} // namespace tvk::tsql
