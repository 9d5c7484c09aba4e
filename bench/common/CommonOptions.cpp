/*
 * Reads the benchmark options every program shares as floating-point numbers checked against fixed
 * ranges, then converts them into CommonOptions: seconds become milliseconds, and counts become
 * integers. addTo must register the options before the parser processes the command line, and read
 * comes after that.
 */
#include "CommonOptions.h"

#include <cmath>

namespace tvk::bench {

namespace {

// The option's number when it is set and lies in [low, high]; fallback when it is not set.
std::optional<double> number(const QCommandLineParser &parser, const QCommandLineOption &option,
                             double low, double high, double fallback, QString *error) {
    // An unset option yields its fallback even when that lies below the range; iterations and
    // subscribers use 0 this way to mean not given.
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    // Counts are parsed as doubles too, so 1e3 is accepted, and a fractional count such as
    // --workers 2.9 is later truncated to 2 by the int cast in read.
    const double value = parser.value(option).toDouble(&ok);
    // NaN fails every comparison and would slip past the range test, so isfinite rejects NaN and
    // infinities first.
    if (!ok || !std::isfinite(value) || value < low || value > high) {
        *error = QStringLiteral("--%1 takes a number from %2 to %3.")
                     .arg(option.names().constFirst())
                     .arg(low)
                     .arg(high);
        return std::nullopt;
    }
    return value;
}

std::chrono::milliseconds milliseconds(double seconds) {
    // Rounded rather than truncated: 0.1 s gives 100 ms, and 1.5 s gives 1500 ms.
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

} // namespace

CommonOptionParser::CommonOptionParser(const QString &workerOption)
    : m_workers(workerOption,
                QStringLiteral("Concurrent %1, each with its own connection (default 1).")
                    .arg(workerOption),
                QStringLiteral("N"))
    , m_duration(QStringLiteral("duration"), QStringLiteral("Seconds to measure for (default 10)."),
                 QStringLiteral("S"))
    , m_iterations(QStringLiteral("iterations"),
                   QStringLiteral("Iterations per worker instead of a duration."),
                   QStringLiteral("N"))
    , m_warmup(QStringLiteral("warmup"),
               QStringLiteral("Seconds each worker runs unmeasured first (default 1)."),
               QStringLiteral("S"))
    , m_subscribers(QStringLiteral("subscribers"),
                    QStringLiteral("Number of subscribers in the store (default: read from it)."),
                    QStringLiteral("N"))
    , m_firstCard(QStringLiteral("first-card"),
                  QStringLiteral("Card number of the first subscriber (default 10001)."),
                  QStringLiteral("N")) {}

void CommonOptionParser::addTo(QCommandLineParser &parser) const {
    parser.addOptions({m_workers, m_duration, m_iterations, m_warmup, m_subscribers, m_firstCard});
}

std::optional<CommonOptions> CommonOptionParser::read(const QCommandLineParser &parser,
                                                      QString *error) const {
    CommonOptions options;
    // Every option is read before any failure is returned, and each failure overwrites error, so
    // the message names the last bad option.
    const auto workers = number(parser, m_workers, 1, 1024, 1, error);
    const auto duration = number(parser, m_duration, 0.1, 86400, 10, error);
    // 0 means no iteration count, so the run is bounded by duration.
    const auto iterations = number(parser, m_iterations, 1, 1e12, 0, error);
    const auto warmup = number(parser, m_warmup, 0, 3600, 1, error);
    const auto subscribers = number(parser, m_subscribers, 1, 1e9, 0, error);
    const auto firstCard = number(parser, m_firstCard, 1, 2e9, 10001, error);
    if (!workers || !duration || !iterations || !warmup || !subscribers || !firstCard)
        return std::nullopt;
    options.workers = int(*workers);
    options.limit.duration = milliseconds(*duration);
    options.limit.iterations = (long long)(*iterations);
    // A warm-up of 0 seconds is accepted and means no warm-up.
    options.limit.warmup = milliseconds(*warmup);
    options.subscribers = qint64(*subscribers);
    options.firstCard = qint64(*firstCard);
    return options;
}

} // namespace tvk::bench
