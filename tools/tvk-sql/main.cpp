// tvk-sql: a console for tvk-server. Sends a batch (from -Q or standard input) and prints
// every result set; on an error prints the server's message on standard error and exits 1.

#include "BatchSplitter.h"
#include "ClientConnection.h"
#include "ResultPrinter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

using namespace tvk;
using namespace tvk::protocol;

namespace {

void printError(const QString &message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The port is taken after the last colon, so "db:1433" gives host db and port 1433. A missing
// colon, an empty host, or a port that is 0, above 65535 or not a number is refused. An absent
// --server gives empty text and so fails too.
bool parseServer(const QString &text, QString &host, quint16 &port) {
    const int colon = int(text.lastIndexOf(u':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number == 0 || number > 65535)
        return false;
    host = text.left(colon);
    port = quint16(number);
    return true;
}

// A stdin that cannot be opened reads as an empty script, which gives no batches.
QString readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-sql"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs T-SQL batches on a TVK server and prints the rows."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The server."),
                                    QStringLiteral("HOST:PORT"));
    const QCommandLineOption query(QStringLiteral("Q"),
                                   QStringLiteral("The batch to run (else standard input; lines "
                                                  "holding only GO separate batches)."),
                                   QStringLiteral("BATCH"));
    parser.addOptions({server, query});
    parser.process(app);
    QString host;
    quint16 port = 0;
    if (!parseServer(parser.value(server), host, port)) {
        printError(QStringLiteral("tvk-sql: --server HOST:PORT is required"));
        return 2;
    }
    // A -Q batch is sent whole, without splitting at GO lines.
    const QStringList batches = parser.isSet(query) ? QStringList{parser.value(query)}
                                                    : tools::splitBatches(readStandardInput());

    ClientConnection connection(ClientOptions{.software = QStringLiteral("tvk-sql 2.2")});
    const Result<Hello> hello = connection.connectToServer(host, port);
    if (!hello) {
        printError(hello.error());
        return 1;
    }
    QTextStream out(stdout);
    bool first = true;
    // Batches run in order, and the first error reply stops the run, so later batches are never
    // sent.
    for (const QString &batch : batches) {
        const Reply reply = connection.request(BatchRequest{batch});
        if (const auto *error = std::get_if<ErrorReply>(&reply)) {
            // Flushing first puts the rows already printed ahead of the error text on a shared
            // terminal.
            out.flush();
            printError(error->line > 0 ? QStringLiteral("Msg %1, Line %2: %3")
                                             .arg(error->errorNumber)
                                             .arg(error->line)
                                             .arg(error->message)
                                       : error->message);
            return 1;
        }
        const auto &result = std::get<BatchReply>(reply);
        for (const QString &message : result.messages)
            printError(message); // informational, kept apart from the rows
        for (const DataPacket &packet : result.resultSets) {
            // first spans all batches, so a blank line separates every result set from the one
            // before it, whichever batch it came from.
            if (!first)
                out << '\n';
            first = false;
            out << tools::formatResultSet(packet);
        }
    }
    // No batches at all, as from empty input, still connect and exit 0.
    return 0;
}
