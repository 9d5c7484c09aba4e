/*
 * Gathers every receipt and charge line from the working tables and the archive table pairs,
 * tagging each with the place it was read from. read calls readPlace for the working place and
 * then for each archive name, stopping at the first error. Receipts go into a multi-hash, so one
 * id found in several places is kept once per place. The query methods answer from these in-memory
 * copies, and inconsistencies cross-checks them by place and receipt id.
 */
#include "ReceiptLedger.h"

#include "CounterSession.h"

#include <algorithm>

namespace tvk::test {

namespace {

// The error number the server reports for a missing table; readPlace uses it to pass over archives
// that are not there.
constexpr int InvalidObjectName = 208;

// The working place and receipt A1 give "receiptreg/A1".
QString placeKey(const QString &place, const QString &receiptId) {
    return place + u'/' + receiptId;
}

} // namespace

const QString ReceiptLedger::Working = QStringLiteral("receiptreg");

std::optional<ReceiptLedger> ReceiptLedger::read(CounterSession &session,
                                                 const QStringList &archiveNames, QString *error) {
    ReceiptLedger ledger;
    // Clearing first matters: read and readPlace treat any text in *error as a failure, and error
    // must not be null.
    error->clear();
    ledger.readPlace(session, Working, QStringLiteral("receiptreg"), QStringLiteral("chargereg"),
                     error);
    for (const QString &name : archiveNames) {
        // After the first failure the remaining archives are not read.
        if (!error->isEmpty())
            break;
        ledger.readPlace(session, QStringLiteral("R_") + name,
                         QStringLiteral("TVKHistory.dbo.R_") + name,
                         QStringLiteral("TVKHistory.dbo.C_") + name, error);
    }
    if (!error->isEmpty())
        return std::nullopt;
    return ledger;
}

void ReceiptLedger::readPlace(CounterSession &session, const QString &place,
                              const QString &receiptTable, const QString &lineTable,
                              QString *error) {
    int number = 0;
    const auto receipts = session.query(
        QStringLiteral("select receiptid, cardno, chargetype, logout from %1").arg(receiptTable),
        error, &number);
    // A missing archive table is forgiven by clearing the error; a missing working table, or any
    // other error, still fails read.
    if (!receipts) {
        // An archive whose creation never completed is simply not there.
        if (number == InvalidObjectName && place != Working)
            error->clear();
        return;
    }
    for (const auto &row : receipts->rows) {
        // Columns are read through their display text; a logout of "1" marks the receipt
        // cancelled. insert adds another copy rather than replacing one already read from another
        // place.
        m_receipts.insert(row[0].toDisplayString(),
                          Receipt{place, row[1].toDisplayString().toLongLong(),
                                  int(row[2].toDisplayString().toInt()),
                                  row[3].toDisplayString() == u"1"});
    }
    const auto lines = session.query(
        QStringLiteral("select receiptid, cardno, classid, enddate from %1").arg(lineTable), error,
        &number);
    // Receipts already added stay in the ledger even when the line table cannot be read.
    if (!lines) {
        if (number == InvalidObjectName && place != Working)
            error->clear();
        return;
    }
    for (const auto &row : lines->rows) {
        m_lines.push_back(Line{place, row[0].toDisplayString(),
                               row[1].toDisplayString().toLongLong(),
                               int(row[2].toDisplayString().toInt()),
                               row[3].isNull() ? SqlDateTime() : row[3].asDateTime()});
    }
}

QSet<QString> ReceiptLedger::receiptIds() const {
    // uniqueKeys collapses copies of a receipt held in several places into one id.
    const QList<QString> ids = m_receipts.uniqueKeys();
    return QSet<QString>(ids.begin(), ids.end());
}

int ReceiptLedger::archivedCount() const {
    // Counts copies, so a receipt held in two archives counts twice.
    return int(std::count_if(m_receipts.cbegin(), m_receipts.cend(),
                             [](const Receipt &receipt) { return receipt.place != Working; }));
}

qint64 ReceiptLedger::cardOf(const QString &receiptId) const {
    // Reads one copy of the receipt; an unknown id gives card 0.
    return m_receipts.value(receiptId).card;
}

QStringList ReceiptLedger::linesOf(const QString &receiptId) const {
    std::vector<std::pair<int, QString>> found;
    for (const Line &line : m_lines)
        if (line.receiptId == receiptId)
            found.emplace_back(line.classId, line.end.toString());
    // Sorting the pairs orders by class id, then by the end date's text.
    std::sort(found.begin(), found.end());
    QStringList texts;
    for (const auto &[classId, end] : found)
        texts << QString::number(classId) + u'|' + end;
    return texts;
}

std::optional<SqlDateTime> ReceiptLedger::lastEnd(qint64 card, int classId) const {
    const Line *newest = nullptr;
    for (const Line &line : m_lines) {
        // Cancellation is read from one copy of the receipt, and a line whose receipt is unknown
        // counts as not cancelled.
        if (line.card != card || line.classId != classId ||
            m_receipts.value(line.receiptId).cancelled)
            continue;
        // Newest means the greatest receipt id by string comparison.
        if (!newest || line.receiptId > newest->receiptId)
            newest = &line;
    }
    if (!newest)
        return std::nullopt;
    return newest->end;
}

QStringList ReceiptLedger::inconsistencies() const {
    QStringList problems;
    QSet<QString> receiptsByPlace;
    // Place keys pair each copy with its place, so a line only matches a receipt held in the same
    // place.
    for (auto it = m_receipts.cbegin(); it != m_receipts.cend(); ++it)
        receiptsByPlace.insert(placeKey(it->place, it.key()));
    QSet<QString> linesByPlace;
    for (const Line &line : m_lines) {
        linesByPlace.insert(placeKey(line.place, line.receiptId));
        if (!receiptsByPlace.contains(placeKey(line.place, line.receiptId)))
            problems << QStringLiteral("a line of receipt %1 in %2 has no receipt there")
                            .arg(line.receiptId, line.place);
    }
    for (const QString &id : m_receipts.uniqueKeys()) {
        const QList<Receipt> copies = m_receipts.values(id);
        if (copies.size() > 1) {
            QStringList places;
            for (const Receipt &copy : copies)
                places << copy.place;
            problems << QStringLiteral("receipt %1 is kept in %2").arg(id, places.join(u','));
        }
        for (const Receipt &copy : copies) {
            // Only charge type 0 receipts need lines; receipts of other types may have none.
            if (copy.chargeType == 0 && !linesByPlace.contains(placeKey(copy.place, id)))
                problems
                    << QStringLiteral("viewing receipt %1 in %2 has no lines").arg(id, copy.place);
        }
    }
    return problems;
}

} // namespace tvk::test
