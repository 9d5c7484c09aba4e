/*
 * Runs the charge scenario's booking straight against the SQLite store for one worker. Each
 * iteration takes the worker's next card, reads its status and stages a charge plan in Tempcharge.
 * It books the plan in one transaction that writes the receipt and charge lines and extends the
 * paid time, reads the receipt back and logs the operation. Each step is timed under its own
 * series and the whole under booking, all through the connection opened in setUp.
 */
#include "DirectChargeWorker.h"

#include "Stopwatch.h"
#include "WriteTransaction.h"

#include <QStringList>
#include <stdexcept>

namespace tvk::bench {

namespace {

// userstatus: cardno, endday1..16, Sta1..16.
constexpr int FirstEndDayColumn = 1;
// The columns after the card number are 16 end days at 1..16, then 16 stop flags at 17..32,
// matching StatusRow::Classes.
constexpr int FirstStoppedColumn = 17;

SqlDateTime dateTime(qint64 ms) {
    return SqlDateTime::fromMsSinceEpoch(ms);
}

// The store's remark of a viewing receipt: "收视费:1类至2025-07-01,2类至2025-07-01".
QString chargeRemark(const std::vector<ChargeLine> &lines) {
    // One part per line, each the class id and the line's end date, joined by commas after the
    // fixed prefix.
    QStringList parts;
    for (const ChargeLine &line : lines)
        parts << QStringLiteral("%1类至%2").arg(line.classId).arg(line.end.toDateString());
    return QStringLiteral("收视费:") + parts.join(u',');
}

// The booking refusals of tvk_usercharge that can happen here (status 5 and 6).
void checkAgainstStatus(const StatusRow &status, const std::vector<ChargeLine> &lines) {
    for (const ChargeLine &line : lines) {
        const auto slot = std::size_t(line.classId - 1);
        if (status.stopped[slot] > 0)
            throw std::runtime_error("booking refused: a class is stopped");
        // Only dates are compared, so a class ending on the day the line starts passes, and a
        // class with no end day is never refused for it.
        if (status.endDay[slot] && status.endDay[slot]->date() > line.start.date())
            throw std::runtime_error("booking refused: a class ends after the line starts");
    }
}

} // namespace

// SubscriberRange throws std::invalid_argument here when there are fewer subscribers than workers.
DirectChargeWorker::DirectChargeWorker(const DirectSettings &settings, int index)
    : m_storePath(settings.storePath)
    , m_operator(settings.operatorName)
    , m_subscribers(SubscriberRange::forWorker(
          settings.common.firstCard, settings.common.subscribers, index, settings.common.workers))
    , m_workstation(ChargePlan::workstation(index)) {}

// Opening here, not in the constructor, lets a failure to open abort the run as a set-up error.
void DirectChargeWorker::setUp() {
    m_db = std::make_unique<SqliteDatabase>(m_storePath);
}

void DirectChargeWorker::runOnce(Measurements &measurements) {
    const qint64 card = m_subscribers.next();
    // booking spans every step, including working out the plan; step is restarted by assignment
    // before each step. A step that throws leaves itself and booking unrecorded, while the earlier
    // steps keep their samples.
    const Stopwatch booking;
    Stopwatch step;
    const StatusRow status = readStatus(card);
    measurements.record(QStringLiteral("status"), step.elapsed());
    const std::optional<ChargePlan> plan =
        ChargePlan::forSubscriber(card, m_workstation, status, SqlDateTime::now());
    // status is already recorded at this point, so a subscriber without a plan still adds a status
    // sample.
    if (!plan)
        throw std::runtime_error("fewer than three classes of the subscriber are open");
    step = Stopwatch();
    stage(*plan);
    measurements.record(QStringLiteral("stage"), step.elapsed());
    step = Stopwatch();
    const QString receiptId = book(card, plan->chargeId());
    measurements.record(QStringLiteral("usercharge"), step.elapsed());
    step = Stopwatch();
    readReceipt(receiptId);
    measurements.record(QStringLiteral("receipt"), step.elapsed());
    step = Stopwatch();
    logOperation(*plan, receiptId);
    measurements.record(QStringLiteral("opercode"), step.elapsed());
    measurements.record(QStringLiteral("booking"), booking.elapsed());
}

// SELECT * relies on the column order above; a NULL end day leaves the optional empty, while a
// NULL stop flag reads as 0.
StatusRow DirectChargeWorker::readStatus(qint64 card) {
    SqliteStatement &select =
        m_db->statement(QStringLiteral("SELECT * FROM userstatus WHERE cardno = ?1"));
    select.bind(1, card);
    if (!select.step())
        throw std::runtime_error("the subscriber has no status row");
    StatusRow status;
    for (int n = 0; n < StatusRow::Classes; ++n) {
        if (!select.isNull(FirstEndDayColumn + n))
            status.endDay[std::size_t(n)] = dateTime(select.integer(FirstEndDayColumn + n));
        status.stopped[std::size_t(n)] = select.integer(FirstStoppedColumn + n);
    }
    // Only the first row is read; reset ends the read so the cached statement can be used again.
    select.reset();
    return status;
}

// Each statement its own transaction, as each request of the client is.
void DirectChargeWorker::stage(const ChargePlan &plan) {
    {
        WriteTransaction transaction(*m_db);
        // Clears any lines already staged under this charge id, so the booking reads only this
        // plan's lines.
        m_db->statement(QStringLiteral("DELETE FROM Tempcharge WHERE chargeid = ?1"))
            .bind(1, plan.chargeId())
            .execute();
        transaction.commit();
    }
    for (const ChargeLine &line : plan.lines()) {
        WriteTransaction transaction(*m_db);
        m_db->statement(QStringLiteral("INSERT INTO Tempcharge(chargeid, cardno, classid, money, "
                                       "monthfee, startdate, enddate, operator) VALUES "
                                       "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"))
            .bind(1, plan.chargeId())
            .bind(2, plan.card())
            .bind(3, qint64(line.classId))
            .bind(4, line.money.units())
            .bind(5, line.monthFee.units())
            .bind(6, line.start.msSinceEpoch())
            .bind(7, line.end.msSinceEpoch())
            .bind(8, m_operator)
            .execute();
        transaction.commit();
    }
}

// What tvk_usercharge does, in one transaction.
QString DirectChargeWorker::book(qint64 card, const QString &chargeId) {
    // The time is set before the transaction opens, so getdate() and tsql_now() return it to the
    // statements and triggers that follow; the same instant names the receipt and gives its
    // payday.
    const SqlDateTime now = SqlDateTime::now();
    m_db->setStatementTime(now);
    WriteTransaction transaction(*m_db);
    QString operatorName;
    const std::vector<ChargeLine> lines = readStaged(chargeId, operatorName);
    // Status is read again inside the booking transaction, so the refusal check sees the row as
    // this transaction does, not the copy read before staging.
    checkAgainstStatus(readStatus(card), lines);
    const QString receiptId = nextReceiptId(now);
    writeReceipt(card, receiptId, lines, operatorName, now);
    extendPaidTime(card, lines);
    // The staged lines are removed only after the receipt and paid time are written, and commit is
    // reached only when every step before it has succeeded.
    m_db->statement(QStringLiteral("DELETE FROM Tempcharge WHERE chargeid = ?1"))
        .bind(1, chargeId)
        .execute();
    transaction.commit();
    return receiptId;
}

std::vector<ChargeLine> DirectChargeWorker::readStaged(const QString &chargeId,
                                                       QString &operatorName) {
    // ORDER BY classid makes the receipt, the charge lines and the UPDATE list follow class order;
    // the operator is taken from the last row read.
    SqliteStatement &select = m_db->statement(
        QStringLiteral("SELECT classid, money, monthfee, startdate, enddate, operator FROM "
                       "Tempcharge WHERE chargeid = ?1 ORDER BY classid"));
    select.bind(1, chargeId);
    std::vector<ChargeLine> lines;
    while (select.step()) {
        ChargeLine line;
        line.classId = int(select.integer(0));
        line.money = Money::fromUnits(select.integer(1));
        line.monthFee = Money::fromUnits(select.integer(2));
        line.start = dateTime(select.integer(3));
        line.end = dateTime(select.integer(4));
        operatorName = select.text(5);
        lines.push_back(line);
    }
    if (lines.empty())
        throw std::runtime_error("booking refused: nothing staged");
    return lines;
}

// The day's counter and the day's highest receipt number, as the server draws them.
QString DirectChargeWorker::nextReceiptId(SqlDateTime now) {
    // Receipt ids are the eight-digit day followed by six digits; the day as a number keys the
    // counter table.
    const QString prefix = now.format(u"yyyyMMdd");
    const qint64 day = prefix.toLongLong();
    qint64 last = 0;
    SqliteStatement &counter =
        m_db->statement(QStringLiteral("SELECT last FROM tvk_receipt_day WHERE day = ?1"));
    counter.bind(1, day);
    if (counter.step())
        last = counter.integer(0);
    counter.reset();
    SqliteStatement &highest = m_db->statement(QStringLiteral(
        "SELECT max(receiptid) FROM receiptreg WHERE receiptid >= ?1 AND receiptid <= ?2"));
    // All ids in the range have the same length, so text comparison limits them to this day;
    // mid(8) strips the day.
    highest.bind(1, prefix + QStringLiteral("000000")).bind(2, prefix + QStringLiteral("999999"));
    if (highest.step() && !highest.isNull(0))
        last = std::max(last, highest.text(0).mid(8).toLongLong());
    highest.reset();
    // E.g. a counter at 41 and a highest receipt ending in 000045: last becomes 45 and next 46, so
    // the id is the prefix plus 000046.
    const qint64 next = last + 1;
    if (next > 999999)
        throw std::runtime_error("booking refused: the day's receipt numbers are used up");
    // The upsert stores the number just used and creates the day's counter on its first booking.
    m_db->statement(QStringLiteral("INSERT INTO tvk_receipt_day(day, last) VALUES (?1, ?2) ON "
                                   "CONFLICT(day) DO UPDATE SET last = excluded.last"))
        .bind(1, day)
        .bind(2, next)
        .execute();
    return prefix + QString::number(next).rightJustified(6, u'0');
}

void DirectChargeWorker::writeReceipt(qint64 card, const QString &receiptId,
                                      const std::vector<ChargeLine> &lines,
                                      const QString &operatorName, SqlDateTime now) {
    // The receipt carries the sum of all lines; each line also gets its own chargereg row with the
    // same payday and operator.
    Money total;
    for (const ChargeLine &line : lines)
        total += line.money;
    m_db->statement(QStringLiteral("INSERT INTO receiptreg(receiptid, cardno, chargetype, money, "
                                   "payday, operator, remark, logout) VALUES "
                                   "(?1, ?2, 0, ?3, ?4, ?5, ?6, 0)"))
        .bind(1, receiptId)
        .bind(2, card)
        .bind(3, total.units())
        .bind(4, now.msSinceEpoch())
        .bind(5, operatorName)
        .bind(6, chargeRemark(lines))
        .execute();
    for (const ChargeLine &line : lines) {
        m_db->statement(QStringLiteral("INSERT INTO chargereg(receiptid, cardno, classid, money, "
                                       "monthfee, startdate, enddate, payday, operator) VALUES "
                                       "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"))
            .bind(1, receiptId)
            .bind(2, card)
            .bind(3, qint64(line.classId))
            .bind(4, line.money.units())
            .bind(5, line.monthFee.units())
            .bind(6, line.start.msSinceEpoch())
            .bind(7, line.end.msSinceEpoch())
            .bind(8, now.msSinceEpoch())
            .bind(9, operatorName)
            .execute();
    }
}

void DirectChargeWorker::extendPaidTime(qint64 card, const std::vector<ChargeLine> &lines) {
    QStringList assignments;
    // Builds one assignment per line with numbered parameters; e.g. classes 3 and 7 give "SET
    // endday3 = ?1, endday7 = ?2 WHERE cardno = ?3". Each distinct set of classes is a different
    // SQL text and so gets its own cached statement.
    for (int i = 0; i < int(lines.size()); ++i)
        assignments
            << QStringLiteral("endday%1 = ?%2").arg(lines[std::size_t(i)].classId).arg(i + 1);
    const int cardSlot = int(lines.size()) + 1;
    SqliteStatement &update = m_db->statement(QStringLiteral("UPDATE userstatus SET ") +
                                              assignments.join(QStringLiteral(", ")) +
                                              QStringLiteral(" WHERE cardno = ?%1").arg(cardSlot));
    for (int i = 0; i < int(lines.size()); ++i)
        update.bind(i + 1, lines[std::size_t(i)].end.msSinceEpoch());
    update.bind(cardSlot, card).execute();
}

void DirectChargeWorker::readReceipt(const QString &receiptId) {
    SqliteStatement &select =
        m_db->statement(QStringLiteral("SELECT * FROM receiptreg WHERE receiptid = ?1"));
    select.bind(1, receiptId);
    int rows = 0;
    while (select.step())
        ++rows;
    // Exactly one row must match; step resets the statement after the last row.
    if (rows != 1)
        throw std::runtime_error("the booked receipt could not be read back");
}

void DirectChargeWorker::logOperation(const ChargePlan &plan, const QString &receiptId) {
    // A separate transaction after the booking, with its own statement time; operday comes from
    // another now() call, so it can differ slightly from that time.
    m_db->setStatementTime(SqlDateTime::now());
    WriteTransaction transaction(*m_db);
    m_db->statement(QStringLiteral("INSERT INTO opercode(cardno, operday, operdo, operator) "
                                   "VALUES (?1, ?2, ?3, ?4)"))
        .bind(1, plan.card())
        .bind(2, SqlDateTime::now().msSinceEpoch())
        .bind(3, QStringLiteral("收视费:￥%1发票编号:%2").arg(plan.total().toString(), receiptId))
        .bind(4, m_operator)
        .execute();
    transaction.commit();
}

} // namespace tvk::bench
