/*
 * Runs one workstation's bookings over a single CounterSession until the shared killed flag is set
 * or a step fails. run connects and has chooseClasses pick each card's classes once. It then calls
 * bookOnce round after round: each round rotates to the next card, stages that card's lines and
 * books them. Any failure goes through stopOn, which ends the loop and records the problem only
 * while the server is still up. m_cardInFlight names the card between staging and a booking reply
 * that carried no error.
 */
#include "BookingLoop.h"

#include "CounterSession.h"

namespace tvk::test {

BookingLoop::BookingLoop(TestServer &server, QString workstation, QList<qint64> cards,
                         const std::atomic_bool &serverKilled)
    : m_server(server)
    , m_workstation(std::move(workstation))
    , m_cards(std::move(cards))
    , m_serverKilled(serverKilled) {}

void BookingLoop::run() {
    CounterSession counter(m_server);
    if (!counter.isConnected()) {
        stopOn(QStringLiteral("cannot connect"));
        return;
    }
    if (!chooseClasses(counter))
        return;
    int round = 0;
    // The flag is checked before each round, so a kill seen here ends the loop without a failure;
    // a kill noticed mid-round is absorbed by stopOn.
    while (!m_serverKilled && bookOnce(counter, round))
        ++round;
}

bool BookingLoop::chooseClasses(CounterSession &counter) {
    for (qint64 card : m_cards) {
        QList<int> classes{1};
        // Class 1 is always booked; at most one more class is added, the lowest of 2..8 whose stop
        // count is 0. For example, Sta2=3 and Sta3=0 give {1,3}; if every one is stopped the list
        // stays {1}.
        for (int classId = 2; classId <= 8 && classes.size() < 2; ++classId)
            if (counter.stoppedDays(card, classId) == 0)
                classes << classId;
        // stoppedDays reads 0 when its query fails, so a dropped connection would pass as an
        // unstopped class; checking after the scan turns that into a stop.
        if (!counter.isConnected())
            return stopOn(QStringLiteral("the connection broke while reading the status"));
        m_classes.insert(card, classes);
    }
    return true;
}

bool BookingLoop::bookOnce(CounterSession &counter, int round) {
    // Cards rotate by round: with two cards, round 5 books the card at index 1.
    const qint64 card = m_cards.at(round % m_cards.size());
    const QList<int> classes = m_classes.value(card);
    // Even rounds book class 1 alone, odd rounds every chosen class; months cycle 1, 2, 3 (round 4
    // books 2 months).
    const int classCount = round % 2 == 0 ? 1 : int(classes.size());
    const SqlDateTime today = SqlDateTime::now().date();
    std::vector<ChargeLine> lines;
    for (int i = 0; i < classCount; ++i) {
        const int classId = classes.at(i);
        lines.push_back(ChargeLine::forMonths(card, classId, counter.classEnd(card, classId), today,
                                              1 + round % 3, Money::fromWhole(20), m_workstation));
    }
    // The id pairs card and workstation, so the delete in stage clears only this station's earlier
    // lines for this card.
    const QString chargeId = QString::number(card) + m_workstation;
    const QString stageError = counter.stage(chargeId, lines);
    if (!stageError.isEmpty())
        return stopOn(QStringLiteral("staging for %1: %2").arg(QString::number(card), stageError));
    // Set before booking and cleared only after a reply without error, so a transport error leaves
    // it naming this card.
    m_cardInFlight = card;
    const ProcedureResult result = counter.book(chargeId);
    if (!result.error.isEmpty())
        return stopOn(
            QStringLiteral("booking for %1: %2").arg(QString::number(card), result.error));
    m_cardInFlight.reset();
    if (result.status != 0)
        return stopOn(QStringLiteral("booking for %1 gave status %2")
                          .arg(QString::number(card), QString::number(result.status)));
    m_confirmed.insert(result.receiptId, lines);
    return true;
}

// Stops the loop; a problem counts as a failure unless the server had been killed.
bool BookingLoop::stopOn(const QString &problem) {
    if (!m_serverKilled)
        m_failures << m_workstation + QStringLiteral(": ") + problem;
    return false;
}

} // namespace tvk::test
