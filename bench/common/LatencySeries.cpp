/*
 * Keeps raw nanosecond samples and summarises them on demand: a sorted copy gives the mean,
 * nearest-rank percentiles and maximum, all in milliseconds.
 */
#include "LatencySeries.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tvk::bench {

namespace {

constexpr double NanosecondsPerMs = 1e6;

double nearestRank(const std::vector<std::chrono::nanoseconds::rep> &sorted, double percent) {
    // With 200 samples, p99 gives rank ceil(198) = 198, which is index 197; with 3 samples, p50
    // gives rank ceil(1.5) = 2. The clamp keeps the rank between 1 and the sample count.
    const auto rank = std::size_t(std::ceil(percent / 100.0 * double(sorted.size())));
    return double(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]) / NanosecondsPerMs;
}

} // namespace

void LatencySeries::merge(const LatencySeries &other) {
    m_samples.insert(m_samples.end(), other.m_samples.begin(), other.m_samples.end());
}

LatencySummary LatencySeries::summary() const {
    LatencySummary s;
    s.count = m_samples.size();
    // An empty series reports a count of 0 with every figure left at its default.
    if (m_samples.empty())
        return s;
    std::vector<std::chrono::nanoseconds::rep> sorted = m_samples;
    std::sort(sorted.begin(), sorted.end());
    // Summed as a double so that many large nanosecond values cannot overflow an integer total.
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    s.meanMs = total / double(sorted.size()) / NanosecondsPerMs;
    s.p50Ms = nearestRank(sorted, 50);
    s.p90Ms = nearestRank(sorted, 90);
    s.p99Ms = nearestRank(sorted, 99);
    s.maxMs = double(sorted.back()) / NanosecondsPerMs;
    return s;
}

} // namespace tvk::bench
