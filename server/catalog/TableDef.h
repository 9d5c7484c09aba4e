#pragma once

#include "SqlType.h"

#include <QString>
#include <vector>

namespace tvk::tsql {
struct CreateTableStatement;
}

namespace tvk::server {

// The two databases the server owns: the working database and the history database
// TVKHistory. Both live in one store, so a transaction over both is one local transaction.
enum class DatabaseId { Working, History };

QString historyDatabaseName(); // "TVKHistory"

struct ColumnDef {
    QString name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    QString collation;             // as declared; text columns compare case-insensitively anyway
    QString defaultSql;            // the default's T-SQL expression text; empty when none
    QString defaultConstraintName; // CONSTRAINT [DF_...] name; empty when unnamed

    bool hasDefault() const { return !defaultSql.isEmpty(); }
};

// A table (or the one view) of the catalog, with its columns in declared order.
struct TableDef {
    DatabaseId database = DatabaseId::Working;
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<int> primaryKey; // column indexes, in key order
    QString primaryKeyName;      // CONSTRAINT [PK_...] name; empty when unnamed
    bool isView = false;         // read-only row source computed by the store

    // Index of a column by name, compared case-insensitively; -1 when missing.
    int columnIndex(QStringView column) const;
    const ColumnDef *column(QStringView name) const;
    bool isKeyColumn(int index) const;
    int identityColumn() const; // -1 when none

    // The table's name inside the store: the working tables keep their names; history
    // tables are prefixed with "TVKHistory." so the two databases cannot collide.
    QString storeName() const;
    // Display name as T-SQL writes it: "userinfo", "TVKHistory.dbo.R_040101050630".
    QString qualifiedName() const;

    // The canonical T-SQL CREATE TABLE text; kept in the store's catalog table and parsed
    // back when the server starts.
    QString createStatement() const;
    // From a parsed CREATE TABLE; on failure returns false with a T-SQL-like message.
    static bool fromCreateStatement(const tsql::CreateTableStatement &statement,
                                    DatabaseId database, TableDef &out, QString *error);
};

} // namespace tvk::server
