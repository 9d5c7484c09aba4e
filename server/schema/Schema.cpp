/*
 * Builds, as text, the SQL that lays out the store. The working and history tables are T-SQL
 * CREATE TABLE statements whose per-class and per-right columns come from loops, and SQLite gets
 * its own indexes, triggers, a count table and a view. rightKeys drives the power table's columns,
 * the power trigger and the administrator's grant, so all three keep one order. The triggers tie
 * userstatus and power rows to their userinfo and operator rows, and keep tvk_class_end counting
 * future end dates per class slot, which UserofClass sums at query time. dropSqliteTriggersSql and
 * rebuildClassEndCounts let a bulk load run without the counting triggers and repair the counts
 * afterwards.
 */
#include "Schema.h"

#include "SqliteConnection.h"

namespace tvk::server {

namespace {

// Joins count copies of text, so a count of zero or less gives an empty string. The insert
// triggers use it for their VALUES lists, which must hold exactly one value per listed column.
QString repeated(const QString &text, int count, const QString &separator) {
    QStringList parts;
    for (int n = 0; n < count; ++n)
        parts << text;
    return parts.join(separator);
}

// Expands pattern once for each n from from to to inclusive, with n filled in for %1. For example
// ("c%1", 1, 3, ", ") gives "c1, c2, c3", and a from greater than to gives an empty string.
QString repeatColumns(const QString &pattern, int from, int to, const QString &separator) {
    QStringList parts;
    for (int n = from; n <= to; ++n)
        parts << pattern.arg(n);
    return parts.join(separator);
}

} // namespace

// Twenty-six keys. Their order fixes the order of the power table's columns, the power trigger's
// column list and the administrator's grant, since each of these is built by looping over this
// list.
QStringList Schema::rightKeys() {
    return {QStringLiteral("UserService"),    QStringLiteral("NewUser"),
            QStringLiteral("ModifyUserinfo"), QStringLiteral("AccountClosing"),
            QStringLiteral("CedingAccount"),  QStringLiteral("ReceptSvr"),
            QStringLiteral("SelfDefine"),     QStringLiteral("ReIssue"),
            QStringLiteral("UserQuery"),      QStringLiteral("Sysmanage"),
            QStringLiteral("TypeSet"),        QStringLiteral("SelfDefineSet"),
            QStringLiteral("OperManage"),     QStringLiteral("LogQuery"),
            QStringLiteral("DBbackup"),       QStringLiteral("HistoryMag"),
            QStringLiteral("STBCheck"),       QStringLiteral("ReceiptDes"),
            QStringLiteral("Category"),       QStringLiteral("CategorySet"),
            QStringLiteral("ProgramSet"),     QStringLiteral("Statment"),
            QStringLiteral("UserStat"),       QStringLiteral("ChargeStat"),
            QStringLiteral("ChargeAcc"),      QStringLiteral("ReceiptStatu")};
}

// Each right becomes a bracket-quoted int column that defaults to 0, so a new power row grants
// nothing until its columns are set to 1.
QStringList Schema::workingTables() {
    QStringList rights;
    for (const QString &key : rightKeys())
        rights << QStringLiteral("  [%1] int NOT NULL DEFAULT (0)").arg(key);
    // The sixteen endday and Sta columns of userstatus, and c1 to c16 of ChargeSort, give one slot
    // per class number from 1 to 16. tvk_class_end stores the slot number as classid and
    // UserofClass matches it against classtab.genus, so a class whose genus lies outside 1 to 16
    // always shows zero viewers.
    return {
        // Column order matters for userinfo: BoxHistory copies whole rows with "select *".
        QStringLiteral("CREATE TABLE userinfo (\n"
                       "  cardno int NOT NULL PRIMARY KEY,\n"
                       "  username varchar(20) NULL,\n"
                       "  usertype varchar(20) NULL,\n"
                       "  sfz char(18) NULL,\n"
                       "  tele varchar(20) NULL,\n"
                       "  linkman varchar(20) NULL,\n"
                       "  addr varchar(50) NULL,\n"
                       "  Pclass int NULL,\n"
                       "  openday datetime NULL DEFAULT (getdate()),\n"
                       "  operater varchar(20) NULL,\n"
                       "  note text NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE userstatus (\n"
                       "  cardno int NOT NULL PRIMARY KEY,\n") +
            repeatColumns(QStringLiteral("  endday%1 datetime NULL"), 1, 16,
                          QStringLiteral(",\n")) +
            QStringLiteral(",\n") +
            repeatColumns(QStringLiteral("  Sta%1 int NOT NULL DEFAULT (0)"), 1, 16,
                          QStringLiteral(",\n")) +
            QStringLiteral("\n)"),
        QStringLiteral("CREATE TABLE BoxHistory (\n"
                       "  streamno int IDENTITY(1, 1) NOT NULL PRIMARY KEY,\n"
                       "  sort varchar(12) NULL,\n"
                       "  operday datetime NULL DEFAULT (getdate()),\n"
                       "  cardno int NULL,\n"
                       "  username varchar(20) NULL,\n"
                       "  usertype varchar(20) NULL,\n"
                       "  sfz char(18) NULL,\n"
                       "  tele varchar(20) NULL,\n"
                       "  linkman varchar(20) NULL,\n"
                       "  addr varchar(50) NULL,\n"
                       "  Pclass int NULL,\n"
                       "  openday datetime NULL,\n"
                       "  operater varchar(20) NULL,\n"
                       "  note text NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE classtab (\n"
                       "  genus smallint NOT NULL PRIMARY KEY,\n"
                       "  classname nvarchar(50) NOT NULL,\n"
                       "  note varchar(255) NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE jiemutab (\n"
                       "  pid int NOT NULL PRIMARY KEY,\n"
                       "  classid int NOT NULL,\n"
                       "  pname varchar(50) NOT NULL,\n"
                       "  note varchar(255) NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE ChargeSort (\n"
                       "  Fid int IDENTITY(1, 1) NOT NULL PRIMARY KEY,\n"
                       "  Feestatic varchar(30) NULL,\n") +
            repeatColumns(QStringLiteral("  c%1 money NULL DEFAULT (0)"), 1, 16,
                          QStringLiteral(",\n")) +
            QStringLiteral("\n)"),
        QStringLiteral("CREATE TABLE service (\n"
                       "  serid int NOT NULL PRIMARY KEY,\n"
                       "  items char(100) NULL,\n"
                       "  rate float NULL,\n"
                       "  valid bit NULL DEFAULT (1),\n"
                       "  note varchar(255) NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE receiptreg (\n"
                       "  receiptid varchar(15) NOT NULL,\n"
                       "  cardno numeric(10, 0) NOT NULL,\n"
                       "  chargetype int NOT NULL DEFAULT (0),\n"
                       "  money money NOT NULL,\n"
                       "  payday datetime NOT NULL DEFAULT (getdate()),\n"
                       "  operator varchar(30) NOT NULL,\n"
                       "  remark varchar(355) NULL,\n"
                       "  logout bit NOT NULL DEFAULT (0),\n"
                       "  CONSTRAINT PK_receiptreg PRIMARY KEY CLUSTERED (receiptid)\n"
                       ")"),
        QStringLiteral("CREATE TABLE chargereg (\n"
                       "  streamno numeric(18, 0) IDENTITY(1, 1) NOT NULL PRIMARY KEY,\n"
                       "  receiptid varchar(15) NOT NULL,\n"
                       "  cardno numeric(18, 0) NOT NULL,\n"
                       "  classid int NOT NULL,\n"
                       "  money money NOT NULL,\n"
                       "  monthfee money NULL,\n"
                       "  startdate datetime NULL,\n"
                       "  enddate datetime NULL,\n"
                       "  payday datetime NOT NULL DEFAULT (getdate()),\n"
                       "  operator varchar(20) NOT NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE Tempcharge (\n"
                       "  chargeid varchar(40) NOT NULL,\n"
                       "  cardno int NOT NULL,\n"
                       "  classid int NOT NULL,\n"
                       "  money money NOT NULL,\n"
                       "  monthfee money NULL,\n"
                       "  startdate datetime NULL,\n"
                       "  enddate datetime NULL,\n"
                       "  operator varchar(20) NULL,\n"
                       "  CONSTRAINT PK_Tempcharge PRIMARY KEY CLUSTERED (chargeid, classid)\n"
                       ")"),
        QStringLiteral("CREATE TABLE opercode (\n"
                       "  id int IDENTITY(1, 1) NOT NULL PRIMARY KEY,\n"
                       "  cardno int NOT NULL,\n"
                       "  operday datetime NOT NULL DEFAULT (getdate()),\n"
                       "  operdo varchar(255) NOT NULL,\n"
                       "  operator varchar(10) NOT NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE operator (\n"
                       "  operatorid int IDENTITY(1, 1) NOT NULL PRIMARY KEY,\n"
                       "  operatorname varchar(20) NOT NULL,\n"
                       "  operatorlevel varchar(10) NULL,\n"
                       "  tele varchar(20) NULL,\n"
                       "  password varchar(128) NULL\n"
                       ")"),
        QStringLiteral("CREATE TABLE power (\n"
                       "  operid int NOT NULL PRIMARY KEY,\n") +
            rights.join(QStringLiteral(",\n")) + QStringLiteral("\n)"),
    };
}

// The three-part name makes the statement target the TVKHistory database instead of the working
// one.
QStringList Schema::historyTables() {
    return {QStringLiteral("CREATE TABLE TVKHistory.dbo.backfile (\n"
                           "  filename varchar(20) NOT NULL PRIMARY KEY,\n"
                           "  type varchar(10) NULL,\n"
                           "  startdate varchar(30) NULL,\n"
                           "  enddate varchar(30) NULL,\n"
                           "  records int NULL\n"
                           ")")};
}

// Returns one script of CREATE TRIGGER IF NOT EXISTS statements. Running it again therefore only
// adds the triggers that are missing, such as those removed by dropSqliteTriggersSql.
QString Schema::createSqliteTriggersSql() {
    QString sql;
    // A subscriber's status row comes and goes with the subscriber; every end date starts
    // at the opening moment (no paid time yet).
    sql += QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS tvk_userinfo_insert AFTER INSERT ON userinfo BEGIN "
               "INSERT INTO userstatus(cardno, ") +
           repeatColumns(QStringLiteral("endday%1"), 1, 16, QStringLiteral(", ")) + u',' +
           repeatColumns(QStringLiteral("Sta%1"), 1, 16, QStringLiteral(", ")) +
           QStringLiteral(") VALUES (new.cardno, ") +
           repeated(QStringLiteral("coalesce(new.openday, tsql_now())"), 16, QStringLiteral(", ")) +
           u',' + repeated(QStringLiteral("0"), 16, QStringLiteral(", ")) +
           QStringLiteral("); END;\n");
    // Deleting a subscriber deletes its status row, and that delete fires tvk_status_delete, which
    // takes the subscriber's end dates out of the class counts.
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS tvk_userinfo_delete AFTER DELETE ON userinfo BEGIN "
        "DELETE FROM userstatus WHERE cardno = old.cardno; END;\n");
    // The WHEN clause skips updates that write back the same card number. A real change moves the
    // status row to the new number, so the row stays joined to its subscriber.
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS tvk_userinfo_rekey AFTER UPDATE OF cardno ON userinfo "
        "WHEN new.cardno <> old.cardno BEGIN "
        "UPDATE userstatus SET cardno = new.cardno WHERE cardno = old.cardno; "
        "END;\n");
    // An operator's rights row likewise; a new operator has no rights.
    QStringList keys;
    // The keys are double-quoted because this text goes straight to SQLite, not through the T-SQL
    // engine that reads the bracketed names in workingTables.
    for (const QString &key : rightKeys())
        keys << u'"' + key + u'"';
    // The zeros are counted from keys, so the VALUES list stays the same length as the column list
    // when a right key is added.
    sql +=
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tvk_operator_insert AFTER INSERT ON operator "
                       "BEGIN INSERT INTO power(operid, ") +
        keys.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (new.operatorid, ") +
        repeated(QStringLiteral("0"), int(keys.size()), QStringLiteral(", ")) +
        QStringLiteral("); END;\n");
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS tvk_operator_delete AFTER DELETE ON operator BEGIN "
        "DELETE FROM power WHERE operid = old.operatorid; END;\n");
    // Counts of end dates per class, so UserofClass need not scan every subscriber.
    // Only end dates still ahead when written are counted: a date in the past never counts
    // again, and leaving those out keeps the table to the few distinct future end dates.
    const QString add = QStringLiteral(
        "INSERT INTO tvk_class_end(classid, endday, n) SELECT %1, new.endday%1, 1 "
        "WHERE new.endday%1 > tsql_now() ON CONFLICT(classid, endday) DO UPDATE SET n = n + 1;");
    // add inserts a count of 1 for the new date only when that date lies ahead, or raises the
    // existing (classid, endday) row by one. remove lowers the count for the old date and deletes
    // the row once it reaches zero; for example, a date held by two subscribers goes from 2 to 1
    // on the first removal and disappears on the second.
    const QString remove = QStringLiteral(
        "UPDATE tvk_class_end SET n = n - 1 WHERE classid = %1 AND endday = old.endday%1;"
        "DELETE FROM tvk_class_end WHERE classid = %1 AND endday = old.endday%1 AND n <= 0;");
    // A new status row adds its sixteen end dates, one statement per class slot. An end date at or
    // before the current time adds nothing, so a row whose dates equal the opening moment is not
    // counted until a later date is written.
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS tvk_status_insert AFTER INSERT ON userstatus BEGIN ");
    for (int n = 1; n <= 16; ++n)
        sql += add.arg(n);
    sql += QStringLiteral(" END;\n");
    // Deleting a status row takes each of its sixteen end dates back out of the counts.
    sql += QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS tvk_status_delete AFTER DELETE ON userstatus BEGIN ");
    for (int n = 1; n <= 16; ++n)
        sql += remove.arg(n);
    sql += QStringLiteral(" END;\n");
    // There is one trigger per endday column, and each fires only when that column's value really
    // changes; IS NOT also treats a change to or from NULL as a change. remove runs before add, so
    // moving slot 3 from D1 to D2 turns the counts (3, D1, 5) and (3, D2, 2) into 4 and 3.
    for (int n = 1; n <= 16; ++n) {
        sql += QStringLiteral(
                   "CREATE TRIGGER IF NOT EXISTS tvk_status_end%1 AFTER UPDATE OF endday%1 ON "
                   "userstatus WHEN old.endday%1 IS NOT new.endday%1 BEGIN ")
                   .arg(n) +
               remove.arg(n) + add.arg(n) + QStringLiteral(" END;\n");
    }
    return sql;
}

// Drops the userinfo insert trigger and the eighteen userstatus triggers, and leaves the delete,
// rekey and operator triggers in place. While these are gone, inserting a subscriber adds no
// status row, and end date changes leave tvk_class_end as it was until rebuildClassEndCounts runs.
// createSqliteTriggersSql puts back only the dropped ones.
QString Schema::dropSqliteTriggersSql() {
    QString sql = QStringLiteral("DROP TRIGGER IF EXISTS tvk_userinfo_insert;"
                                 "DROP TRIGGER IF EXISTS tvk_status_insert;"
                                 "DROP TRIGGER IF EXISTS tvk_status_delete;");
    for (int n = 1; n <= 16; ++n)
        sql += QStringLiteral("DROP TRIGGER IF EXISTS tvk_status_end%1;").arg(n);
    return sql;
}

// Runs directly on the SQLite connection. The indexes and the view name tables made by
// workingTables, so this must run after those exist. The plain CREATE statements expect a store in
// which none of these objects exist yet.
void Schema::installSqliteExtras(SqliteConnection &connection) {
    connection.exec(QStringLiteral(
        "CREATE INDEX tvk_receiptreg_cardno ON receiptreg(cardno);"
        "CREATE INDEX tvk_receiptreg_payday ON receiptreg(payday);"
        "CREATE INDEX tvk_chargereg_receiptid ON chargereg(receiptid);"
        "CREATE INDEX tvk_chargereg_payday ON chargereg(payday);"
        "CREATE INDEX tvk_opercode_operday ON opercode(operday);"
        "CREATE INDEX tvk_opercode_cardno ON opercode(cardno);"
        "CREATE INDEX tvk_boxhistory_cardno ON BoxHistory(cardno);"
        "CREATE INDEX tvk_jiemutab_classid ON jiemutab(classid);"
        "CREATE INDEX tvk_operator_name ON operator(operatorname);"
        "CREATE INDEX tvk_userinfo_usertype ON userinfo(usertype);"
        "CREATE TABLE tvk_class_end(classid INTEGER NOT NULL, endday INTEGER, n INTEGER NOT NULL,"
        "  PRIMARY KEY(classid, endday));"
        // Viewers of a class: subscribers whose end date for it lies after the server's time,
        // the same rule the viewing statistics' subscriber list uses.
        "CREATE VIEW UserofClass AS SELECT c.genus AS classid, "
        "  coalesce((SELECT sum(e.n) FROM tvk_class_end e WHERE e.classid = c.genus "
        "            AND e.endday > tsql_now()), 0) AS usercount "
        "FROM classtab c;"));
    // The triggers come last, after tvk_class_end, the table their upserts write to, has been
    // created.
    connection.exec(createSqliteTriggersSql());
}

// Throws away every count and recounts from userstatus, writing one row per slot n and distinct
// future end date, holding the number of subscribers with that date. For example, if three rows
// have endday2 = D in the future and one has a past date, slot 2 ends up as the single row (2, D,
// 3).
void Schema::rebuildClassEndCounts(SqliteConnection &connection) {
    connection.setStatementTime(SqlDateTime::now());
    // Because the table is emptied first, the grouped inserts never meet an existing (classid,
    // endday) key.
    QString sql = QStringLiteral("DELETE FROM tvk_class_end;");
    for (int n = 1; n <= 16; ++n)
        sql += QStringLiteral(
                   "INSERT INTO tvk_class_end(classid, endday, n) SELECT %1, endday%1, "
                   "count(*) FROM userstatus WHERE endday%1 > tsql_now() GROUP BY endday%1;")
                   .arg(n);
    connection.exec(sql);
}

} // namespace tvk::server
