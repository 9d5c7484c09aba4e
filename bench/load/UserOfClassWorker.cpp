/*
 * Each runOnce reads the whole UserofClass view through DataSetProvider2 and records the time of
 * that one request. Every session sends the same query, and a result without rows throws and is
 * not recorded.
 */
#include "UserOfClassWorker.h"

#include "Stopwatch.h"

#include <stdexcept>

namespace tvk::bench {

UserOfClassWorker::UserOfClassWorker(const LoadSettings &settings)
    : m_session(settings.host, settings.port) {}

void UserOfClassWorker::setUp() {
    m_session.connect();
}

void UserOfClassWorker::runOnce(Measurements &measurements) {
    const Stopwatch watch;
    const protocol::DataPacket packet = m_session.open(QStringLiteral("DataSetProvider2"),
                                                       QStringLiteral("select * from UserofClass"));
    // Taken before the row check, so only the request is timed.
    const auto elapsed = watch.elapsed();
    if (packet.rows.empty())
        throw std::runtime_error("UserofClass came back without rows");
    measurements.record(QStringLiteral("userofclass"), elapsed);
}

} // namespace tvk::bench
