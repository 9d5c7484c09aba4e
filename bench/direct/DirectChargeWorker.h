#pragma once

#include "ChargePlan.h"
#include "DirectSettings.h"
#include "SqliteDatabase.h"
#include "SubscriberRange.h"
#include "Worker.h"

#include <memory>

namespace tvk::bench {

// The viewing charge of the load generator's charge scenario done directly on the store
// through the SQLite C API, without server, protocol or T-SQL engine: the same reads and
// writes, the same transactions, so that the server's figures have a baseline.
//
// Series: booking and its steps status, stage, usercharge, receipt, opercode, as in tvk-load.
class DirectChargeWorker final : public Worker {
public:
    DirectChargeWorker(const DirectSettings &settings, int index);
    void setUp() override;
    void runOnce(Measurements &measurements) override;

private:
    StatusRow readStatus(qint64 card);
    void stage(const ChargePlan &plan);
    QString book(qint64 card, const QString &chargeId);
    std::vector<ChargeLine> readStaged(const QString &chargeId, QString &operatorName);
    QString nextReceiptId(SqlDateTime now);
    void writeReceipt(qint64 card, const QString &receiptId, const std::vector<ChargeLine> &lines,
                      const QString &operatorName, SqlDateTime now);
    void extendPaidTime(qint64 card, const std::vector<ChargeLine> &lines);
    void readReceipt(const QString &receiptId);
    void logOperation(const ChargePlan &plan, const QString &receiptId);

    QString m_storePath;
    QString m_operator;
    SubscriberRange m_subscribers;
    QString m_workstation;
    std::unique_ptr<SqliteDatabase> m_db;
};

} // namespace tvk::bench
