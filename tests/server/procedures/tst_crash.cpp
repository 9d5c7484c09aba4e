// A server killed (SIGKILL) while workstations book charges and the history screen moves
// receipts into archives and back: after a restart on the same store every confirmed
// receipt is there with its lines, no receipt is half booked, lost or kept twice, and the
// subscribers' end dates agree with their last receipts.

#include "ArchiveLoop.h"
#include "BookingLoop.h"
#include "CounterSession.h"
#include "DatePrinting.h"
#include "ReceiptLedger.h"
#include "TestServer.h"

#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace tvk;
using namespace tvk::test;

namespace {

constexpr int Workstations = 4;
constexpr int CardsPerWorkstation = 2;

// The first few problems, enough to see what went wrong.
QByteArray firstOf(const QStringList &problems) {
    return problems.mid(0, 5).join(QStringLiteral("; ")).toUtf8();
}

QString joinedFailures(const std::vector<std::unique_ptr<BookingLoop>> &bookers,
                       const ArchiveLoop &archiver) {
    QStringList failures = archiver.failures();
    for (const auto &booker : bookers)
        failures += booker->failures();
    return failures.join(QStringLiteral("; "));
}

std::vector<std::unique_ptr<BookingLoop>> makeBookers(TestServer &server,
                                                      const std::atomic_bool &killed) {
    std::vector<std::unique_ptr<BookingLoop>> bookers;
    for (int station = 0; station < Workstations; ++station) {
        QList<qint64> cards;
        for (int n = 0; n < CardsPerWorkstation; ++n)
            cards << 10001 + station * CardsPerWorkstation + n;
        bookers.push_back(std::make_unique<BookingLoop>(
            server, QStringLiteral("WS%1").arg(station + 1), cards, killed));
    }
    return bookers;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedWhileBookingAndArchiving_data();
    void killedWhileBookingAndArchiving();

private:
    std::optional<ReceiptLedger> readLedger();
    void runUntilKilled(std::vector<std::unique_ptr<BookingLoop>> &bookers, ArchiveLoop &archiver,
                        std::atomic_bool &killed, int delayMs);
    void verifyNothingLost(const ReceiptLedger &before, const ReceiptLedger &after);
    void verifyConfirmedReceipts(const ReceiptLedger &before, const ReceiptLedger &after,
                                 const std::vector<std::unique_ptr<BookingLoop>> &bookers);
    void verifyEndDates(const ReceiptLedger &after,
                        const std::vector<std::unique_ptr<BookingLoop>> &bookers);

    std::unique_ptr<TestServer> m_server;
    QStringList m_archiveNames; // every archive begun so far, over all kills
    int m_round = 0;
};

void TestCrash::initTestCase() {
    m_server = std::make_unique<TestServer>(TestServer::Data::Demo);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void TestCrash::cleanupTestCase() {
    m_server.reset();
}

std::optional<ReceiptLedger> TestCrash::readLedger() {
    CounterSession observer(*m_server);
    QString error;
    auto ledger = ReceiptLedger::read(observer, m_archiveNames, &error);
    if (!ledger)
        qWarning("cannot read the receipts: %s", qPrintable(error));
    return ledger;
}

void TestCrash::killedWhileBookingAndArchiving_data() {
    QTest::addColumn<int>("minDelayMs");
    QTest::addColumn<int>("maxDelayMs");
    QTest::addColumn<bool>("bookingsExpected"); // long enough for some bookings to complete

    // Each row kills the server once more, on the store the rows before left behind.
    QTest::addRow("just after the start") << 20 << 150 << false;
    QTest::addRow("early") << 300 << 700 << true;
    QTest::addRow("later") << 700 << 1500 << true;
    QTest::addRow("late") << 1500 << 2500 << true;
}

void TestCrash::killedWhileBookingAndArchiving() {
    QFETCH(int, minDelayMs);
    QFETCH(int, maxDelayMs);
    QFETCH(bool, bookingsExpected);
    ++m_round;
    const auto before = readLedger();
    QVERIFY(before);
    QVERIFY2(before->inconsistencies().isEmpty(), firstOf(before->inconsistencies()).constData());

    std::atomic_bool killed = false;
    auto bookers = makeBookers(*m_server, killed);
    ArchiveLoop archiver(*m_server, QString::number(m_round).rightJustified(2, u'0'), killed);
    const int delayMs = QRandomGenerator::global()->bounded(minDelayMs, maxDelayMs + 1);
    qInfo("killing the server after %d ms", delayMs);
    runUntilKilled(bookers, archiver, killed, delayMs);
    m_archiveNames += archiver.archiveNames();

    int confirmed = 0;
    for (const auto &booker : bookers)
        confirmed += int(booker->confirmed().size());
    qInfo("%d bookings confirmed, %d archive cycles completed", confirmed,
          archiver.completedCycles());
    QVERIFY2(joinedFailures(bookers, archiver).isEmpty(),
             qPrintable(joinedFailures(bookers, archiver)));
    if (bookingsExpected)
        QVERIFY(confirmed > 0);

    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    const auto after = readLedger();
    QVERIFY(after);
    qInfo("after the restart %d of %d receipts are archived", after->archivedCount(),
          int(after->receiptIds().size()));
    QVERIFY2(after->inconsistencies().isEmpty(), firstOf(after->inconsistencies()).constData());
    verifyNothingLost(*before, *after);
    verifyConfirmedReceipts(*before, *after, bookers);
    verifyEndDates(*after, bookers);
}

// Runs the loops, each in its own thread, kills the server after the delay and waits until
// every loop has noticed.
void TestCrash::runUntilKilled(std::vector<std::unique_ptr<BookingLoop>> &bookers,
                               ArchiveLoop &archiver, std::atomic_bool &killed, int delayMs) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (const auto &booker : bookers)
        threads.emplace_back(QThread::create([&booker] { booker->run(); }));
    threads.emplace_back(QThread::create([&archiver] { archiver.run(); }));
    for (const auto &thread : threads)
        thread->start();
    QThread::msleep(static_cast<unsigned long>(delayMs));
    killed = true;
    m_server->kill();
    for (const auto &thread : threads)
        thread->wait();
}

// Every receipt there was before is still there, with the same lines.
void TestCrash::verifyNothingLost(const ReceiptLedger &before, const ReceiptLedger &after) {
    const QSet<QString> kept = after.receiptIds();
    for (const QString &receiptId : before.receiptIds()) {
        QVERIFY2(kept.contains(receiptId), qPrintable(receiptId + QStringLiteral(" was lost")));
        QCOMPARE(after.linesOf(receiptId), before.linesOf(receiptId));
    }
}

// Every receipt a workstation was told of is there with the lines it staged; a new receipt
// no one was told of can only be the booking that was under way when the server died.
void TestCrash::verifyConfirmedReceipts(const ReceiptLedger &before, const ReceiptLedger &after,
                                        const std::vector<std::unique_ptr<BookingLoop>> &bookers) {
    QSet<QString> unconfirmed = after.receiptIds() - before.receiptIds();
    QSet<qint64> cardsInFlight;
    for (const auto &booker : bookers) {
        if (booker->cardInFlight())
            cardsInFlight.insert(*booker->cardInFlight());
        for (auto it = booker->confirmed().cbegin(); it != booker->confirmed().cend(); ++it) {
            QStringList staged;
            for (const ChargeLine &line : it.value())
                staged << QString::number(line.classId) + u'|' + line.end.toString();
            QCOMPARE(after.linesOf(it.key()), staged);
            unconfirmed.remove(it.key());
        }
    }
    for (const QString &receiptId : unconfirmed) {
        const qint64 card = after.cardOf(receiptId);
        QVERIFY2(cardsInFlight.remove(card),
                 qPrintable(QStringLiteral("receipt %1 of %2 was booked by no one")
                                .arg(receiptId, QString::number(card))));
    }
}

// Each class booked ends where the subscriber's last receipt for it ends.
void TestCrash::verifyEndDates(const ReceiptLedger &after,
                               const std::vector<std::unique_ptr<BookingLoop>> &bookers) {
    CounterSession observer(*m_server);
    for (const auto &booker : bookers) {
        for (qint64 card : booker->cards()) {
            for (int classId : booker->classesOf(card)) {
                const auto lastEnd = after.lastEnd(card, classId);
                if (lastEnd) // else the class was never paid for
                    QCOMPARE(observer.classEnd(card, classId), lastEnd);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
