// The stored procedures as the counter calls them: each main path with its effects on the
// tables, and each refusal, which must leave every table as it was.

#include "ChargeLine.h"
#include "CounterSession.h"
#include "DatePrinting.h"
#include "TableSnapshot.h"
#include "TestServer.h"

#include <QTest>
#include <optional>

using namespace tvk;
using namespace tvk::test;

namespace {

// Operator name used for every booking and service charge; bookingBooksTheStagedLines expects it
// back in receiptreg.operator.
const QString Operator = QStringLiteral("admin");
// Default monthly fee of a planned line; the "negative amount" refusal row replaces it with -20 to
// get a negative amount.
const Money MonthFee = Money::fromWhole(20);
// Key the helper bookings stage their lines under; bookingBooksTheStagedLines builds keys of the
// same form from the card number followed by "WS1".
const QString ChargeId = QStringLiteral("10001WS1");

// A charge line described relative to the subscriber's status row, so that the table of
// cases holds no dates: the line starts where the counter would start it, moved by
// startShift days, and lasts `months` months or, when given, `days` days.
struct PlannedLine {
    // Defaults describe a one-month line of class 1 for subscriber 10001, whose class 1
    // initTestCase checks is paid ahead.
    qint64 card = 10001;
    int classId = 1;
    int months = 1;
    // Days added to both start and end of the line the counter would plan. The row names read -1
    // as a start on the day the class ends and -2 as a day before it.
    int startShift = 0;
    // When set, the end becomes start plus this many days and startShift no longer moves the end:
    // 0 gives a one-day line, -1 an end before the start.
    std::optional<int> days = std::nullopt;
    Money monthFee = MonthFee;
    QString operatorName = Operator;
};

// Which receipt a cancellation names.
enum class CancelTarget { Latest, Earlier, Service, CancelledLatest, LatestWithOtherCard, Unknown };

// Truncated to the date, so tests compare whole days rather than times.
SqlDateTime today() {
    return SqlDateTime::now().date();
}

// The first eight characters of every receipt number issued today; receiptSerial reads the six
// digits after it.
QString dayPrefix() {
    return today().format(u"yyyyMMdd");
}

// Turns planned lines into concrete ChargeLines by reading each class's current end from the
// counter, so a row's expected dates follow the demo data whatever day the test runs.
std::vector<ChargeLine> resolve(CounterSession &counter, const QList<PlannedLine> &plans) {
    std::vector<ChargeLine> lines;
    for (const PlannedLine &plan : plans) {
        // Only classes 1 to 16 have an end column in userstatus (see endDays); for class 0 or 17
        // no previous end is passed, so the refusal rows with those classes can still be staged.
        const bool statusColumn = plan.classId >= 1 && plan.classId <= 16;
        ChargeLine line = ChargeLine::forMonths(
            plan.card, plan.classId,
            statusColumn ? counter.classEnd(plan.card, plan.classId) : std::nullopt, today(),
            plan.months, plan.monthFee, plan.operatorName);
        // The start is shifted first so that, with days set, the end is measured from the shifted
        // start. Example: days=0 gives end equal to the shifted start.
        line.start = line.start.addDays(plan.startShift);
        line.end = plan.days ? line.start.addDays(*plan.days) : line.end.addDays(plan.startShift);
        lines.push_back(line);
    }
    return lines;
}

// Fields in the column order of the chargereg query in bookingBooksTheStagedLines, joined by '|'
// as rows() returns them. The payday is passed in because a ChargeLine carries none and the server
// sets it.
QString lineText(const QString &receiptId, const ChargeLine &line, const QString &payday) {
    return QStringList{receiptId,
                       QString::number(line.card),
                       QString::number(line.classId),
                       line.money.toString(),
                       line.monthFee.toString(),
                       line.start.toString(),
                       line.end.toString(),
                       payday,
                       line.operatorName}
        .join(u'|');
}

// One end-date string per class, at index classId-1; an empty list when the card has no userstatus
// row.
QStringList endDays(CounterSession &counter, qint64 card) {
    QStringList columns;
    for (int classId = 1; classId <= 16; ++classId)
        columns << QStringLiteral("endday%1").arg(classId);
    // All sixteen columns are fetched in one row, so the caller can compare the whole list and
    // catch a change to any class, not only the ones booked.
    const QStringList rows =
        counter.rows(QStringLiteral("select %1 from userstatus where cardno=%2")
                         .arg(columns.join(u','), QString::number(card)));
    return rows.isEmpty() ? QStringList() : rows.front().split(u'|');
}

// Read as text so it can be compared with new numbers by string order in verifyNewReceiptNumber.
QString greatestReceiptId(CounterSession &counter) {
    return counter.scalar(QStringLiteral("select max(receiptid) from receiptreg"))
        .toDisplayString();
}

// A new receipt number: today's date and six digits, above every number handed out before.
void verifyNewReceiptNumber(const QString &receiptId, const QString &greatestBefore) {
    // Eight date digits and six serial digits; because every number checked here has this fixed
    // width, comparing strings below orders them as numbers.
    QCOMPARE(receiptId.size(), 14);
    QCOMPARE(receiptId.left(8), dayPrefix());
    bool digits = false;
    // The parse only sets the flag; the value itself is not needed.
    receiptId.toLongLong(&digits);
    QVERIFY2(digits, qPrintable(receiptId));
    // Strictly greater, so a reused number fails as well as a lower one.
    QVERIFY2(receiptId > greatestBefore,
             qPrintable(QStringLiteral("%1 follows %2").arg(receiptId, greatestBefore)));
}

// Compares each table of the first snapshot except those named in changing; tables that appear
// only in the second snapshot are not looked at.
void verifyUnchangedExcept(const TableSnapshot &before, const TableSnapshot &after,
                           const QStringList &changing = {}) {
    // A snapshot that does not report itself complete would make an equal comparison prove
    // nothing.
    QVERIFY(before.isComplete());
    QVERIFY(after.isComplete());
    for (const QString &table : before.tables()) {
        if (changing.contains(table))
            continue;
        const QStringList rowsAfter = after.rows(table);
        // QCOMPARE on two row lists does not say which table differed, so the table is named in a
        // warning first.
        if (rowsAfter != before.rows(table))
            qWarning("table %s changed", qPrintable(table));
        QCOMPARE(rowsAfter, before.rows(table));
    }
}

// The serial part of a receipt number as a number; for example a serial of 000501 gives 501, so
// consecutive receipts differ by one.
qint64 receiptSerial(const QString &receiptId) {
    return receiptId.mid(8).toLongLong();
}

} // namespace

// Registers the struct and the enum so QTest::addColumn and QFETCH can carry them in data tables.
Q_DECLARE_METATYPE(PlannedLine)
Q_DECLARE_METATYPE(CancelTarget)

class TestProcedures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bookingBooksTheStagedLines_data();
    void bookingBooksTheStagedLines();
    void bookingRefusalChangesNothing_data();
    void bookingRefusalChangesNothing();
    void receiptNumbersIncrease();
    void receiptNumbersFollowTheDaysGreatest_data();
    void receiptNumbersFollowTheDaysGreatest();

    void cancelling_data();
    void cancelling();
    void cancellingReceiptsInTurn();

    void serviceFee_data();
    void serviceFee();

    void closingAnAccount_data();
    void closingAnAccount();

    void operationLog_data();
    void operationLog();

private:
    // The three receipts of bookServiceAndTwoViewingReceipts, with the resolved lines of the two
    // viewing receipts kept for the expected end dates.
    struct BookedReceipts {
        QString service;
        QString earlier;
        QString latest;
        std::vector<ChargeLine> earlierLines;
        std::vector<ChargeLine> latestLines;
    };
    // Returns an empty string on any failure so callers can test with isEmpty; lines, when given,
    // receives the resolved lines even if staging or booking then fails.
    QString bookLines(const QList<PlannedLine> &plans, std::vector<ChargeLine> *lines = nullptr);
    void bookServiceAndTwoViewingReceipts(BookedReceipts &booked);
    QString serviceReceipt();

    // Both are rebuilt in init and dropped in cleanup, so every test function and every data row
    // starts on fresh demo data.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<CounterSession> m_counter;
};

// The cases count on these demo subscribers' classes being paid ahead or run out (the demo
// data are dated relative to today) and none of them stopped.
void TestProcedures::initTestCase() {
    // Each entry states whether the class ends after today; the checks below confirm the demo data
    // still fit the cases before any test relies on them.
    struct DemoClass {
        qint64 card;
        int classId;
        bool paidAhead;
    };
    const DemoClass classes[] = {{10001, 1, true}, {10001, 2, false}, {10001, 5, true},
                                 {10004, 1, true}, {10004, 3, false}, {10004, 8, true},
                                 {10050, 1, true}};
    // A separate server, not m_server, because init has not run yet when initTestCase does.
    TestServer server(TestServer::Data::Demo);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    CounterSession counter(server);
    for (const DemoClass &demo : classes) {
        const auto end = counter.classEnd(demo.card, demo.classId);
        QVERIFY(end);
        // paidAhead true means the class must end after today, false that it ends today or
        // earlier.
        QCOMPARE(end->date() > today(), demo.paidAhead);
        // A stopped class would make the booking and cancelling cases take the "stopped" refusal
        // paths instead of their main path.
        QCOMPARE(counter.stoppedDays(demo.card, demo.classId), 0);
    }
}

void TestProcedures::init() {
    m_server = std::make_unique<TestServer>(TestServer::Data::Demo);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_counter = std::make_unique<CounterSession>(*m_server);
    QVERIFY(m_counter->isConnected());
}

void TestProcedures::cleanup() {
    m_counter.reset();
    m_server.reset();
}

// Stages and books the lines under ChargeId; the receipt number, empty when it failed.
QString TestProcedures::bookLines(const QList<PlannedLine> &plans, std::vector<ChargeLine> *lines) {
    // Resolved before staging so the lines reflect the class ends as they stand now; two calls in
    // a row therefore chain, the second line starting after the first ends.
    const std::vector<ChargeLine> resolved = resolve(*m_counter, plans);
    if (lines)
        *lines = resolved;
    const QString stageError = m_counter->stage(ChargeId, resolved);
    if (!stageError.isEmpty()) {
        qWarning("staging failed: %s", qPrintable(stageError));
        // The staging error is only logged; the empty result is what callers check.
        return {};
    }
    const ProcedureResult result = m_counter->book(ChargeId);
    if (result.status != 0)
        qWarning("booking gave status %d %s", result.status, qPrintable(result.error));
    // A non-zero status returns no number even if the result carried one.
    return result.status == 0 ? result.receiptId : QString();
}

QString TestProcedures::serviceReceipt() {
    // Uses service item 2 with rate 30 for subscriber 10001, the same call serviceFee's
    // "replacement card" row makes with 30.5.
    const ProcedureResult result = m_counter->chargeService(10001, 2, QStringLiteral("30"),
                                                            Operator, QStringLiteral("补卡费"));
    return result.status == 0 ? result.receiptId : QString();
}

// ---- tvk_usercharge ----------------------------------------------------------------------

void TestProcedures::bookingBooksTheStagedLines_data() {
    // Lines in a row must share one card and be listed in ascending class order, since the
    // chargereg rows are read back ordered by classid and compared in plan order.
    QTest::addColumn<QList<PlannedLine>>("plans");

    // Subscriber 10001 has class 1 paid until next year and class 2 run out; 10004 has
    // classes 1 and 8 paid ahead and class 3 run out.
    QTest::addRow("class paid ahead continues after its end")
        << QList<PlannedLine>{{.classId = 1, .months = 3}};
    // Class 2 of 10001 has run out, so forMonths gets an end in the past and the line is expected
    // to start today.
    QTest::addRow("class whose time ran out starts today") << QList<PlannedLine>{{.classId = 2}};
    QTest::addRow("three classes on one receipt")
        << QList<PlannedLine>{{.card = 10004, .classId = 1, .months = 12},
                              {.card = 10004, .classId = 3},
                              {.card = 10004, .classId = 8, .months = 6}};
    QTest::addRow("line starting on the day its class ends")
        << QList<PlannedLine>{{.classId = 1, .startShift = -1}};
    // days=0 makes start and end the same day.
    QTest::addRow("one-day line") << QList<PlannedLine>{{.classId = 2, .days = 0}};
}

void TestProcedures::bookingBooksTheStagedLines() {
    QFETCH(QList<PlannedLine>, plans);
    // The card of the first line stands for the whole batch, as every row books a single
    // subscriber.
    const qint64 card = plans.front().card;
    const QString chargeId = QString::number(card) + QStringLiteral("WS1");
    const std::vector<ChargeLine> lines = resolve(*m_counter, plans);
    // Another workstation's staged batch must survive this booking.
    const std::vector<ChargeLine> otherBatch = resolve(*m_counter, {{.card = 10050}});
    QCOMPARE(m_counter->stage(QStringLiteral("10050WS9"), otherBatch), QString());
    QCOMPARE(m_counter->stage(chargeId, lines), QString());
    // Taken after both batches are staged, so the snapshot's Tempcharge already holds them and
    // only the booking's own changes are compared.
    const QString greatestBefore = greatestReceiptId(*m_counter);
    QStringList expectedEnds = endDays(*m_counter, card);
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult result = m_counter->book(chargeId);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, 0);
    verifyNewReceiptNumber(result.receiptId, greatestBefore);

    // Money default-constructs to zero here and accumulates the staged amounts; the receipt's
    // money must equal this sum.
    Money total;
    for (const ChargeLine &line : lines)
        total += line.money;
    const QStringList receipt = m_counter->rows(
        QStringLiteral("select cardno, chargetype, money, operator, logout, payday from "
                       "receiptreg where receiptid='%1'")
            .arg(result.receiptId));
    QCOMPARE(receipt.size(), 1);
    const QStringList fields = receipt.front().split(u'|');
    // Chargetype 0 marks a viewing receipt (service receipts carry their item number there, see
    // serviceFee), and logout 0 means not cancelled.
    QCOMPARE(fields.mid(0, 5), (QStringList{QString::number(card), QStringLiteral("0"),
                                            total.toString(), Operator, QStringLiteral("0")}));
    const QString payday = fields.at(5);
    // Only the date part is compared, as the payday also holds a time of day.
    QCOMPARE(payday.left(10), today().toDateString());

    QStringList expectedLines;
    for (const ChargeLine &line : lines) {
        expectedLines << lineText(result.receiptId, line, payday);
        // Each booked class's end moves to its line's end; every other class must keep the value
        // read before booking.
        expectedEnds[line.classId - 1] = line.end.toString();
    }
    QCOMPARE(m_counter->rows(QStringLiteral("select receiptid, cardno, classid, money, monthfee, "
                                            "startdate, enddate, payday, operator from chargereg "
                                            "where receiptid='%1' order by classid")
                                 .arg(result.receiptId)),
             expectedLines);
    QCOMPARE(endDays(*m_counter, card), expectedEnds);
    // Only the other workstation's batch remains, proving the booked batch was consumed and
    // nothing else touched.
    QCOMPARE(m_counter->rows(QStringLiteral("select chargeid, cardno from Tempcharge")),
             QStringList{QStringLiteral("10050WS9|10050")});
    // Besides these four tables nothing may change, so any extra table a booking writes to fails
    // here.
    verifyUnchangedExcept(before, TableSnapshot::take(*m_counter),
                          {QStringLiteral("receiptreg"), QStringLiteral("chargereg"),
                           QStringLiteral("userstatus"), QStringLiteral("Tempcharge")});
}

void TestProcedures::bookingRefusalChangesNothing_data() {
    QTest::addColumn<QList<PlannedLine>>("plans");
    QTest::addColumn<QString>("meanwhile"); // what another workstation did after staging
    QTest::addColumn<int>("status");

    // Each row expects one refusal status; the rows together cover status 1 to 7 as this table
    // lists them.
    QTest::addRow("nothing staged") << QList<PlannedLine>{} << QString() << 1;
    QTest::addRow("two subscribers in one batch")
        << QList<PlannedLine>{{.card = 10001, .classId = 1}, {.card = 10004, .classId = 3}}
        << QString() << 2;
    QTest::addRow("unknown subscriber") << QList<PlannedLine>{{.card = 99999}} << QString() << 3;
    QTest::addRow("class 0") << QList<PlannedLine>{{.classId = 0}} << QString() << 4;
    // The first line is valid, so a change left over from processing it would show up in the
    // unchanged-tables check.
    QTest::addRow("class 17 after a good class")
        << QList<PlannedLine>{{.classId = 1}, {.classId = 17}} << QString() << 4;
    // Setting Sta1 after staging is what puts the class into the stopped state by the time of
    // booking.
    QTest::addRow("class stopped since")
        << QList<PlannedLine>{{.classId = 1}}
        << QStringLiteral("update userstatus set Sta1=30 where cardno=10001") << 5;
    QTest::addRow("second class stopped since")
        << QList<PlannedLine>{{.classId = 1}, {.classId = 2}}
        << QStringLiteral("update userstatus set Sta2=12 where cardno=10001") << 5;
    // The class end moved after the line was resolved, so the staged start no longer follows it.
    QTest::addRow("stale line: class booked elsewhere since")
        << QList<PlannedLine>{{.classId = 2}}
        << QStringLiteral("update userstatus set endday2='2099-12-31' where cardno=10001") << 6;
    // Two days before the counter's start overlaps the class's paid time, unlike the -1 row that
    // books successfully.
    QTest::addRow("line starting a day before its class ends")
        << QList<PlannedLine>{{.classId = 1, .startShift = -2}} << QString() << 6;
    QTest::addRow("line ending before it starts")
        << QList<PlannedLine>{{.classId = 2, .days = -1}} << QString() << 7;
    QTest::addRow("line without operator")
        << QList<PlannedLine>{{.classId = 2, .operatorName = QString()}} << QString() << 7;
    QTest::addRow("negative amount")
        << QList<PlannedLine>{{.classId = 2, .monthFee = Money::fromWhole(-20)}} << QString() << 7;
}

void TestProcedures::bookingRefusalChangesNothing() {
    QFETCH(QList<PlannedLine>, plans);
    QFETCH(QString, meanwhile);
    QFETCH(int, status);
    // Lines are resolved and staged before the meanwhile change, so they describe the state the
    // change then makes stale.
    QCOMPARE(m_counter->stage(ChargeId, resolve(*m_counter, plans)), QString());
    if (!meanwhile.isEmpty())
        QCOMPARE(m_counter->execute(meanwhile), QString());
    // Snapshot after the meanwhile change, so that change is not counted as a change made by the
    // refused booking.
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult result = m_counter->book(ChargeId);
    // An empty error shows the procedure ran; the refusal must arrive only as a status.
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, status);
    QCOMPARE(result.receiptId, QString());
    verifyUnchangedExcept(before, TableSnapshot::take(*m_counter));
}

void TestProcedures::receiptNumbersIncrease() {
    // Viewing and service receipts are interleaved to show both procedures draw from one rising
    // sequence.
    QString previous = greatestReceiptId(*m_counter);
    for (int round = 0; round < 2; ++round) {
        const QString viewing = bookLines({{.classId = 1}});
        verifyNewReceiptNumber(viewing, previous);
        const QString service = serviceReceipt();
        verifyNewReceiptNumber(service, viewing);
        previous = service;
    }
}

void TestProcedures::receiptNumbersFollowTheDaysGreatest_data() {
    QTest::addColumn<QString>("presentSerial"); // a receipt of today already in receiptreg
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("nextSerial");

    // A receipt restored from another server's archive may carry a number this server's
    // counter has not reached.
    QTest::addRow("after a restored receipt") << "000500" << 0 << "000501";
    // With serial 999999 present no number is left for the day, and both procedures refuse with
    // status 8.
    QTest::addRow("numbers of the day used up") << "999999" << 8 << "";
}

void TestProcedures::receiptNumbersFollowTheDaysGreatest() {
    QFETCH(QString, presentSerial);
    QFETCH(int, status);
    QFETCH(QString, nextSerial);
    // The inserted receipt is a direct insert, bypassing the procedures, just as a restored
    // receipt would arrive.
    QCOMPARE(m_counter->execute(QStringLiteral("insert into receiptreg(receiptid,cardno,chargetype,"
                                               "money,payday,operator,remark,logout) values("
                                               "'%1',10050,1,100,getdate(),'admin','开户费',0)")
                                    .arg(dayPrefix() + presentSerial)),
             QString());
    // Staged after the insert but before the snapshot, so only the booking's own changes are
    // compared.
    QCOMPARE(m_counter->stage(ChargeId, resolve(*m_counter, {{.classId = 1}})), QString());
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult viewing = m_counter->book(ChargeId);
    QCOMPARE(viewing.status, status);
    if (status != 0) {
        // The service procedure must refuse on the same exhausted day, and neither refusal may
        // change any table.
        const ProcedureResult service = m_counter->chargeService(
            10001, 2, QStringLiteral("30"), Operator, QStringLiteral("补卡费"));
        QCOMPARE(service.status, status);
        verifyUnchangedExcept(before, TableSnapshot::take(*m_counter));
        return;
    }
    QCOMPARE(viewing.receiptId, dayPrefix() + nextSerial);
    // The service receipt follows the booking by one: with nextSerial 000501 it must be 000502,
    // padded back to six digits.
    QCOMPARE(serviceReceipt(),
             dayPrefix() + QString::number(nextSerial.toInt() + 1).rightJustified(6, u'0'));
}

// ---- tvk_delcharge -----------------------------------------------------------------------

// For 10001: a custom-service receipt, then a viewing receipt of classes 1 and 5, then one of
// class 1 alone, which continues where the earlier one ends.
void TestProcedures::bookServiceAndTwoViewingReceipts(BookedReceipts &booked) {
    // The service receipt comes first so the viewing receipts get higher numbers and the cancelled
    // rows can be listed from it onward.
    booked.service = serviceReceipt();
    QVERIFY(!booked.service.isEmpty());
    // Class 1 for one month and class 5 for two in a single receipt.
    booked.earlier = bookLines({{.classId = 1}, {.classId = 5, .months = 2}}, &booked.earlierLines);
    QVERIFY(!booked.earlier.isEmpty());
    // Resolved after the earlier booking, so class 1 now starts after the earlier receipt's class
    // 1 line ends.
    booked.latest = bookLines({{.classId = 1, .months = 3}}, &booked.latestLines);
    QVERIFY(!booked.latest.isEmpty());
    // Confirms that chaining: the latest class 1 line starts the day after the earlier one ends.
    QCOMPARE(booked.latestLines.front().start, booked.earlierLines.front().end.addDays(1));
}

void TestProcedures::cancelling_data() {
    QTest::addColumn<CancelTarget>("target");
    QTest::addColumn<QString>("meanwhile"); // a change made after the bookings
    QTest::addColumn<int>("status");

    QTest::addRow("latest viewing receipt") << CancelTarget::Latest << QString() << 0;
    QTest::addRow("not the latest") << CancelTarget::Earlier << QString() << 2;
    QTest::addRow("custom-service receipt") << CancelTarget::Service << QString() << 1;
    QTest::addRow("cancelled already") << CancelTarget::CancelledLatest << QString() << 1;
    QTest::addRow("another subscriber's card")
        << CancelTarget::LatestWithOtherCard << QString() << 1;
    QTest::addRow("unknown receipt") << CancelTarget::Unknown << QString() << 1;
    QTest::addRow("class changed since")
        << CancelTarget::Latest
        << QStringLiteral("update userstatus set endday1='2099-12-31' where cardno=10001") << 4;
    QTest::addRow("class stopped since")
        << CancelTarget::Latest
        << QStringLiteral("update userstatus set Sta1=30 where cardno=10001") << 4;
}

void TestProcedures::cancelling() {
    QFETCH(CancelTarget, target);
    QFETCH(QString, meanwhile);
    QFETCH(int, status);
    BookedReceipts booked;
    bookServiceAndTwoViewingReceipts(booked);
    // QVERIFY inside the helper only leaves the helper, so the failure is checked here before
    // using empty receipt numbers.
    if (QTest::currentTestFailed())
        return;
    if (!meanwhile.isEmpty())
        QCOMPARE(m_counter->execute(meanwhile), QString());
    // Cancelling first makes the second cancel below target an already cancelled receipt.
    if (target == CancelTarget::CancelledLatest)
        QCOMPARE(m_counter->cancel(booked.latest, 10001).status, 0);
    const QString receiptId = [&] {
        switch (target) {
        case CancelTarget::Earlier:
            return booked.earlier;
        case CancelTarget::Service:
            return booked.service;
        case CancelTarget::Unknown:
            // Serial 999998 of today, far beyond the few receipts booked in this test.
            return dayPrefix() + QStringLiteral("999998");
        default:
            return booked.latest;
        }
    }();
    // The latest receipt of 10001 named with card 10002 must be refused.
    const qint64 card = target == CancelTarget::LatestWithOtherCard ? 10002 : 10001;
    // Read after the meanwhile change and the optional first cancel, so both form the baseline.
    QStringList expectedEnds = endDays(*m_counter, 10001);
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult result = m_counter->cancel(receiptId, card);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, status);
    if (status != 0) {
        verifyUnchangedExcept(before, TableSnapshot::take(*m_counter));
        return;
    }
    // Class 1 ends again where the earlier receipt left it; class 5 keeps its time.
    expectedEnds[0] = booked.latestLines.front().start.addDays(-1).toString();
    QCOMPARE(endDays(*m_counter, 10001), expectedEnds);
    // Cancelling keeps the receipt row and sets logout to 1; the service and earlier receipts stay
    // at 0.
    QCOMPARE(
        m_counter->rows(QStringLiteral("select receiptid, logout from receiptreg where "
                                       "cardno=10001 and receiptid>='%1' order by receiptid")
                            .arg(booked.service)),
        (QStringList{booked.service + QStringLiteral("|0"), booked.earlier + QStringLiteral("|0"),
                     booked.latest + QStringLiteral("|1")}));
    // Only receiptreg and userstatus may change; the chargereg lines of the cancelled receipt are
    // expected to stay as they were.
    verifyUnchangedExcept(before, TableSnapshot::take(*m_counter),
                          {QStringLiteral("receiptreg"), QStringLiteral("userstatus")});
}

void TestProcedures::cancellingReceiptsInTurn() {
    BookedReceipts booked;
    bookServiceAndTwoViewingReceipts(booked);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_counter->cancel(booked.latest, 10001).status, 0);
    // With the later one gone, the earlier receipt is the latest valid one.
    QCOMPARE(m_counter->cancel(booked.earlier, 10001).status, 0);
    // Each class of the earlier receipt falls back to the day before that receipt's line started,
    // where it ended before the test booked anything.
    for (const ChargeLine &line : booked.earlierLines)
        QCOMPARE(m_counter->classEnd(10001, line.classId), line.start.addDays(-1));
    QCOMPARE(m_counter->rows(QStringLiteral("select count(*) from receiptreg where cardno=10001 "
                                            "and logout=1 and receiptid in ('%1','%2')")
                                 .arg(booked.earlier, booked.latest)),
             QStringList{QStringLiteral("2")});
}

// ---- tvk_servicefee ----------------------------------------------------------------------

void TestProcedures::serviceFee_data() {
    QTest::addColumn<qint64>("card");
    QTest::addColumn<int>("serviceId");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("items");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("money");

    // The text stored as the receipt's remark.
    const QString items = QStringLiteral("补卡费");
    QTest::addRow("replacement card")
        << qint64(10001) << 2 << "30.5" << Operator << items << 0 << "30.5";
    QTest::addRow("free of charge") << qint64(10001) << 6 << "0" << Operator << items << 0 << "0";
    QTest::addRow("unknown subscriber")
        << qint64(99999) << 2 << "30" << Operator << items << 1 << "";
    QTest::addRow("service item 0") << qint64(10001) << 0 << "30" << Operator << items << 2 << "";
    QTest::addRow("unknown service item")
        << qint64(10001) << 99 << "30" << Operator << items << 2 << "";
    QTest::addRow("negative rate") << qint64(10001) << 2 << "-1" << Operator << items << 3 << "";
    // The rate text "null" stands for a call with no rate.
    QTest::addRow("no rate") << qint64(10001) << 2 << "null" << Operator << items << 3 << "";
    // receiptreg.operator holds 30 bytes and receiptreg.remark 355: a wider value is a data
    // error, never cut.
    QTest::addRow("operator wider than the receipt's")
        << qint64(10001) << 2 << "30" << QStringLiteral("o").repeated(31) << items << 9 << "";
    QTest::addRow("items wider than the remark")
        << qint64(10001) << 2 << "30" << Operator << QStringLiteral("x").repeated(356) << 9 << "";
}

void TestProcedures::serviceFee() {
    QFETCH(qint64, card);
    QFETCH(int, serviceId);
    QFETCH(QString, rate);
    QFETCH(QString, operatorName);
    QFETCH(QString, items);
    QFETCH(int, status);
    QFETCH(QString, money);
    // A receipt just before, so that the next number of the day is known.
    const QString previous = serviceReceipt();
    QVERIFY(!previous.isEmpty());
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult result =
        m_counter->chargeService(card, serviceId, rate, operatorName, items);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, status);
    if (status != 0) {
        QCOMPARE(result.receiptId, QString());
        verifyUnchangedExcept(before, TableSnapshot::take(*m_counter));
        // A refused call leaves no gap in the day's receipt numbers.
        QCOMPARE(receiptSerial(serviceReceipt()), receiptSerial(previous) + 1);
        return;
    }
    verifyNewReceiptNumber(result.receiptId, previous);
    const QString receiptRow =
        QStringList{QString::number(card), QString::number(serviceId), money, operatorName, items,
                    QStringLiteral("0")}
            .join(u'|');
    QCOMPARE(m_counter->rows(QStringLiteral("select cardno, chargetype, money, operator, remark, "
                                            "logout from receiptreg where receiptid='%1'")
                                 .arg(result.receiptId)),
             QStringList{receiptRow});
    verifyUnchangedExcept(before, TableSnapshot::take(*m_counter), {QStringLiteral("receiptreg")});
}

// ---- tvk_BoxHistory ----------------------------------------------------------------------

void TestProcedures::closingAnAccount_data() {
    QTest::addColumn<qint64>("card");
    QTest::addColumn<bool>("closedBefore");
    QTest::addColumn<int>("status");

    // Subscriber 10005 is open in the demo data; the closed row first closes it so the tested call
    // is the second close.
    QTest::addRow("open account") << qint64(10005) << false << 0;
    QTest::addRow("closed account") << qint64(10005) << true << 2;
    QTest::addRow("unknown subscriber") << qint64(99999) << false << 1;
}

void TestProcedures::closingAnAccount() {
    QFETCH(qint64, card);
    QFETCH(bool, closedBefore);
    QFETCH(int, status);
    if (closedBefore)
        QCOMPARE(m_counter->closeAccount(card).status, 0);
    // The same column list is read from userinfo and BoxHistory so the history row can be compared
    // with the holder row directly.
    const QString holderColumns = QStringLiteral("cardno, username, usertype, sfz, tele, linkman, "
                                                 "addr, Pclass, openday, operater, note");
    const QStringList holder =
        m_counter->rows(QStringLiteral("select %1 from userinfo where cardno=%2")
                            .arg(holderColumns, QString::number(card)));
    // Taken after the optional first close, so only the tested call's changes are compared.
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult result = m_counter->closeAccount(card);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, status);
    if (status != 0) {
        verifyUnchangedExcept(before, TableSnapshot::take(*m_counter));
        return;
    }
    // The history keeps the holder as he was; the account itself reads 已退户.
    QCOMPARE(m_counter->rows(QStringLiteral("select %1 from BoxHistory where cardno=%2 and "
                                            "sort='退户'")
                                 .arg(holderColumns, QString::number(card))),
             holder);
    // Fails on an unknown card only if status were 0, which the "unknown subscriber" row never
    // expects.
    QStringList closed = holder.front().split(u'|');
    // Index 1 is username in holderColumns; it becomes 已退户 while every other field keeps its
    // value.
    closed[1] = QStringLiteral("已退户");
    QCOMPARE(m_counter->rows(QStringLiteral("select %1 from userinfo where cardno=%2")
                                 .arg(holderColumns, QString::number(card))),
             QStringList{closed.join(u'|')});
    const Value closedOn = m_counter->scalar(
        QStringLiteral("select max(operday) from BoxHistory where cardno=%1").arg(card));
    // The latest operday for the card must fall on today, showing the history row was just
    // written.
    QCOMPARE(closedOn.toDisplayString().left(10), today().toDateString());
    verifyUnchangedExcept(before, TableSnapshot::take(*m_counter),
                          {QStringLiteral("userinfo"), QStringLiteral("BoxHistory")});
}

// ---- tvk_Insopercode ---------------------------------------------------------------------

void TestProcedures::operationLog_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");

    // Widths count bytes of code page 936: a Chinese character takes two.
    const QString name10 = QStringLiteral("张敏张敏张");
    // 127 characters at two bytes plus 'a' make 255 bytes; one more 'a' makes 256.
    const QString text255 = QStringLiteral("收").repeated(127) + u'a';
    QTest::addRow("operation") << Operator << QStringLiteral("开户") << 0;
    QTest::addRow("operator of 10 bytes") << name10 << QStringLiteral("过户") << 0;
    QTest::addRow("operator of 11 bytes") << name10 + u'a' << QStringLiteral("过户") << 1;
    QTest::addRow("text of 255 bytes") << Operator << text255 << 0;
    QTest::addRow("text of 256 bytes") << Operator << text255 + u'a' << 2;
    QTest::addRow("text outside code page 936") << Operator << QStringLiteral("开户😀") << 3;
}

void TestProcedures::operationLog() {
    QFETCH(QString, operatorName);
    QFETCH(QString, text);
    QFETCH(int, status);
    const TableSnapshot before = TableSnapshot::take(*m_counter);

    const ProcedureResult result = m_counter->logOperation(10001, operatorName, text);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.status, status);
    if (status != 0) {
        verifyUnchangedExcept(before, TableSnapshot::take(*m_counter));
        return;
    }
    // The row with the greatest id is taken as the one just added.
    const QStringList added = m_counter->rows(
        QStringLiteral("select cardno, operator, operdo, operday from opercode where id=(select "
                       "max(id) from opercode)"));
    QCOMPARE(added.size(), 1);
    const QStringList fields = added.front().split(u'|');
    QCOMPARE(fields.mid(0, 3), (QStringList{QStringLiteral("10001"), operatorName, text}));
    // Only the date part is compared, as operday also holds a time.
    QCOMPARE(fields.at(3).left(10), today().toDateString());
    // Exactly one row more than the snapshot held, so the call added no second row.
    QCOMPARE(m_counter->rows(QStringLiteral("select count(*) from opercode")),
             QStringList{QString::number(before.rows(QStringLiteral("opercode")).size() + 1)});
    verifyUnchangedExcept(before, TableSnapshot::take(*m_counter), {QStringLiteral("opercode")});
}

// A GUI-less main suffices since these tests only talk to the server.
QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"
