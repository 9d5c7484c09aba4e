/*
 * Builds the text of the SQL Server batches that archive receipts: each archive is a pair of
 * tables in TVKHistory, R_ for receiptreg rows and C_ for chargereg rows. Create and move batches
 * fill an archive; restore empties it back and drops both tables. Move and restore each run in one
 * named transaction closed by commitUnlessFailed. Statements are joined by CounterBatches::joined.
 */
#include "ArchiveBatches.h"

#include "CounterBatches.h"
#include "SqlLiterals.h"

namespace tvk::test {

namespace {

// The end of the client's transaction batches: undo everything when a statement failed.
QStringList commitUnlessFailed() {
    // @@error is checked once, after the last statement; with abortOnError sent first, a run-time
    // error rolls the whole transaction back on its own.
    return {QStringLiteral("if @@error!=0"), QStringLiteral("begin"),
            QStringLiteral("Rollback TRANSACTION MyTran"),
            QStringLiteral("end else Commit TRANSACTION MyTran")};
}

} // namespace

QString ArchiveBatches::createReceiptTable(const QString &name) {
    const QString table = QStringLiteral("R_") + name;
    // Constraint names carry the table name because SQL Server needs them unique in a database, so
    // each archive gets its own set.
    return CounterBatches::joined({
        QStringLiteral("CREATE TABLE TVKHistory.dbo.[%1] (").arg(table),
        QStringLiteral("[receiptid] [varchar] (15) COLLATE Chinese_PRC_CI_AS NOT NULL ,"),
        QStringLiteral("[cardno] [numeric](10, 0) NOT NULL ,"),
        QStringLiteral("[chargetype] [int] NOT NULL CONSTRAINT [DF_%1_chargetype] DEFAULT (0),")
            .arg(table),
        QStringLiteral("[money] [money] NOT NULL ,"),
        QStringLiteral("[payday] [datetime] NOT NULL CONSTRAINT [DF_%1_payday] DEFAULT "
                       "(getdate()),")
            .arg(table),
        QStringLiteral("[operator] [varchar] (30) COLLATE Chinese_PRC_CI_AS NOT NULL ,"),
        QStringLiteral("[remark] [varchar] (355) COLLATE Chinese_PRC_CI_AS NULL ,"),
        QStringLiteral("[logout] [bit] NOT NULL CONSTRAINT [DF_%1_printed] DEFAULT (0),")
            .arg(table),
        QStringLiteral("CONSTRAINT [PK_%1] PRIMARY KEY  CLUSTERED").arg(table),
        QStringLiteral("("),
        QStringLiteral(" [receiptid]"),
        QStringLiteral(")  ON [PRIMARY]"),
        QStringLiteral(") ON [PRIMARY]"),
    });
}

QString ArchiveBatches::createLineTable(const QString &name) {
    const QString table = QStringLiteral("C_") + name;
    // The column list starts with streamno, which restore leaves out when it copies lines back
    // into chargeReg.
    return CounterBatches::joined({
        QStringLiteral("CREATE TABLE TVKHistory.dbo.[%1] (").arg(table),
        QStringLiteral("[streamno] [numeric](18, 0) NOT NULL ,"),
        QStringLiteral("[receiptid] [varchar] (15) COLLATE Chinese_PRC_CI_AS NOT NULL ,"),
        QStringLiteral("[cardno] [numeric](18, 0) NOT NULL ,"),
        QStringLiteral("[classid] [int] NOT NULL ,"),
        QStringLiteral("[money] [money] NOT NULL ,"),
        QStringLiteral("[monthfee] [money] NULL ,"),
        QStringLiteral("[startdate] [datetime] NULL ,"),
        QStringLiteral("[enddate] [datetime] NULL ,"),
        QStringLiteral("[payday] [datetime] NOT NULL CONSTRAINT [DF_%1_payday] DEFAULT "
                       "(getdate()),")
            .arg(table),
        QStringLiteral("[operator] [varchar] (20) COLLATE Chinese_PRC_CI_AS NOT NULL ,"),
        QStringLiteral("CONSTRAINT [PK_%1] PRIMARY KEY  CLUSTERED").arg(table),
        QStringLiteral("("),
        QStringLiteral(" [streamno]"),
        QStringLiteral(")  ON [PRIMARY]"),
        QStringLiteral(") ON [PRIMARY]"),
    });
}

// With xact_abort on, any statement that fails at run time aborts and rolls back the open
// transaction.
QString ArchiveBatches::abortOnError() {
    return QStringLiteral("set xact_abort on");
}

QString ArchiveBatches::moveReceiptsPaidBefore(const QString &name, SqlDateTime moment) {
    const QString receipts = QStringLiteral("TVKHistory.dbo.R_") + name;
    const QString lines = QStringLiteral("TVKHistory.dbo.C_") + name;
    // Order matters: receipts are copied first, and the archive table then picks both the
    // receiptreg rows to delete and the chargereg lines to copy and delete. A receipt paid before
    // the moment goes to R_, its lines follow it to C_ by receiptid, and payday equal to the
    // moment stays.
    return CounterBatches::joined(
        QStringList{
            QStringLiteral("BEGIN TRANSACTION MyTran"),
            QStringLiteral("insert into %1 select * from receiptreg where payday<%2")
                .arg(receipts, literals::date(moment)),
            QStringLiteral("Delete receiptreg where receiptid in (select receiptid from %1)")
                .arg(receipts),
            QStringLiteral("insert into %1 select * from chargereg where receiptid in (select "
                           "receiptid from %2)")
                .arg(lines, receipts),
            QStringLiteral("Delete chargereg where receiptid in (select receiptid from %1)")
                .arg(receipts),
        } +
        commitUnlessFailed());
}

QString ArchiveBatches::restore(const QString &name) {
    const QString receipts = QStringLiteral("TVKHistory.dbo.R_") + name;
    const QString lines = QStringLiteral("TVKHistory.dbo.C_") + name;
    // Receipts return with select *, relying on R_ having receiptreg's column order. The drops sit
    // inside the same transaction, so a rollback keeps the archive tables.
    return CounterBatches::joined(
        QStringList{
            QStringLiteral("BEGIN TRANSACTION MyTran"),
            QStringLiteral("insert into receiptreg select * from %1").arg(receipts),
            QStringLiteral("insert into chargeReg(receiptid,cardno,classid,[money],monthfee,"
                           "startdate,enddate,payday,operator) select receiptid,cardno,classid,"
                           "[money],monthfee,startdate,enddate,payday,operator from %1")
                .arg(lines),
            QStringLiteral("Drop table %1").arg(receipts),
            QStringLiteral("Drop table %1").arg(lines),
        } +
        commitUnlessFailed());
}

} // namespace tvk::test
