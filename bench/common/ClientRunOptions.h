#pragma once

#include <QCommandLineOption>
#include <QString>
#include <optional>

class QCommandLineParser;

namespace tvk::bench {

// What every benchmark that drives the client's own data layer is told: where the server is,
// which subscribers the store holds, and how many measured and unmeasured repetitions to run.
struct ClientRunOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    qint64 firstCard = 10001;
    qint64 subscribers = 0;
    int repetitions = 0;
    int warmup = 20;
};

// The command line of such a program: --host, --port, --subscribers, --first-card,
// --repetitions and --warmup, with the program's own bounds and texts.
class ClientRunCommandLine {
public:
    struct Limits {
        qint64 fewestSubscribers = 1;
        qint64 highestFirstCard = 99'999'999;
        int defaultRepetitions = 200;
        QString repetitionsHelp; // what one repetition is, for --help
        QString warmupHelp;
    };

    // Adds the options to parser.
    ClientRunCommandLine(const char *program, QCommandLineParser &parser, Limits limits);
    // After parser.process: the options, or nullopt with the reason printed.
    std::optional<ClientRunOptions> read(const QCommandLineParser &parser) const;

private:
    const char *m_program;
    Limits m_limits;
    QCommandLineOption m_host;
    QCommandLineOption m_port;
    QCommandLineOption m_subscribers;
    QCommandLineOption m_firstCard;
    QCommandLineOption m_repetitions;
    QCommandLineOption m_warmup;
};

} // namespace tvk::bench
