#pragma once

#include <QString>
#include <QStringList>

namespace tvk::server {

class SqliteConnection;

// The tables of the working database and of TVKHistory, as T-SQL CREATE TABLE statements
// run through the server's own engine, and the rights keys of the power table.
struct Schema {
    static QStringList workingTables();
    static QStringList historyTables();
    // The rights keys, one power column each, in the order the rights screen shows them.
    static QStringList rightKeys();
    // What the SQLite store adds around the catalog tables: secondary indexes, the triggers
    // that create and remove userstatus and power rows with their userinfo and operator
    // rows, the per-class end date counts and the UserofClass view built on them.
    static void installSqliteExtras(SqliteConnection &connection);
    // Rebuilds the per-class end date counts from userstatus (after a bulk load).
    static void rebuildClassEndCounts(SqliteConnection &connection);
    static QString dropSqliteTriggersSql();
    static QString createSqliteTriggersSql();
};

} // namespace tvk::server
