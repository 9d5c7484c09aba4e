#pragma once

#include "SqliteFunctions.h"
#include "SqliteStore.h"
#include "StoreConnection.h"

#include <QHash>
#include <list>

struct sqlite3;
struct sqlite3_stmt;

namespace tvk::server {

class SqliteConnection final : public StoreConnection {
public:
    explicit SqliteConnection(const SqliteOptions &options);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    void beginWrite() override;
    void writeAlone(const std::function<void()> &fn) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void savepoint(const QString &name) override;
    void releaseSavepoint(const QString &name) override;
    void rollbackToSavepoint(const QString &name) override;
    void setStatementTime(SqlDateTime time) override;
    StoreResult run(const QString &sql, const std::vector<Value> &parameters,
                    const std::vector<SqlType> &resultTypes, std::int64_t maxRows) override;
    void createTable(const TableDef &table) override;
    void dropTable(const TableDef &table) override;
    std::vector<QString> loadTableDefinitions(DatabaseId database) override;
    std::vector<TableDef> builtInViews() override;
    qint64 schemaVersion() override;
    void backupTo(const QString &path) override;
    QString dialect() const override { return QStringLiteral("sqlite"); }

    // Plain SQL without parameters or results (DDL, pragmas); errors are thrown.
    void exec(const QString &sql);
    // For loading a new store in bulk: no journal and no syncing until it is switched off
    // again (a failed load is thrown away with its store anyway).
    void setBulkLoad(bool on);
    sqlite3 *handle() const { return m_db; }

    // The SQLite column declaration of a catalog table, for DDL and for tests.
    static QString createTableSql(const TableDef &table);

private:
    sqlite3_stmt *prepare(const QString &sql);
    void bind(sqlite3_stmt *stmt, const std::vector<Value> &parameters);
    Value readColumn(sqlite3_stmt *stmt, int column, const SqlType &type) const;
    [[noreturn]] void throwError(int rc, const QString &context = {});
    void enterWriteQueue();
    void releaseWriteQueue();
    void control(const QString &sql);

    sqlite3 *m_db = nullptr;
    bool m_synchronousFull = true;
    int m_busyTimeoutMs = 15000;
    std::shared_ptr<std::timed_mutex> m_writeQueue;
    bool m_inWriteQueue = false;
    int m_cacheKiB = 4096;
    SqliteFunctionState m_functionState;
    // Prepared statements by SQL text, most recently used first.
    struct CachedStatement {
        QString sql;
        sqlite3_stmt *stmt;
    };
    std::list<CachedStatement> m_cache;
    QHash<QString, std::list<CachedStatement>::iterator> m_cacheIndex;
    static constexpr int CacheCapacity = 128;
};

} // namespace tvk::server
