#pragma once

#include <QStringList>
#include <atomic>

namespace tvk::test {

class CounterSession;
class TestServer;

// The history screen archiving every receipt and restoring the archive, over and over, until
// the server goes away. Keeps the name of each archive it began to create and whatever went
// wrong while the server was still up. Runs in a thread of its own; read the results after
// run().
class ArchiveLoop {
public:
    ArchiveLoop(TestServer &server, QString namePrefix, const std::atomic_bool &serverKilled);

    void run();

    const QStringList &archiveNames() const { return m_names; }
    const QStringList &failures() const { return m_failures; }
    int completedCycles() const { return m_cycles; }

private:
    bool archiveAndRestore(CounterSession &counter, const QString &name);
    bool succeeded(const QString &step, const QString &error);

    TestServer &m_server;
    QString m_prefix;
    const std::atomic_bool &m_serverKilled;
    QStringList m_names;
    QStringList m_failures;
    int m_cycles = 0;
};

} // namespace tvk::test
