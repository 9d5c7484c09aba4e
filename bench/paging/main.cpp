// tvk-paging: times the subscriber query's keyset paging from the client's data sets through
// a running tvk-server: first, next, previous and last page near the start, in the middle and
// at the end of the card numbers, many times each. Prints median and p99 per operation and
// position, and per operation the slowest position's median over the fastest one's: keyset
// pages cost the same wherever they are, so the ratio stays near 1.

#include "ClientError.h"
#include "ClientRunOptions.h"
#include "PagingRun.h"
#include "WholeNumberOption.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

using namespace tvk;
using namespace tvk::bench;

namespace {

// The card numbers one position pages over: fifty pages.
constexpr qint64 WindowSize = 1000;

using Settings = ClientRunOptions;

void printError(const QString &message) {
    printProgramError("tvk-paging", message);
}

std::optional<Settings> parseArguments(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the subscriber query's pages through a TVK server."));
    parser.addHelpOption();
    const ClientRunCommandLine commandLine(
        "tvk-paging", parser,
        {.fewestSubscribers = 3 * WindowSize,
         .highestFirstCard = 2'000'000'000,
         .defaultRepetitions = 500,
         .repetitionsHelp =
             QStringLiteral("Measured repetitions of the four pages per position (default 500)."),
         .warmupHelp = QStringLiteral("Unmeasured repetitions per position first (default 20).")});
    parser.process(app);
    return commandLine.read(parser);
}

std::vector<PagePosition> positions(const Settings &settings) {
    const qint64 last = settings.firstCard + settings.subscribers - 1;
    const qint64 middle = settings.firstCard + settings.subscribers / 2 - WindowSize / 2;
    return {
        {QStringLiteral("start"), settings.firstCard, settings.firstCard + WindowSize - 1},
        {QStringLiteral("middle"), middle, middle + WindowSize - 1},
        {QStringLiteral("end"), last - WindowSize + 1, last},
    };
}

QString ms(double value) {
    return QString::number(value, 'f', 3);
}

// A table for people, then RESULT lines for bench/run:
//   RESULT scenario=paging workers=1 series=first-start ok=500 p50_ms=.. p99_ms=.. max_ms=..
//   RESULT scenario=paging workers=1 series=first-ratio ratio=1.08
void printResults(const PagingRun &run, const std::vector<PagePosition> &where) {
    QTextStream out(stdout);
    out << "operation  position  samples  median ms  p90 ms  p99 ms  max ms\n";
    QStringList resultLines;
    double worstRatio = 0;
    for (const char *name : PagingRun::Operations) {
        const QString operation = QString::fromLatin1(name);
        double slowest = 0;
        double fastest = 0;
        for (const PagePosition &position : where) {
            const LatencySummary s = run.series(operation, position.name).summary();
            out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                       .arg(operation, -9)
                       .arg(position.name, -8)
                       .arg(s.count, 7)
                       .arg(ms(s.p50Ms), 9)
                       .arg(ms(s.p90Ms), 6)
                       .arg(ms(s.p99Ms), 6)
                       .arg(ms(s.maxMs), 6);
            resultLines << QStringLiteral("RESULT scenario=paging workers=1 series=%1-%2 ok=%3 "
                                          "failed=0 mean_ms=%4 p50_ms=%5 p90_ms=%6 p99_ms=%7 "
                                          "max_ms=%8")
                               .arg(operation, position.name)
                               .arg(s.count)
                               .arg(ms(s.meanMs), ms(s.p50Ms), ms(s.p90Ms), ms(s.p99Ms),
                                    ms(s.maxMs));
            slowest = std::max(slowest, s.p50Ms);
            fastest = fastest == 0 ? s.p50Ms : std::min(fastest, s.p50Ms);
        }
        const double ratio = fastest > 0 ? slowest / fastest : 0;
        worstRatio = std::max(worstRatio, ratio);
        out << QStringLiteral("%1  slowest position / fastest (median): %2\n")
                   .arg(operation, -9)
                   .arg(ratio, 0, 'f', 2);
        resultLines << QStringLiteral("RESULT scenario=paging workers=1 series=%1-ratio ratio=%2")
                           .arg(operation)
                           .arg(ratio, 0, 'f', 2);
    }
    resultLines << QStringLiteral("RESULT scenario=paging workers=1 series=all-ratio ratio=%1")
                       .arg(worstRatio, 0, 'f', 2);
    for (const QString &line : std::as_const(resultLines))
        out << line << '\n';
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-paging"));
    const std::optional<Settings> settings = parseArguments(app);
    if (!settings)
        return 2;
    const std::vector<PagePosition> where = positions(*settings);
    try {
        PagingRun run(settings->host, settings->port);
        run.measure(where, settings->repetitions, settings->warmup);
        printResults(run, where);
    } catch (const client::ClientError &error) {
        printError(error.message());
        return 1;
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}
