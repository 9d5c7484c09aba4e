#pragma once

#include "BenchSession.h"
#include "LoadSettings.h"
#include "Worker.h"

#include <random>

namespace tvk::bench {

// The subscriber lookup of the counter screen: one subscriber by card number, a random one
// of all subscribers each time.
class LookupWorker final : public Worker {
public:
    LookupWorker(const LoadSettings &settings, int index);
    void setUp() override;
    void runOnce(Measurements &measurements) override;

private:
    BenchSession m_session;
    std::mt19937_64 m_random;
    std::uniform_int_distribution<qint64> m_card;
};

} // namespace tvk::bench
