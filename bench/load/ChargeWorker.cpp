/*
 * Performs one viewing charge per runOnce for the next card of this worker's range and times each
 * step. It reads the status row, lets ChargePlan choose the lines, then deletes and re-inserts
 * them in Tempcharge under the plan's charge id. It calls tvk_usercharge in a batch whose last
 * select returns the receipt and the status, reads the receipt back, and logs the operation with
 * tvk_Insopercode. Any missing row or non-zero procedure status throws, so the booking series
 * records only charges whose every step succeeded.
 */
#include "ChargeWorker.h"

#include "Stopwatch.h"

#include <stdexcept>

namespace tvk::bench {

using protocol::DataPacket;

namespace {

// Every command text of stage, book and logOperation goes through this provider.
const QString CommandProvider = QStringLiteral("DataSetProvider2");

// The single value of the first row, or a failure naming what was asked.
const Value &singleValue(const DataPacket &packet, int column, const char *what) {
    // Checks both that a row exists and that it holds the column asked for, so a short row throws
    // instead of being indexed past its end.
    if (packet.rows.empty() || int(packet.rows[0].size()) <= column)
        throw std::runtime_error(std::string(what) + " returned no row");
    return packet.rows[0][std::size_t(column)];
}

// The match ignores case, so "EndDay1" and "endday1" find the same column; a missing column
// throws.
int fieldIndex(const DataPacket &packet, const QString &name) {
    for (int i = 0; i < int(packet.fields.size()); ++i)
        if (packet.fields[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw std::runtime_error("the status row has no column " + name.toStdString());
}

} // namespace

ChargeWorker::ChargeWorker(const LoadSettings &settings, int index)
    : m_session(settings.host, settings.port)
    , m_subscribers(SubscriberRange::forWorker(
          settings.common.firstCard, settings.common.subscribers, index, settings.common.workers))
    , m_workstation(ChargePlan::workstation(index))
    , m_operator(settings.operatorName) {}

void ChargeWorker::setUp() {
    m_session.connect();
}

StatusRow ChargeWorker::statusFromPacket(const DataPacket &packet) {
    if (packet.rows.empty())
        throw std::runtime_error("the subscriber has no status row");
    const protocol::Row &row = packet.rows[0];
    StatusRow status;
    // Column names number the classes from 1 (endday1, Sta1, ...), while the slots count from 0.
    for (int n = 1; n <= StatusRow::Classes; ++n) {
        const auto slot = std::size_t(n - 1);
        const Value &end = row[std::size_t(fieldIndex(packet, QStringLiteral("endday%1").arg(n)))];
        const Value &stopped = row[std::size_t(fieldIndex(packet, QStringLiteral("Sta%1").arg(n)))];
        // A null end day leaves the slot at its StatusRow default; a null Sta value counts as 0.
        if (!end.isNull())
            status.endDay[slot] = end.asDateTime();
        status.stopped[slot] = stopped.isNull() ? 0 : stopped.asInteger();
    }
    return status;
}

void ChargeWorker::runOnce(Measurements &measurements) {
    const qint64 card = m_subscribers.next();
    // booking spans all five steps, while step is restarted before each one.
    const Stopwatch booking;
    Stopwatch step;
    const StatusRow status = readStatus(card);
    measurements.record(QStringLiteral("status"), step.elapsed());
    // The plan depends on the subscriber's status and on the current time.
    const std::optional<ChargePlan> plan =
        ChargePlan::forSubscriber(card, m_workstation, status, SqlDateTime::now());
    if (!plan)
        throw std::runtime_error("fewer than three classes of the subscriber are open");
    step = Stopwatch();
    stage(*plan);
    measurements.record(QStringLiteral("stage"), step.elapsed());
    step = Stopwatch();
    const QString receiptId = book(*plan);
    measurements.record(QStringLiteral("usercharge"), step.elapsed());
    step = Stopwatch();
    readReceipt(receiptId);
    measurements.record(QStringLiteral("receipt"), step.elapsed());
    step = Stopwatch();
    logOperation(*plan, receiptId);
    measurements.record(QStringLiteral("opercode"), step.elapsed());
    // Recorded last, so it is only reached when every step before it succeeded.
    measurements.record(QStringLiteral("booking"), booking.elapsed());
}

StatusRow ChargeWorker::readStatus(qint64 card) {
    return statusFromPacket(m_session.open(QStringLiteral("Provider_Userstatus"),
                                           {{QStringLiteral("cardno"), Value::integer(card)}}));
}

void ChargeWorker::stage(const ChargePlan &plan) {
    // Removing the rows already under this charge id first means the inserts leave exactly the
    // plan's lines under it.
    m_session.execute(CommandProvider,
                      QStringLiteral("delete Tempcharge where chargeid='%1'").arg(plan.chargeId()));
    for (const ChargeLine &line : plan.lines()) {
        // The values are formatted straight into the SQL text: text and dates are quoted, numbers
        // are not.
        m_session.execute(
            CommandProvider,
            QStringLiteral("insert into Tempcharge(chargeid,cardno,classid,money,monthfee,"
                           "startdate,enddate,operator) values('%1',%2,%3,%4,%5,'%6','%7','%8')")
                .arg(plan.chargeId())
                .arg(plan.card())
                .arg(line.classId)
                .arg(line.money.toString(), line.monthFee.toString(), line.start.toDateString(),
                     line.end.toDateString(), m_operator));
    }
}

QString ChargeWorker::book(const ChargePlan &plan) {
    // The batch separates its statements with carriage returns; its final select puts the receipt
    // id in column 0 and the status in column 1.
    const DataPacket result = m_session.open(
        CommandProvider, QStringLiteral("declare @retstat int,@receiptid varchar(14)\rExecute "
                                        "@retstat=tvk_usercharge '%1',@receiptid output\rselect "
                                        "@receiptid,@retstat")
                             .arg(plan.chargeId()));
    const Value &status = singleValue(result, 1, "tvk_usercharge");
    // Status 0 means the booking was accepted; a null or any other value throws and shows that
    // value.
    if (status.isNull() || status.asInteger() != 0)
        throw std::runtime_error(QStringLiteral("tvk_usercharge returned status %1")
                                     .arg(status.toDisplayString())
                                     .toStdString());
    const Value &receiptId = singleValue(result, 0, "tvk_usercharge");
    if (receiptId.isNull())
        throw std::runtime_error("tvk_usercharge returned no receipt number");
    // Surrounding spaces are trimmed before the id is used in the receipt query and the log text.
    return receiptId.asText().trimmed();
}

void ChargeWorker::readReceipt(const QString &receiptId) {
    const DataPacket receipt = m_session.open(
        QStringLiteral("Provider_receiptreg"),
        QStringLiteral("select * from receiptreg where receiptid='%1'").arg(receiptId));
    // Exactly one row is required, so both a missing receipt and duplicate receipts fail.
    if (receipt.rows.size() != 1)
        throw std::runtime_error("the booked receipt could not be read back");
}

void ChargeWorker::logOperation(const ChargePlan &plan, const QString &receiptId) {
    // The log text embeds the plan total and the receipt id; the card is left unquoted as a
    // number.
    const DataPacket result = m_session.open(
        CommandProvider,
        QStringLiteral(
            "declare @RC int\rExecute @RC=tvk_Insopercode %1,'%2','收视费:￥%3发票编号:%4'"
            "\rselect @RC")
            .arg(plan.card())
            .arg(m_operator, plan.total().toString(), receiptId));
    const Value &status = singleValue(result, 0, "tvk_Insopercode");
    if (status.isNull() || status.asInteger() != 0)
        throw std::runtime_error(QStringLiteral("tvk_Insopercode returned status %1")
                                     .arg(status.toDisplayString())
                                     .toStdString());
}

} // namespace tvk::bench
