/*
 * Reads each watched table in its key order and keeps every row as one text line, keyed by table
 * name. Two snapshots taken around a call can then be compared table by table and row by row.
 */
#include "TableSnapshot.h"

#include "CounterSession.h"

namespace tvk::test {

namespace {

struct WatchedTable {
    const char *name;
    const char *key;
};

// Every table a stored procedure touches, with its key for a stable order.
constexpr WatchedTable Watched[] = {
    {"userinfo", "cardno"},
    {"userstatus", "cardno"},
    {"receiptreg", "receiptid"},
    {"chargereg", "streamno"},
    {"Tempcharge", "chargeid, classid"},
    {"opercode", "id"},
    {"BoxHistory", "streamno"},
};

} // namespace

TableSnapshot TableSnapshot::take(CounterSession &session) {
    TableSnapshot snapshot;
    for (const WatchedTable &table : Watched) {
        QString error;
        const QString sql = QStringLiteral("select * from %1 order by %2")
                                .arg(QLatin1String(table.name), QLatin1String(table.key));
        const auto packet = session.query(sql, &error);
        // An unreadable table is left out of tables() and marks the snapshot incomplete, and the
        // remaining tables are still read.
        if (!packet) {
            qWarning("cannot read %s: %s", table.name, qPrintable(error));
            snapshot.m_complete = false;
            continue;
        }
        snapshot.m_rows[QLatin1String(table.name)] = CounterSession::rowTexts(*packet);
    }
    return snapshot;
}

} // namespace tvk::test
