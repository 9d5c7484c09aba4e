#pragma once

#include "SqlDateTime.h"
#include "SqliteFunctions.h"
#include "SqliteStatement.h"

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;

namespace tvk::bench {

// A connection to a TVK store opened as the server opens its own: WAL, synchronous=FULL,
// the server's busy timeout and page cache, and the collation and functions the store's
// columns, views and triggers use.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const QString &path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    void exec(const QString &sql);
    // Prepared on first use and kept; ready for new bindings.
    SqliteStatement &statement(const QString &sql);
    // What getdate() and tsql_now() give the statements that follow.
    void setStatementTime(SqlDateTime time);

private:
    sqlite3 *m_db = nullptr;
    server::SqliteFunctionState m_functions;
    QHash<QString, std::shared_ptr<SqliteStatement>> m_statements;
};

} // namespace tvk::bench
