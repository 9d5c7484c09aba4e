#pragma once

#include "ChargeLine.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

namespace tvk::test {

class CounterSession;
class TestServer;

// A counter workstation that books viewing time for its subscribers, one booking after the
// other, until the server goes away. It keeps the receipts the server confirmed, the
// subscriber whose booking was under way when the connection broke, and whatever went wrong
// while the server was still up. Runs in a thread of its own; read the results after run().
class BookingLoop {
public:
    BookingLoop(TestServer &server, QString workstation, QList<qint64> cards,
                const std::atomic_bool &serverKilled);

    void run();

    const QHash<QString, std::vector<ChargeLine>> &confirmed() const { return m_confirmed; }
    std::optional<qint64> cardInFlight() const { return m_cardInFlight; }
    const QStringList &failures() const { return m_failures; }
    const QList<qint64> &cards() const { return m_cards; }
    // The classes booked for the card: class 1, and on every other booking a second class
    // that is not stopped.
    QList<int> classesOf(qint64 card) const { return m_classes.value(card); }

private:
    bool chooseClasses(CounterSession &counter);
    bool bookOnce(CounterSession &counter, int round);
    bool stopOn(const QString &problem);

    TestServer &m_server;
    QString m_workstation;
    QList<qint64> m_cards;
    const std::atomic_bool &m_serverKilled;
    QHash<qint64, QList<int>> m_classes;
    QHash<QString, std::vector<ChargeLine>> m_confirmed;
    std::optional<qint64> m_cardInFlight;
    QStringList m_failures;
};

} // namespace tvk::test
