/*
 * Opens one SQLite connection configured like the server's and caches its prepared statements by
 * SQL text. A statement is prepared on its first request and reset on every later one, and the
 * statement time set here is read by the registered functions.
 */
#include "SqliteDatabase.h"

#include "SqliteStore.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace tvk::bench {

SqliteDatabase::SqliteDatabase(const QString &path) {
    // READWRITE without CREATE needs an existing store file; NOMUTEX drops SQLite's per-connection
    // locking, since a connection stays on one worker's thread.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close_v2(m_db);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    // The server's own defaults, so both sides wait and cache alike.
    const server::SqliteOptions serverDefaults;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, serverDefaults.busyTimeoutMs);
    server::registerSqliteFunctions(m_db, &m_functions);
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // A negative cache_size is a size in KiB rather than in pages.
    exec(QStringLiteral("PRAGMA cache_size=-%1").arg(serverDefaults.cacheKiB));
    exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
}

SqliteDatabase::~SqliteDatabase() {
    m_statements.clear(); // finalized before the connection closes
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::exec(const QString &sql) {
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

SqliteStatement &SqliteDatabase::statement(const QString &sql) {
    // operator[] inserts an empty slot on first use; if preparing throws, the slot stays empty and
    // the next call tries again.
    std::shared_ptr<SqliteStatement> &slot = m_statements[sql];
    if (!slot)
        slot = std::make_shared<SqliteStatement>(m_db, sql);
    else
        slot->reset();
    return *slot;
}

void SqliteDatabase::setStatementTime(SqlDateTime time) {
    m_functions.statementTimeMs = time.msSinceEpoch();
}

} // namespace tvk::bench
