#pragma once

#include "LatencySeries.h"

#include <QString>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace tvk::bench {

// What the workers of one run measured: the latencies of each named series (only for
// operations that succeeded) and the failures by reason. A worker fills its own; the run
// merges them at the end, so nothing is shared while the clock runs.
class Measurements {
public:
    void record(const QString &series, std::chrono::nanoseconds duration);
    void fail(const QString &reason);
    void merge(const Measurements &other);

    // The series in the order they were first recorded.
    const std::vector<std::pair<QString, LatencySeries>> &series() const { return m_series; }
    const LatencySeries *find(const QString &series) const;
    const std::map<QString, long long> &failures() const { return m_failures; }
    long long failureCount() const;

private:
    LatencySeries &seriesNamed(const QString &name);

    std::vector<std::pair<QString, LatencySeries>> m_series;
    std::map<QString, long long> m_failures;
};

} // namespace tvk::bench
