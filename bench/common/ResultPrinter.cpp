/*
 * Writes one run's outcome to a text stream in three passes: a header and a fixed-width row per
 * series, then one line per failure reason, then a RESULT line per series. The first and last
 * passes walk the series in first-record order and summarise each series afresh. print flushes the
 * stream once, at the end.
 */
#include "ResultPrinter.h"

namespace tvk::bench {

namespace {

QString fixed(double value, int decimals = 3) {
    return QString::number(value, 'f', decimals);
}

// Returns 0 for a run of zero or negative length instead of dividing; e.g. 1234 operations over
// 20.0 s give 61.7 per second.
double perSecond(std::size_t count, double seconds) {
    return seconds > 0 ? double(count) / seconds : 0;
}

} // namespace

void ResultPrinter::print(const QString &scenario, int workers, const RunOutcome &outcome) {
    printTable(scenario, workers, outcome);
    printFailures(outcome.measurements);
    printResultLines(scenario, workers, outcome);
    m_out.flush();
}

void ResultPrinter::printTable(const QString &scenario, int workers, const RunOutcome &outcome) {
    m_out << scenario << ": " << workers << (workers == 1 ? " worker, " : " workers, ")
          << fixed(outcome.seconds, 2) << " s, " << outcome.measurements.failureCount()
          << " failed, this process used " << fixed(outcome.cpuSeconds, 2) << " s of CPU\n";
    // The negative width left-aligns the name column, and the positive widths right-align the
    // numbers, matching the data rows below.
    m_out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8\n")
                 .arg(QStringLiteral("series"), -20)
                 .arg(QStringLiteral("count"), 8)
                 .arg(QStringLiteral("per s"), 9)
                 .arg(QStringLiteral("mean ms"), 9)
                 .arg(QStringLiteral("p50 ms"), 9)
                 .arg(QStringLiteral("p90 ms"), 9)
                 .arg(QStringLiteral("p99 ms"), 9)
                 .arg(QStringLiteral("max ms"), 9);
    for (const auto &[name, series] : outcome.measurements.series()) {
        const LatencySummary s = series.summary();
        m_out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8\n")
                     .arg(name, -20)
                     .arg(qulonglong(s.count), 8)
                     .arg(fixed(perSecond(s.count, outcome.seconds), 1), 9)
                     .arg(fixed(s.meanMs), 9)
                     .arg(fixed(s.p50Ms), 9)
                     .arg(fixed(s.p90Ms), 9)
                     .arg(fixed(s.p99Ms), 9)
                     .arg(fixed(s.maxMs), 9);
    }
}

void ResultPrinter::printFailures(const Measurements &measurements) {
    // Reasons come out in the map's sorted order, not in the order they first failed.
    for (const auto &[reason, count] : measurements.failures())
        m_out << "  failed " << count << " times: " << reason << '\n';
}

void ResultPrinter::printResultLines(const QString &scenario, int workers,
                                     const RunOutcome &outcome) {
    // Counted once for the whole run and repeated on every series line.
    const long long failed = outcome.measurements.failureCount();
    for (const auto &[name, series] : outcome.measurements.series()) {
        const LatencySummary s = series.summary();
        // A series missing from the warm-up reports warmup_ok=0.
        const LatencySeries *warmup = outcome.warmup.find(name);
        m_out << "RESULT scenario=" << scenario << " workers=" << workers << " series=" << name
              << " ok=" << s.count << " failed=" << failed
              << " warmup_ok=" << (warmup ? warmup->count() : 0)
              << " seconds=" << fixed(outcome.seconds)
              << " rate=" << fixed(perSecond(s.count, outcome.seconds), 2)
              << " mean_ms=" << fixed(s.meanMs) << " p50_ms=" << fixed(s.p50Ms)
              << " p90_ms=" << fixed(s.p90Ms) << " p99_ms=" << fixed(s.p99Ms)
              << " max_ms=" << fixed(s.maxMs) << " cpu_s=" << fixed(outcome.cpuSeconds, 2) << '\n';
    }
}

} // namespace tvk::bench
