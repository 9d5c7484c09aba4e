#pragma once

#include "Ast.h"

namespace tvk::tsql {

class ParseCursor;
class ParseNames;
class ParseExpressions;

// CREATE TABLE and DROP TABLE, as the archive screens write them.
class ParseTableDefinitions {
public:
    ParseTableDefinitions(ParseCursor &cursor, ParseNames &names, ParseExpressions &expressions);

    // CREATE TABLE name ( column or constraint, ... ) [ON filegroup]
    StatementPtr createTable();
    // DROP TABLE name[, name]
    StatementPtr dropTable();

private:
    void columnOrConstraint(CreateTableStatement &table);
    ColumnDefinition column();
    bool columnAttribute(ColumnDefinition &column);
    void namedColumnConstraint(ColumnDefinition &column);
    void inlineKey(ColumnDefinition &column, const QString &constraintName);
    TableConstraint tableConstraint();
    void keyColumns(TableConstraint &constraint);
    std::optional<bool> clustering();
    QString fileGroup();
    void refuseConstraint() const;
    void refuseOtherThanTable(const char *verb) const;

    ParseCursor &m_cursor;
    ParseNames &m_names;
    ParseExpressions &m_expressions;
};

} // namespace tvk::tsql
