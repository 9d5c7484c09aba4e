/*
 * Collects a run's latencies under series names and counts failures by reason; each worker fills
 * its own instance, and the run combines them with merge. Series live in a vector searched by
 * name, which keeps first-record order at the cost of a linear search on every record.
 */
#include "Measurements.h"

#include <algorithm>

namespace tvk::bench {

void Measurements::record(const QString &series, std::chrono::nanoseconds duration) {
    seriesNamed(series).add(duration);
}

void Measurements::fail(const QString &reason) {
    ++m_failures[reason];
}

void Measurements::merge(const Measurements &other) {
    for (const auto &[name, series] : other.m_series)
        seriesNamed(name).merge(series);
    for (const auto &[reason, count] : other.m_failures)
        m_failures[reason] += count;
}

// The pointer points into the vector, so it stays valid only until a new series is added.
const LatencySeries *Measurements::find(const QString &series) const {
    const auto it = std::find_if(m_series.begin(), m_series.end(),
                                 [&](const auto &entry) { return entry.first == series; });
    return it == m_series.end() ? nullptr : &it->second;
}

long long Measurements::failureCount() const {
    long long total = 0;
    for (const auto &[reason, count] : m_failures)
        total += count;
    return total;
}

LatencySeries &Measurements::seriesNamed(const QString &name) {
    const auto it = std::find_if(m_series.begin(), m_series.end(),
                                 [&](const auto &entry) { return entry.first == name; });
    if (it != m_series.end())
        return it->second;
    m_series.emplace_back(name, LatencySeries());
    return m_series.back().second;
}

} // namespace tvk::bench
