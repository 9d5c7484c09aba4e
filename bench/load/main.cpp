// tvk-load: a load generator for tvk-server. Many concurrent sessions over the wire protocol,
// each on its own thread with its own connection, send what the client program sends in one
// scenario; the latencies and rates are printed (see ResultPrinter for the format).

#include "BenchSession.h"
#include "CommonOptions.h"
#include "ConcurrentRun.h"
#include "ResultPrinter.h"
#include "ScenarioCatalog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace tvk;
using namespace tvk::bench;

namespace {

// Writes the message to stderr under the program's prefix, in the local 8-bit encoding.
void printError(const QString &message) {
    std::fprintf(stderr, "tvk-load: %s\n", message.toLocal8Bit().constData());
}

// The highest card number, for a store whose subscriber count was not given.
qint64 discoverSubscribers(const LoadSettings &settings) {
    // A separate session used only for this query, before any worker starts.
    BenchSession session(settings.host, settings.port);
    session.connect();
    const protocol::DataPacket packet = session.open(
        QStringLiteral("DataSetProvider2"), QStringLiteral("select max(cardno) from userinfo"));
    if (packet.rows.empty() || packet.rows[0].empty() || packet.rows[0][0].isNull())
        throw std::runtime_error("the store has no subscribers");
    // For example, a highest card of 5000 with firstCard 1 gives 5000 subscribers, counting every
    // card below the highest as present.
    const qint64 subscribers = packet.rows[0][0].asInteger() - settings.common.firstCard + 1;
    if (subscribers < 1)
        throw std::runtime_error("the store has no subscribers from --first-card on");
    return subscribers;
}

// scenario points into ScenarioCatalog's static table, which lasts as long as the program.
struct Arguments {
    LoadSettings settings;
    const ScenarioDef *scenario = nullptr;
};

// Refuses an unknown scenario and a port outside 1..65535; host and operator keep the LoadSettings
// defaults unless given.
std::optional<Arguments> parseArguments(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Puts load on a TVK server with concurrent client sessions.\nScenarios: ") +
        ScenarioCatalog::names());
    parser.addHelpOption();
    const QCommandLineOption scenario(QStringLiteral("scenario"),
                                      QStringLiteral("What the sessions do."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Server address (default 127.0.0.1)."),
                                  QStringLiteral("ADDR"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."),
                                  QStringLiteral("N"));
    const QCommandLineOption operatorName(
        QStringLiteral("operator"), QStringLiteral("Operator who books charges (default admin)."),
        QStringLiteral("NAME"));
    parser.addOptions({scenario, host, port, operatorName});
    const CommonOptionParser common(QStringLiteral("sessions"));
    common.addTo(parser);
    parser.process(app);

    Arguments arguments;
    // Without --scenario the name is empty, which matches no entry, so a scenario must always be
    // given.
    arguments.scenario = ScenarioCatalog::find(parser.value(scenario));
    if (!arguments.scenario) {
        printError(QStringLiteral("--scenario takes one of: %1").arg(ScenarioCatalog::names()));
        return std::nullopt;
    }
    bool portOk = false;
    // The port must be given: an absent option yields an empty string, which toUInt refuses, so
    // the default in LoadSettings is never used here.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber == 0 || portNumber > 65535) {
        printError(QStringLiteral("--port takes the server's port, 1 to 65535"));
        return std::nullopt;
    }
    // The range was checked above, so the narrowing keeps the value.
    arguments.settings.port = quint16(portNumber);
    if (parser.isSet(host))
        arguments.settings.host = parser.value(host);
    if (parser.isSet(operatorName))
        arguments.settings.operatorName = parser.value(operatorName);
    QString error;
    const auto options = common.read(parser, &error);
    if (!options) {
        printError(error);
        return std::nullopt;
    }
    arguments.settings.common = *options;
    return arguments;
}

} // namespace

// Exits with 2 for bad arguments, with 1 when subscriber discovery fails or a session cannot
// start, and with 0 after printing results.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-load"));
    std::optional<Arguments> arguments = parseArguments(app);
    if (!arguments)
        return 2;
    LoadSettings &settings = arguments->settings;
    try {
        if (settings.common.subscribers == 0)
            settings.common.subscribers = discoverSubscribers(settings);
    } catch (const std::exception &e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    const ScenarioDef &scenario = *arguments->scenario;
    // Each session index gets a fresh worker from the scenario's factory, which reads the shared
    // settings through a const reference.
    const RunOutcome outcome =
        ConcurrentRun::run(settings.common.workers, settings.common.limit,
                           [&](int index) { return scenario.makeWorker(settings, index); });
    // If any session fails setUp, no results are printed; only the failure count and the first
    // message are shown.
    if (!outcome.setUpErrors.isEmpty()) {
        printError(QStringLiteral("%1 of %2 sessions could not start; the first said: %3")
                       .arg(outcome.setUpErrors.size())
                       .arg(settings.common.workers)
                       .arg(outcome.setUpErrors.constFirst()));
        return 1;
    }
    QTextStream out(stdout);
    ResultPrinter(out).print(scenario.name, settings.common.workers, outcome);
    return 0;
}
