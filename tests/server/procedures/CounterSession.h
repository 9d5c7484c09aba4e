#pragma once

#include "ChargeLine.h"
#include "ClientConnection.h"
#include "TestServer.h"

#include <memory>
#include <optional>
#include <vector>

namespace tvk::test {

// What a stored-procedure call gave back.
struct ProcedureResult {
    int status = -1;   // the procedure's return status; -1 when the batch itself failed
    QString receiptId; // the receipt number the procedure handed out, if any
    QString error;     // the server's (or the transport's) error when the batch failed
};

// One counter workstation's connection to the server: the requests the client makes for
// charging and the other procedures, plus plain queries for checking their effects. Use it
// from the thread that created it.
class CounterSession {
public:
    explicit CounterSession(TestServer &server);

    bool isConnected() const { return m_connection->isConnected(); }

    // Stages the lines under the batch id (replacing earlier ones); the error, or empty.
    QString stage(const QString &chargeId, const std::vector<ChargeLine> &lines);
    ProcedureResult book(const QString &chargeId);
    ProcedureResult cancel(const QString &receiptId, qint64 card);
    ProcedureResult chargeService(qint64 card, int serviceId, const QString &rate,
                                  const QString &operatorName, const QString &items);
    ProcedureResult closeAccount(qint64 card);
    ProcedureResult logOperation(qint64 card, const QString &operatorName, const QString &text);

    // Runs a batch that returns no rows; the error, or empty.
    QString execute(const QString &batch);
    // The first result set of a batch; nullopt and the error in *error (its T-SQL number in
    // *errorNumber) when it failed.
    std::optional<protocol::DataPacket> query(const QString &batch, QString *error = nullptr,
                                              int *errorNumber = nullptr);
    // The first value of the first row, or null.
    Value scalar(const QString &batch);
    // The rows of the first result set, each as its values' display texts joined by '|';
    // an empty list when the batch failed (reported as a warning).
    QStringList rows(const QString &batch);
    static QStringList rowTexts(const protocol::DataPacket &packet);

    // The end date of a subscriber's class; nullopt when it is NULL or there is no status row.
    std::optional<SqlDateTime> classEnd(qint64 card, int classId);
    // The class's stop count (Sta column); 0 without a status row.
    int stoppedDays(qint64 card, int classId);

private:
    ProcedureResult call(const QString &batch);

    std::unique_ptr<protocol::ClientConnection> m_connection;
};

} // namespace tvk::test
