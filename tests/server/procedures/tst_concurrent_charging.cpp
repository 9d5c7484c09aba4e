// Charging from several workstations at once: two stations charging the same class from the
// same status row must not both book (the later one would lose paid days), and stations
// charging different subscribers must never get in each other's way.

#include "ChargeLine.h"
#include "CounterSession.h"
#include "DatePrinting.h"
#include "TestServer.h"

#include <QSet>
#include <QTest>
#include <QThread>
#include <functional>
#include <latch>

using namespace tvk;
using namespace tvk::test;

namespace {

const QString Operator = QStringLiteral("admin");
const Money MonthFee = Money::fromWhole(20);

struct Attempt {
    ChargeLine line;
    QString stageError;
    ProcedureResult result;
};

SqlDateTime today() {
    return SqlDateTime::now().date();
}

// Runs body(0) ... body(count - 1), each in its own thread, and waits for all of them.
void runConcurrently(int count, const std::function<void(int)> &body) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(QThread::create(body, i));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
}

// A workstation reads the class's status, computes and stages its line and books it;
// beforeBooking lets it wait for the other stations.
Attempt charge(CounterSession &counter, qint64 card, int classId, const QString &chargeId,
               const std::function<void()> &beforeBooking = {}) {
    Attempt attempt;
    attempt.line = ChargeLine::forMonths(card, classId, counter.classEnd(card, classId), today(), 1,
                                         MonthFee, Operator);
    attempt.stageError = counter.stage(chargeId, {attempt.line});
    if (beforeBooking)
        beforeBooking();
    attempt.result = counter.book(chargeId);
    return attempt;
}

} // namespace

class TestConcurrentCharging : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameClassFromTwoWorkstations_data();
    void sameClassFromTwoWorkstations();
    void differentSubscribersAtOnce();

private:
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<CounterSession> m_observer;
};

void TestConcurrentCharging::initTestCase() {
    m_server = std::make_unique<TestServer>(TestServer::Data::Demo);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_observer = std::make_unique<CounterSession>(*m_server);
    QVERIFY(m_observer->isConnected());
}

void TestConcurrentCharging::cleanupTestCase() {
    m_observer.reset();
    m_server.reset();
}

void TestConcurrentCharging::sameClassFromTwoWorkstations_data() {
    QTest::addColumn<qint64>("card");
    QTest::addColumn<int>("classId");

    // Both stations continue after the paid time, or both start today.
    QTest::addRow("class paid ahead") << qint64(10001) << 1;
    QTest::addRow("class whose time ran out") << qint64(10004) << 3;
}

void TestConcurrentCharging::sameClassFromTwoWorkstations() {
    QFETCH(qint64, card);
    QFETCH(int, classId);
    const QStringList stations = {QString::number(card) + QStringLiteral("WS1"),
                                  QString::number(card) + QStringLiteral("WS2")};
    for (int round = 0; round < 5; ++round) {
        const QString greatestBefore =
            m_observer->scalar(QStringLiteral("select max(receiptid) from receiptreg"))
                .toDisplayString();
        std::vector<Attempt> attempts(2);
        std::latch staged(2);
        runConcurrently(2, [&](int i) {
            CounterSession counter(*m_server);
            attempts[i] =
                charge(counter, card, classId, stations[i], [&] { staged.arrive_and_wait(); });
        });

        QCOMPARE(attempts[0].line.start, attempts[1].line.start);
        int winner = -1;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(attempts[i].stageError, QString());
            QCOMPARE(attempts[i].result.error, QString());
            if (attempts[i].result.status == 0) {
                QVERIFY2(winner < 0, "both stations booked the same paid time");
                winner = i;
            }
        }
        QVERIFY2(winner >= 0, "neither station booked");
        const Attempt &loser = attempts[1 - winner];
        QCOMPARE(loser.result.status, 6);
        QCOMPARE(loser.result.receiptId, QString());
        // No paid time lost: the class ends where the booked line ends.
        QCOMPARE(m_observer->classEnd(card, classId), attempts[winner].line.end);
        QCOMPARE(m_observer->rows(QStringLiteral("select receiptid from receiptreg where "
                                                 "cardno=%1 and receiptid>'%2'")
                                      .arg(QString::number(card), greatestBefore)),
                 QStringList{attempts[winner].result.receiptId});
        // The refused station's lines stay staged, for the operator to compute again.
        QCOMPARE(m_observer->rows(QStringLiteral("select chargeid from Tempcharge")),
                 QStringList{stations[1 - winner]});
        QCOMPARE(m_observer->execute(QStringLiteral("delete Tempcharge")), QString());
        // Cancelling the receipt puts the class back as it was, for the next round.
        QCOMPARE(m_observer->cancel(attempts[winner].result.receiptId, card).status, 0);
        QCOMPARE(m_observer->classEnd(card, classId), attempts[winner].line.start.addDays(-1));
    }
}

void TestConcurrentCharging::differentSubscribersAtOnce() {
    constexpr int Stations = 8;
    constexpr int BookingsEach = 5;
    constexpr qint64 FirstCard = 10010;
    std::vector<std::vector<Attempt>> attempts(Stations);
    runConcurrently(Stations, [&](int station) {
        const qint64 card = FirstCard + station;
        const QString chargeId = QString::number(card) + QStringLiteral("WS%1").arg(station);
        CounterSession counter(*m_server);
        for (int n = 0; n < BookingsEach; ++n)
            attempts[station].push_back(charge(counter, card, 1, chargeId));
    });

    QSet<QString> receipts;
    for (int station = 0; station < Stations; ++station) {
        for (const Attempt &attempt : attempts[station]) {
            QCOMPARE(attempt.stageError, QString());
            QCOMPARE(attempt.result.error, QString());
            QCOMPARE(attempt.result.status, 0);
            QVERIFY2(!receipts.contains(attempt.result.receiptId),
                     qPrintable(attempt.result.receiptId + QStringLiteral(" handed out twice")));
            receipts.insert(attempt.result.receiptId);
            QCOMPARE(m_observer->rows(QStringLiteral("select cardno, classid, enddate from "
                                                     "chargereg where receiptid='%1'")
                                          .arg(attempt.result.receiptId)),
                     QStringList{QStringLiteral("%1|1|%2").arg(QString::number(attempt.line.card),
                                                               attempt.line.end.toString())});
        }
        // Each booking continued the one before it.
        const auto &own = attempts[station];
        for (std::size_t n = 1; n < own.size(); ++n)
            QCOMPARE(own[n].line.start, own[n - 1].line.end.addDays(1));
        QCOMPARE(m_observer->classEnd(FirstCard + station, 1), own.back().line.end);
    }
}

QTEST_GUILESS_MAIN(TestConcurrentCharging)
#include "tst_concurrent_charging.moc"
