/*
 * Wraps one client connection and turns its replies into results. Procedure batches go through
 * call as OpenRequest on the client's provider and must come back as exactly one row. Plain
 * statements go through execute, and queries through query as BatchRequest; scalar, rows, classEnd
 * and stoppedDays are all built on query. errorOf is the single place where an error reply becomes
 * text, and an empty string means success throughout.
 */
#include "CounterSession.h"

#include "CounterBatches.h"

namespace tvk::test {

using namespace protocol;

namespace {

// The provider through which the client runs its own SQL.
const QString SqlProvider = QStringLiteral("DataSetProvider2");

// Empty for any reply that is not an ErrorReply; an error without a message becomes "error N" from
// its number.
QString errorOf(const Reply &reply) {
    if (const auto *error = std::get_if<ErrorReply>(&reply))
        return error->message.isEmpty() ? QStringLiteral("error %1").arg(error->errorNumber)
                                        : error->message;
    return {};
}

} // namespace

CounterSession::CounterSession(TestServer &server)
    : m_connection(server.connect()) {}

QString CounterSession::stage(const QString &chargeId, const std::vector<ChargeLine> &lines) {
    return execute(CounterBatches::stage(chargeId, lines));
}

ProcedureResult CounterSession::book(const QString &chargeId) {
    return call(CounterBatches::book(chargeId));
}

ProcedureResult CounterSession::cancel(const QString &receiptId, qint64 card) {
    return call(CounterBatches::cancel(receiptId, card));
}

ProcedureResult CounterSession::chargeService(qint64 card, int serviceId, const QString &rate,
                                              const QString &operatorName, const QString &items) {
    return call(CounterBatches::chargeService(card, serviceId, rate, operatorName, items));
}

ProcedureResult CounterSession::closeAccount(qint64 card) {
    return call(CounterBatches::closeAccount(card));
}

ProcedureResult CounterSession::logOperation(qint64 card, const QString &operatorName,
                                             const QString &text) {
    return call(CounterBatches::logOperation(card, operatorName, text));
}

ProcedureResult CounterSession::call(const QString &batch) {
    // The client opens its calls as a data set and reads the selected values from its row:
    // the status is the last column, the receipt number (where there is one) the first.
    const Reply reply = m_connection->request(OpenRequest{SqlProvider, {}, batch, -1});
    ProcedureResult result;
    result.error = errorOf(reply);
    if (!result.error.isEmpty())
        return result;
    // A reply that is not an error is taken to be an OpenReply here.
    const DataPacket &packet = std::get<OpenReply>(reply).packet;
    // Zero rows, several rows or an empty row all count as failure, and status stays -1.
    if (packet.rows.size() != 1 || packet.rows[0].empty()) {
        result.error = QStringLiteral("the call returned %1 rows").arg(packet.rows.size());
        return result;
    }
    const Row &row = packet.rows[0];
    // The status is always the last column: the second for book, the only one for cancel.
    const Value &status = row.back();
    if (status.type() != Value::Type::Integer) {
        result.error =
            QStringLiteral("the status is not a number: %1").arg(status.toDisplayString());
        return result;
    }
    result.status = int(status.asInteger());
    // The size check keeps a one-column reply, such as cancel's, from reading the status as a
    // receipt number.
    if (row.size() > 1 && !row[0].isNull())
        result.receiptId = row[0].toDisplayString();
    return result;
}

QString CounterSession::execute(const QString &batch) {
    return errorOf(m_connection->request(ExecuteRequest{SqlProvider, batch, {}}));
}

// errorNumber is filled from the ErrorReply so callers can tell error kinds apart. A warning is
// printed only when the caller passed no error slot and the connection is still up.
std::optional<DataPacket> CounterSession::query(const QString &batch, QString *error,
                                                int *errorNumber) {
    const Reply reply = m_connection->request(BatchRequest{batch});
    const QString problem = errorOf(reply);
    if (!problem.isEmpty()) {
        if (errorNumber)
            *errorNumber = std::get<ErrorReply>(reply).errorNumber;
        if (error)
            *error = problem;
        else if (isConnected()) // a lost connection shows in every later request anyway
            qWarning("query failed: %s: %s", qPrintable(batch), qPrintable(problem));
        return std::nullopt;
    }
    const auto &sets = std::get<BatchReply>(reply).resultSets;
    // A successful batch with no result set yields an empty packet, not nullopt.
    return sets.empty() ? DataPacket{} : sets.front();
}

// Failure, no rows and an empty first row all return null, so a null result cannot tell them
// apart.
Value CounterSession::scalar(const QString &batch) {
    const auto packet = query(batch);
    if (!packet || packet->rows.empty() || packet->rows[0].empty())
        return Value::null();
    return packet->rows[0][0];
}

QStringList CounterSession::rows(const QString &batch) {
    const auto packet = query(batch);
    return packet ? rowTexts(*packet) : QStringList();
}

// A row with values 10001 and 1 becomes "10001|1".
QStringList CounterSession::rowTexts(const DataPacket &packet) {
    QStringList texts;
    for (const Row &row : packet.rows) {
        QStringList values;
        for (const Value &value : row)
            values << value.toDisplayString();
        texts << values.join(u'|');
    }
    return texts;
}

std::optional<SqlDateTime> CounterSession::classEnd(qint64 card, int classId) {
    // The class id is spliced into the column name: class 3 reads endday3.
    const Value end = scalar(
        QStringLiteral("select endday%1 from userstatus where cardno=%2").arg(classId).arg(card));
    if (end.type() != Value::Type::DateTime)
        return std::nullopt;
    return end.asDateTime();
}

int CounterSession::stoppedDays(qint64 card, int classId) {
    const Value stopped = scalar(
        QStringLiteral("select Sta%1 from userstatus where cardno=%2").arg(classId).arg(card));
    // Any value that is not an integer, including a failed query, counts as 0.
    return stopped.type() == Value::Type::Integer ? int(stopped.asInteger()) : 0;
}

} // namespace tvk::test
