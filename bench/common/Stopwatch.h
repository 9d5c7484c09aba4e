#pragma once

#include <chrono>

namespace tvk::bench {

// Measures one operation on the monotonic clock.
class Stopwatch {
public:
    Stopwatch()
        : m_start(std::chrono::steady_clock::now()) {}
    std::chrono::nanoseconds elapsed() const { return std::chrono::steady_clock::now() - m_start; }

private:
    std::chrono::steady_clock::time_point m_start;
};

} // namespace tvk::bench
