#pragma once

#include "Ast.h"
#include "ParseExpressions.h"

#include <optional>

namespace tvk::tsql {

class ParseCursor;
class ParseNames;

// SELECT statements and the table sources of FROM (tables, joins, derived tables).
class ParseQueries {
public:
    ParseQueries(ParseCursor &cursor, ParseNames &names);

    ParseExpressions &expressions() { return m_expressions; }

    // SELECT [ALL | DISTINCT] [TOP n] items [FROM ...] [WHERE ...] [GROUP BY ...]
    // [HAVING ...] [ORDER BY ...]
    std::unique_ptr<SelectStatement> select();
    // ( SELECT ... )
    std::unique_ptr<SelectStatement> parenthesizedSelect();
    // The comma-separated sources after FROM.
    std::vector<TableRefPtr> tableSources();

private:
    ExprPtr top();
    SelectItem selectItem();
    bool atQualifiedStar() const;
    ExprPtr qualifiedStar();
    std::vector<OrderItem> orderBy();
    void refuseWhatFollowsAQuery() const;

    TableRefPtr tableSource();
    TableRefPtr singleSource();
    std::optional<JoinType> joinType();

    ParseCursor &m_cursor;
    ParseNames &m_names;
    ParseExpressions m_expressions;
};

} // namespace tvk::tsql
