#pragma once

#include "SqlDateTime.h"
#include "SqlType.h"
#include "TableDef.h"
#include "Value.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tvk::server {

// What a store statement produced: rows converted to Values by the expected column types,
// the number of rows a write changed, and the last row id generated.
struct StoreResult {
    std::vector<std::vector<Value>> rows;
    std::int64_t rowsAffected = 0;
    std::int64_t lastInsertId = 0;
    bool truncated = false; // more rows existed than maxRows allowed
};

// One session's connection to the store. It runs SQL of its store's dialect, produced by
// the emitter; parameters and results travel as Values (money as exact ten-thousandths,
// datetimes as naive milliseconds). Errors come out as tsql::TsqlError with T-SQL numbers.
class StoreConnection {
public:
    virtual ~StoreConnection() = default;

    // Writes take the store's write lock up front, so a transaction never fails half-way
    // for another session's sake; waits for the lock are bounded by the busy timeout.
    virtual void beginWrite() = 0;
    // Runs fn, which writes with one statement, with the write lock held; the statement
    // commits on its own (no transaction of ours around it).
    virtual void writeAlone(const std::function<void()> &fn) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual void savepoint(const QString &name) = 0;
    virtual void releaseSavepoint(const QString &name) = 0;
    virtual void rollbackToSavepoint(const QString &name) = 0;

    // The value getdate() and column defaults take during the next statement.
    virtual void setStatementTime(SqlDateTime time) = 0;

    // Runs one statement. resultTypes gives the expected type of each result column (an
    // Unknown type keeps the store's own value kind); maxRows < 0 reads every row.
    virtual StoreResult run(const QString &sql, const std::vector<Value> &parameters,
                            const std::vector<SqlType> &resultTypes, std::int64_t maxRows = -1) = 0;

    // DDL for a catalog table, and the catalog's own persistence (the T-SQL definitions).
    virtual void createTable(const TableDef &table) = 0;
    virtual void dropTable(const TableDef &table) = 0;
    virtual std::vector<QString> loadTableDefinitions(DatabaseId database) = 0;
    // Read-only row sources the store computes itself (UserofClass), described as tables.
    virtual std::vector<TableDef> builtInViews() = 0;
    // Changes with every DDL statement committed by any session.
    virtual qint64 schemaVersion() = 0;

    // Writes a consistent copy of the whole store to path while other sessions go on.
    virtual void backupTo(const QString &path) = 0;

    // For password functions: how many hash computations may run at once is bounded
    // store-wide by the caller; the connection only exposes its dialect name.
    virtual QString dialect() const = 0;
};

} // namespace tvk::server
