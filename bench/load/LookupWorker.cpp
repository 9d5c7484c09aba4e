/*
 * Each runOnce looks up one card drawn uniformly from firstCard..lastCard() and times only the
 * request. The generator is seeded with index+1, so each worker draws its own sequence, and the
 * same sequence on every run.
 */
#include "LookupWorker.h"

#include "Stopwatch.h"

#include <stdexcept>

namespace tvk::bench {

LookupWorker::LookupWorker(const LoadSettings &settings, int index)
    : m_session(settings.host, settings.port)
    , m_random(std::uint64_t(index) + 1)
    , m_card(settings.common.firstCard, settings.common.lastCard()) {}

void LookupWorker::setUp() {
    m_session.connect();
}

void LookupWorker::runOnce(Measurements &measurements) {
    const qint64 card = m_card(m_random);
    const Stopwatch watch;
    const protocol::DataPacket packet =
        m_session.open(QStringLiteral("DataSetProvider1"),
                       QStringLiteral("select top 1 * from userinfo where cardno =%1").arg(card));
    // The time is taken before the row check; a lookup that finds no row throws and is not
    // recorded.
    const auto elapsed = watch.elapsed();
    if (packet.rows.size() != 1)
        throw std::runtime_error("a lookup by card number found no subscriber");
    measurements.record(QStringLiteral("lookup"), elapsed);
}

} // namespace tvk::bench
