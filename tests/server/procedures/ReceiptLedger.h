#pragma once

#include "SqlDateTime.h"

#include <QMultiHash>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

namespace tvk::test {

class CounterSession;

// Where each receipt and charge line of the store is kept: in receiptreg and chargereg, or
// in one of the archive table pairs (R_<name>, C_<name>) of TVKHistory. Read through the
// server, to check what survived a crash.
class ReceiptLedger {
public:
    static const QString Working; // the place name of receiptreg and chargereg

    // Reads the working tables and each archive pair of the names that exists; nullopt and
    // the reason in *error when a table could not be read.
    static std::optional<ReceiptLedger> read(CounterSession &session,
                                             const QStringList &archiveNames, QString *error);

    QSet<QString> receiptIds() const;
    // How many receipts are kept in archives rather than in receiptreg.
    int archivedCount() const;
    qint64 cardOf(const QString &receiptId) const;
    // The receipt's lines as "classid|enddate", in class order.
    QStringList linesOf(const QString &receiptId) const;
    // The end date of the class on the subscriber's newest valid receipt that has it.
    std::optional<SqlDateTime> lastEnd(qint64 card, int classId) const;
    // Receipts kept in more than one place, viewing receipts without their lines, lines
    // without their receipt (each kept together in one place).
    QStringList inconsistencies() const;

private:
    struct Receipt {
        QString place;
        qint64 card = 0;
        int chargeType = 0;
        bool cancelled = false;
    };
    struct Line {
        QString place;
        QString receiptId;
        qint64 card = 0;
        int classId = 0;
        SqlDateTime end;
    };

    // Adds the rows of one place; an archive table that does not exist adds none, any other
    // failure is reported in *error.
    void readPlace(CounterSession &session, const QString &place, const QString &receiptTable,
                   const QString &lineTable, QString *error);

    QMultiHash<QString, Receipt> m_receipts;
    std::vector<Line> m_lines;
};

} // namespace tvk::test
