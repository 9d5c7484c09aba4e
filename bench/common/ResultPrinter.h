#pragma once

#include "ConcurrentRun.h"

#include <QString>
#include <QTextStream>

namespace tvk::bench {

// Prints a run's figures: a readable table for people, then one "RESULT" line per series
// for scripts (bench/run reads them):
//
//   RESULT scenario=charge workers=8 series=booking ok=1234 failed=0 warmup_ok=95
//          seconds=20.01 rate=61.7 mean_ms=.. p50_ms=.. p90_ms=.. p99_ms=.. max_ms=.. cpu_s=..
//
// (on one line). rate is the series' successful operations per second of the run; failed
// counts the failed iterations of the whole run, whatever series they were in; warmup_ok the
// operations of the warm-up, which the figures leave out; cpu_s this process's CPU time.
class ResultPrinter {
public:
    explicit ResultPrinter(QTextStream &out)
        : m_out(out) {}
    void print(const QString &scenario, int workers, const RunOutcome &outcome);

private:
    void printTable(const QString &scenario, int workers, const RunOutcome &outcome);
    void printFailures(const Measurements &measurements);
    void printResultLines(const QString &scenario, int workers, const RunOutcome &outcome);

    QTextStream &m_out;
};

} // namespace tvk::bench
