#pragma once

#include "ChargeLine.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tvk::test {

// The T-SQL batches the counter client sends for charging and for the other stored
// procedures, statements joined by CR as the client joins them. Procedure calls end with a
// select of the return status (and of the receipt number where there is one).
class CounterBatches {
public:
    // Replaces the lines staged under the batch id.
    static QString stage(const QString &chargeId, const std::vector<ChargeLine> &lines);
    // Books the staged lines: selects the receipt number and the status.
    static QString book(const QString &chargeId);
    // Cancels a viewing receipt: selects the status.
    static QString cancel(const QString &receiptId, qint64 card);
    // Books a custom-service receipt: selects the receipt number and the status. rate is the
    // literal the client writes (a number, or null).
    static QString chargeService(qint64 card, int serviceId, const QString &rate,
                                 const QString &operatorName, const QString &items);
    // Closes an account: selects the status.
    static QString closeAccount(qint64 card);
    // Writes the operation log: selects the status.
    static QString logOperation(qint64 card, const QString &operatorName, const QString &text);

    static QString joined(const QStringList &statements) { return statements.join(u'\r'); }
};

} // namespace tvk::test
