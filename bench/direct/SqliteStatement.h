#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace tvk::bench {

// One prepared statement of a direct connection. Errors are thrown as std::runtime_error
// with SQLite's message.
//
//     statement.bind(1, card);
//     while (statement.step())   // resets itself when the rows are done
//         use(statement.integer(0));
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int slot, qint64 value);
    SqliteStatement &bind(int slot, const QString &value);
    // True with a row to read; false when done (the statement is then reset).
    bool step();
    // Runs a statement that returns no rows.
    void execute();
    // Ends reading early and forgets the bound values.
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace tvk::bench
