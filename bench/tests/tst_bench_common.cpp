// The parts of the benchmarks whose mistakes would silently falsify the figures: the
// percentiles, the split of subscribers between workers and the dates a booking asks for.

#include "ChargePlan.h"
#include "LatencySeries.h"
#include "Measurements.h"
#include "SubscriberRange.h"

#include <QSet>
#include <QTest>

using namespace tvk;
using namespace tvk::bench;

namespace {

// Builds a date from year, month and day; every caller passes a real calendar day, so the optional
// from fromParts is taken as filled.
SqlDateTime day(int year, int month, int dayOfMonth) {
    return *SqlDateTime::fromParts(year, month, dayOfMonth);
}

} // namespace

// Qt Test runs each private slot as a test; a slot with a _data twin runs once for every row it
// adds, fetching that row's columns by name.
class TestBenchCommon : public QObject {
    Q_OBJECT

private slots:
    void percentiles_data();
    void percentiles();
    void emptySeries();
    void measurementsMerge();

    void rangesSplitSubscribers_data();
    void rangesSplitSubscribers();
    void rangeWrapsAround();
    void tooFewSubscribersRefused();

    void chargeDates_data();
    void chargeDates();
    void stoppedClassesSkipped();
    void tooFewOpenClasses();
};

// Samples in milliseconds, given in any order.
void TestBenchCommon::percentiles_data() {
    QTest::addColumn<QList<int>>("samplesMs");
    QTest::addColumn<double>("p50");
    QTest::addColumn<double>("p99");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("mean");

    QTest::addRow("one sample") << QList<int>{7} << 7.0 << 7.0 << 7.0 << 7.0;
    // With samples 9 and 1 the median is the lower, 1, while p99 and max are the higher, 9, and
    // the mean is (9 + 1) / 2 = 5.
    QTest::addRow("two samples: the median is the lower")
        << QList<int>{9, 1} << 1.0 << 9.0 << 9.0 << 5.0;
    QList<int> hundred;
    for (int i = 100; i >= 1; --i)
        hundred << i;
    // Nearest rank over 100 samples makes p50 the 50th smallest, 50, and p99 the 99th, 99; the
    // mean is 5050 / 100 = 50.5.
    QTest::addRow("1..100 reversed") << hundred << 50.0 << 99.0 << 100.0 << 50.5;
    // The mean is 197 ones plus 500, 400 and 300, so 1397 over 200 samples, 6.985; the slow
    // samples sit at scattered indexes, so summary must sort to find them.
    QList<int> tail(200, 1);
    tail[17] = 500;
    tail[150] = 400;
    tail[3] = 300;
    // Nearest rank: p99 of 200 samples is the 198th smallest, so the third slowest.
    QTest::addRow("three slow of 200 reach p99") << tail << 1.0 << 300.0 << 500.0 << 6.985;
}

void TestBenchCommon::percentiles() {
    QFETCH(QList<int>, samplesMs);
    LatencySeries series;
    for (int ms : samplesMs)
        series.add(std::chrono::milliseconds(ms));
    const LatencySummary summary = series.summary();
    QFETCH(double, p50);
    QFETCH(double, p99);
    QFETCH(double, max);
    QFETCH(double, mean);
    QCOMPARE(summary.count, std::size_t(samplesMs.size()));
    // QCOMPARE on doubles compares fuzzily, so a mean such as 6.985 matches without an exact
    // binary value.
    QCOMPARE(summary.p50Ms, p50);
    QCOMPARE(summary.p99Ms, p99);
    QCOMPARE(summary.maxMs, max);
    QCOMPARE(summary.meanMs, mean);
}

void TestBenchCommon::emptySeries() {
    // A series with no samples summarises to zeros rather than failing.
    const LatencySummary summary = LatencySeries().summary();
    QCOMPARE(summary.count, std::size_t(0));
    QCOMPARE(summary.p99Ms, 0.0);
}

void TestBenchCommon::measurementsMerge() {
    Measurements a, b;
    a.record(QStringLiteral("first"), std::chrono::milliseconds(1));
    b.record(QStringLiteral("second"), std::chrono::milliseconds(2));
    b.record(QStringLiteral("first"), std::chrono::milliseconds(3));
    b.fail(QStringLiteral("refused"));
    b.fail(QStringLiteral("refused"));
    a.fail(QStringLiteral("lost"));
    a.merge(b);
    // After the merge "first" holds the samples 1 ms and 3 ms, so its count is 2 and its max 3,
    // and it stays at index 0 ahead of "second". Failures add up by reason: "refused" twice from b
    // and "lost" once from a, 3 in all.
    QCOMPARE(a.series().size(), std::size_t(2));
    QCOMPARE(a.series()[0].first, QStringLiteral("first"));
    QCOMPARE(a.find(QStringLiteral("first"))->count(), std::size_t(2));
    QCOMPARE(a.find(QStringLiteral("first"))->summary().maxMs, 3.0);
    QCOMPARE(a.failures().at(QStringLiteral("refused")), 2LL);
    QCOMPARE(a.failureCount(), 3LL);
}

void TestBenchCommon::rangesSplitSubscribers_data() {
    QTest::addColumn<qint64>("subscribers");
    QTest::addColumn<int>("workers");

    QTest::addRow("even split") << qint64(64) << 8;
    // Fifty over eight workers leaves a remainder of two; whichever worker takes it, the test
    // below checks only that each card is covered exactly once.
    QTest::addRow("remainder to the last") << qint64(50) << 8;
    QTest::addRow("one worker") << qint64(7) << 1;
    QTest::addRow("one subscriber each") << qint64(32) << 32;
}

// Every subscriber belongs to exactly one worker.
void TestBenchCommon::rangesSplitSubscribers() {
    QFETCH(qint64, subscribers);
    QFETCH(int, workers);
    const qint64 firstCard = 10001;
    QSet<qint64> seen;
    for (int w = 0; w < workers; ++w) {
        SubscriberRange range = SubscriberRange::forWorker(firstCard, subscribers, w, workers);
        // Exactly size() calls walk a worker's cards once; next() wraps around, so more calls
        // would repeat cards.
        for (qint64 i = 0; i < range.size(); ++i) {
            const qint64 card = range.next();
            QVERIFY2(!seen.contains(card), qPrintable(QString::number(card)));
            seen.insert(card);
        }
    }
    // The count and the loop below together prove the cards are exactly the consecutive ones from
    // firstCard, with none outside.
    QCOMPARE(qint64(seen.size()), subscribers);
    for (qint64 card = firstCard; card < firstCard + subscribers; ++card)
        QVERIFY(seen.contains(card));
}

void TestBenchCommon::rangeWrapsAround() {
    // Nine subscribers over three workers give worker 1 the second block, 10004 to 10006; the
    // fourth next() wraps back to its first card.
    SubscriberRange range = SubscriberRange::forWorker(10001, 9, 1, 3);
    QCOMPARE(range.next(), qint64(10004));
    QCOMPARE(range.next(), qint64(10005));
    QCOMPARE(range.next(), qint64(10006));
    QCOMPARE(range.next(), qint64(10004));
}

void TestBenchCommon::tooFewSubscribersRefused() {
    // Three subscribers cannot be spread over eight workers, so forWorker throws instead of
    // handing out empty ranges.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SubscriberRange::forWorker(10001, 3, 0, 8));
}

void TestBenchCommon::chargeDates_data() {
    QTest::addColumn<std::optional<SqlDateTime>>("endDay");
    QTest::addColumn<SqlDateTime>("expectedStart");
    QTest::addColumn<SqlDateTime>("expectedEnd");

    // Today is 2025-01-31 14:30 in every row.
    QTest::addRow("paid until later: the day after")
        << std::optional(day(2025, 3, 15).addMs(9 * 3600 * 1000)) << day(2025, 3, 16)
        << day(2025, 4, 16);
    // A plan starts the day after its end day and runs one month.
    QTest::addRow("paid until today: tomorrow")
        << std::optional(day(2025, 1, 31)) << day(2025, 2, 1) << day(2025, 3, 1);
    QTest::addRow("lapsed: today, a short month ends on its last day")
        << std::optional(day(2024, 11, 2)) << day(2025, 1, 31) << day(2025, 2, 28);
    // No end day at all is treated like a lapsed one: the booking starts today and runs a month.
    QTest::addRow("never paid: today")
        << std::optional<SqlDateTime>() << day(2025, 1, 31) << day(2025, 2, 28);
}

void TestBenchCommon::chargeDates() {
    QFETCH(std::optional<SqlDateTime>, endDay);
    QFETCH(SqlDateTime, expectedStart);
    QFETCH(SqlDateTime, expectedEnd);
    StatusRow status;
    status.endDay.fill(endDay);
    // The expected starts and ends have no time of day, so the plan must drop today's time, just
    // as it drops the nine hours past the end day in the first row.
    const SqlDateTime today = day(2025, 1, 31).addMs((14 * 60 + 30) * 60 * 1000);
    const auto plan = ChargePlan::forSubscriber(10042, QStringLiteral("BENCH03"), status, today);
    QVERIFY(plan);
    // The charge id is the card number followed by the booking code: 10042 and BENCH03 give
    // 10042BENCH03.
    QCOMPARE(plan->chargeId(), QStringLiteral("10042BENCH03"));
    QCOMPARE(plan->lines().size(), std::size_t(ChargePlan::ClassesPerBooking));
    for (const ChargeLine &line : plan->lines()) {
        QCOMPARE(line.start.toString(), expectedStart.toString());
        QCOMPARE(line.end.toString(), expectedEnd.toString());
    }
}

void TestBenchCommon::stoppedClassesSkipped() {
    StatusRow status;
    // Entry n of stopped belongs to class n + 1; a nonzero count marks that class as stopped.
    status.stopped[0] = 12; // class 1
    status.stopped[2] = 3;  // class 3
    const auto plan =
        ChargePlan::forSubscriber(10001, QStringLiteral("BENCH00"), status, day(2025, 5, 1));
    QVERIFY(plan);
    QList<int> classes;
    for (const ChargeLine &line : plan->lines())
        classes << line.classId;
    // The plan takes open classes in class order, passing over the stopped classes 1 and 3.
    QCOMPARE(classes, (QList<int>{2, 4, 5}));
    Money sum;
    for (const ChargeLine &line : plan->lines())
        sum += line.money;
    QCOMPARE(plan->total(), sum);
}

void TestBenchCommon::tooFewOpenClasses() {
    StatusRow status;
    // All but two of the offered classes are stopped, too few for a booking, so forSubscriber
    // gives no plan.
    for (int n = 0; n < ChargePlan::OfferedClasses - 2; ++n)
        status.stopped[std::size_t(n)] = 1;
    QVERIFY(!ChargePlan::forSubscriber(10001, QStringLiteral("BENCH00"), status, day(2025, 5, 1)));
}

// The moc include supplies the Q_OBJECT code for a class declared in this .cpp; the macro gives a
// main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestBenchCommon)
#include "tst_bench_common.moc"
