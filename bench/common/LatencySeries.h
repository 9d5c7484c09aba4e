#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace tvk::bench {

// Percentiles and mean of one series, in milliseconds.
struct LatencySummary {
    std::size_t count = 0;
    double meanMs = 0;
    double p50Ms = 0;
    double p90Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// Every duration measured for one kind of operation. All samples are kept (a run has at
// most a few hundred thousand), so percentiles are exact rather than estimated from buckets.
class LatencySeries {
public:
    void add(std::chrono::nanoseconds duration) { m_samples.push_back(duration.count()); }
    void merge(const LatencySeries &other);
    std::size_t count() const { return m_samples.size(); }
    // Nearest-rank percentiles: p99 is the smallest sample that at least 99 % of the samples
    // do not exceed.
    LatencySummary summary() const;

private:
    std::vector<std::chrono::nanoseconds::rep> m_samples;
};

} // namespace tvk::bench
