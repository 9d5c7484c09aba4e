#pragma once

#include "BenchSession.h"
#include "LoadSettings.h"
#include "Worker.h"

namespace tvk::bench {

// The viewing statistics' count of current viewers per class (view UserofClass).
class UserOfClassWorker final : public Worker {
public:
    explicit UserOfClassWorker(const LoadSettings &settings);
    void setUp() override;
    void runOnce(Measurements &measurements) override;

private:
    BenchSession m_session;
};

} // namespace tvk::bench
