// tvk-charging: times one viewing charge of three classes on the real charging screen through
// a running tvk-server, from pressing "计算" to the receipt on screen, subscriber after
// subscriber. Prints median and p99 of the whole, of the client's own CPU time in it and of
// the time spent waiting for the server, and the requests one charge sends (target: p99 of
// the whole under 50 ms, the invoice's print left out).

#include "ChargingRun.h"
#include "ClientError.h"
#include "ClientRunOptions.h"
#include "WholeNumberOption.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <optional>

using namespace tvk;
using namespace tvk::bench;

namespace {

void printError(const QString &message) {
    printProgramError("tvk-charging", message);
}

std::optional<ChargingRun::Options> parseArguments(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times viewing charges on the charging screen through a TVK server."));
    parser.addHelpOption();
    const ClientRunCommandLine commandLine(
        "tvk-charging", parser,
        {.fewestSubscribers = 1,
         .highestFirstCard = 99'999'999,
         .defaultRepetitions = 200,
         .repetitionsHelp = QStringLiteral("Measured charges (default 200)."),
         .warmupHelp = QStringLiteral("Unmeasured charges first (default 20).")});
    const QCommandLineOption operatorName(
        QStringLiteral("operator"),
        QStringLiteral("Operator name on the receipts (default admin)."), QStringLiteral("NAME"));
    parser.addOption(operatorName);
    parser.process(app);

    const std::optional<ClientRunOptions> common = commandLine.read(parser);
    if (!common)
        return std::nullopt;
    ChargingRun::Options options;
    static_cast<ClientRunOptions &>(options) = *common;
    if (parser.isSet(operatorName))
        options.operatorName = parser.value(operatorName);
    return options;
}

QString ms(double value) {
    return QString::number(value, 'f', 3);
}

// A table for people, then RESULT lines for bench/run:
//   RESULT scenario=charging workers=1 series=to-receipt ok=200 failed=0 mean_ms=.. p50_ms=..
//   RESULT scenario=charging workers=1 series=requests per_charge=14.0 skipped=0
void printResults(const ChargingRun &run) {
    QTextStream out(stdout);
    out << "series       samples  mean ms  median ms  p90 ms  p99 ms  max ms\n";
    QStringList resultLines;
    for (const char *name : ChargingRun::Series) {
        const QString series = QString::fromLatin1(name);
        const LatencySummary s = run.series(series).summary();
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                   .arg(series, -11)
                   .arg(qulonglong(s.count), 7)
                   .arg(ms(s.meanMs), 7)
                   .arg(ms(s.p50Ms), 9)
                   .arg(ms(s.p90Ms), 6)
                   .arg(ms(s.p99Ms), 6)
                   .arg(ms(s.maxMs), 6);
        resultLines << QStringLiteral("RESULT scenario=charging workers=1 series=%1 ok=%2 "
                                      "failed=0 mean_ms=%3 p50_ms=%4 p90_ms=%5 p99_ms=%6 "
                                      "max_ms=%7")
                           .arg(series)
                           .arg(qulonglong(s.count))
                           .arg(ms(s.meanMs), ms(s.p50Ms), ms(s.p90Ms), ms(s.p99Ms), ms(s.maxMs));
    }
    out << QStringLiteral("requests per charge: %1; subscribers passed over (fewer than three "
                          "classes to charge): %2\n")
               .arg(run.requestsPerCharge(), 0, 'f', 1)
               .arg(run.skippedSubscribers());
    resultLines << QStringLiteral("RESULT scenario=charging workers=1 series=requests "
                                  "per_charge=%1 skipped=%2")
                       .arg(run.requestsPerCharge(), 0, 'f', 1)
                       .arg(run.skippedSubscribers());
    for (const QString &line : std::as_const(resultLines))
        out << line << '\n';
}

} // namespace

int main(int argc, char **argv) {
    // The screen needs no display: it is drawn off screen, as in the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-charging"));
    const std::optional<ChargingRun::Options> options = parseArguments(app);
    if (!options)
        return 2;
    try {
        ChargingRun run(*options);
        run.measure();
        printResults(run);
    } catch (const client::ClientError &error) {
        printError(error.message());
        return 1;
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}
