#pragma once

#include "SqliteDatabase.h"

namespace tvk::bench {

// BEGIN IMMEDIATE ... COMMIT, as the server runs every write: the write lock is taken (or
// waited for) at the start. Rolled back when it ends without commit().
class WriteTransaction {
public:
    explicit WriteTransaction(SqliteDatabase &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    SqliteDatabase &m_db;
    bool m_open = true;
};

} // namespace tvk::bench
