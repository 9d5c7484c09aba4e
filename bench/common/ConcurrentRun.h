#pragma once

#include "Measurements.h"
#include "RunLimit.h"
#include "Worker.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace tvk::bench {

using WorkerFactory = std::function<std::unique_ptr<Worker>(int index)>;

struct RunOutcome {
    Measurements measurements;
    // What the warm-up did before the clock started: not part of the figures, but work the
    // server did all the same (for the server's CPU time per operation).
    Measurements warmup;
    double seconds = 0;      // wall clock from the common start to the last worker's end
    double cpuSeconds = 0;   // this process's CPU time (user + system) over the same span
    QStringList setUpErrors; // non-empty: the run was aborted before the clock started
};

// Runs workers on threads of their own. All of them set up and warm up first; the clock
// starts when the last one is ready, so connection set-up never counts as load.
class ConcurrentRun {
public:
    static RunOutcome run(int workers, const RunLimit &limit, const WorkerFactory &factory);
};

} // namespace tvk::bench
