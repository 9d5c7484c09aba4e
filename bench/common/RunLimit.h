#pragma once

#include <chrono>

namespace tvk::bench {

// How long a run lasts: a wall-clock duration, or a number of iterations per worker when
// iterations is above zero. Before the clock starts each worker warms up on its own for
// the warm-up time (connections made, statements prepared, pages cached); what it measures
// then is thrown away.
struct RunLimit {
    std::chrono::milliseconds duration{10'000};
    long long iterations = 0;
    std::chrono::milliseconds warmup{1'000};
};

} // namespace tvk::bench
