#pragma once

#include <chrono>
#include <ctime>

namespace tvk::bench {

// The CPU time the calling thread has used since the clock was made: the client's own work,
// without the time it spent blocked waiting for the server's replies.
class ThreadCpuClock {
public:
    ThreadCpuClock()
        : m_start(now()) {}
    std::chrono::nanoseconds elapsed() const { return now() - m_start; }

    static std::chrono::nanoseconds now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    }

private:
    std::chrono::nanoseconds m_start;
};

} // namespace tvk::bench
