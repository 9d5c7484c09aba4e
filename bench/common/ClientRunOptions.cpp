/*
 * Adds the shared server and subscriber options to a QCommandLineParser at construction, and after
 * parsing turns their values into ClientRunOptions. Each number goes through wholeNumberOption
 * with the program's bounds from Limits. read yields nullopt when any value is rejected or when
 * port or subscribers was not given.
 */
#include "ClientRunOptions.h"

#include "WholeNumberOption.h"

#include <QCommandLineParser>

namespace tvk::bench {

ClientRunCommandLine::ClientRunCommandLine(const char *program, QCommandLineParser &parser,
                                           Limits limits)
    : m_program(program)
    , m_limits(std::move(limits))
    , m_host(QStringLiteral("host"), QStringLiteral("Server address (default 127.0.0.1)."),
             QStringLiteral("ADDR"))
    , m_port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("N"))
    , m_subscribers(QStringLiteral("subscribers"),
                    QStringLiteral("Subscribers in the store (numbered from --first-card "
                                   "without gaps)."),
                    QStringLiteral("N"))
    , m_firstCard(QStringLiteral("first-card"),
                  QStringLiteral("Card number of the first subscriber (default 10001)."),
                  QStringLiteral("N"))
    , m_repetitions(QStringLiteral("repetitions"), m_limits.repetitionsHelp, QStringLiteral("N"))
    , m_warmup(QStringLiteral("warmup"), m_limits.warmupHelp, QStringLiteral("N")) {
    // Registration happens here, so the object must be built before parser.process runs.
    parser.addOptions({m_host, m_port, m_subscribers, m_firstCard, m_repetitions, m_warmup});
}

std::optional<ClientRunOptions> ClientRunCommandLine::read(const QCommandLineParser &parser) const {
    const auto number = [&](const QCommandLineOption &option, qint64 low, qint64 high,
                            qint64 fallback) {
        return wholeNumberOption(m_program, parser, option, low, high, fallback);
    };
    // Port and subscribers fall back to 0, which no accepted value can be while their lower bounds
    // are 1 or more, so 0 below means the option was not given.
    const auto port = number(m_port, 1, 65535, 0);
    const auto subscribers = number(m_subscribers, m_limits.fewestSubscribers, 1'000'000'000, 0);
    const auto firstCard = number(m_firstCard, 1, m_limits.highestFirstCard, 10001);
    const auto repetitions = number(m_repetitions, 1, 1'000'000, m_limits.defaultRepetitions);
    const auto warmup = number(m_warmup, 0, 1'000'000, 20);
    // All five are read before this check, so each rejected option is reported rather than only
    // the first.
    if (!port || !subscribers || !firstCard || !repetitions || !warmup)
        return std::nullopt;
    if (*port == 0 || *subscribers == 0) {
        printProgramError(m_program, QStringLiteral("--port and --subscribers are required"));
        return std::nullopt;
    }
    ClientRunOptions options;
    if (parser.isSet(m_host))
        options.host = parser.value(m_host);
    // The port range ends at 65535, so the cast cannot truncate; repetitions and warmup stay
    // within int for the same reason.
    options.port = quint16(*port);
    options.subscribers = *subscribers;
    options.firstCard = *firstCard;
    options.repetitions = int(*repetitions);
    options.warmup = int(*warmup);
    return options;
}

} // namespace tvk::bench
