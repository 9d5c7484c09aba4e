#include "ArchiveLoop.h"

#include "ArchiveBatches.h"
#include "CounterSession.h"

#include <QThread>

namespace tvk::test {

ArchiveLoop::ArchiveLoop(TestServer &server, QString namePrefix,
                         const std::atomic_bool &serverKilled)
    : m_server(server)
    , m_prefix(std::move(namePrefix))
    , m_serverKilled(serverKilled) {}

void ArchiveLoop::run() {
    CounterSession counter(m_server);
    if (!succeeded(QStringLiteral("set xact_abort"),
                   counter.execute(ArchiveBatches::abortOnError())))
        return;
    while (!m_serverKilled &&
           archiveAndRestore(counter, m_prefix + QString::number(m_cycles).rightJustified(4, u'0')))
        ++m_cycles;
}

bool ArchiveLoop::archiveAndRestore(CounterSession &counter, const QString &name) {
    m_names << name;
    // Everything paid up to now, so that receipts booked a moment ago move as well.
    const SqlDateTime tomorrow = SqlDateTime::now().date().addDays(1);
    const bool archived =
        succeeded(QStringLiteral("create R_") + name,
                  counter.execute(ArchiveBatches::createReceiptTable(name))) &&
        succeeded(QStringLiteral("create C_") + name,
                  counter.execute(ArchiveBatches::createLineTable(name))) &&
        succeeded(QStringLiteral("move to ") + name,
                  counter.execute(ArchiveBatches::moveReceiptsPaidBefore(name, tomorrow)));
    if (!archived)
        return false;
    // The receipts stay archived a while, as between an operator's two clicks, so that a
    // crash finds them there as often as in receiptreg.
    QThread::msleep(20);
    return succeeded(QStringLiteral("restore ") + name,
                     counter.execute(ArchiveBatches::restore(name)));
}

// A failed step ends the loop; it counts as a failure unless the server had been killed.
bool ArchiveLoop::succeeded(const QString &step, const QString &error) {
    if (error.isEmpty())
        return true;
    if (!m_serverKilled)
        m_failures << step + QStringLiteral(": ") + error;
    return false;
}

} // namespace tvk::test
