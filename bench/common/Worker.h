#pragma once

#include "Measurements.h"

namespace tvk::bench {

// One concurrent client of a run: a session of the load generator or a thread of the
// direct benchmark. It is created, used and destroyed on its own thread, so it may own
// thread-bound resources (a socket, a database connection).
class Worker {
public:
    virtual ~Worker() = default;
    // Connects and prepares; an exception here aborts the whole run.
    virtual void setUp() = 0;
    // One iteration of the scenario. It records the latencies of what succeeded; an
    // exception counts as a failed iteration, with its text as the reason.
    virtual void runOnce(Measurements &measurements) = 0;
};

} // namespace tvk::bench
