// tvk-direct: the load generator's viewing charge done directly on a copy of a TVK store
// through the SQLite C API, by concurrent threads with a connection each, with the server's
// durability settings (WAL, synchronous=FULL). Its booking rate is the baseline the
// server's rate is compared with.

#include "CommonOptions.h"
#include "ConcurrentRun.h"
#include "DirectChargeWorker.h"
#include "ResultPrinter.h"
#include "SqliteDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

using namespace tvk;
using namespace tvk::bench;

namespace {

// Writes the message to stderr under the program's prefix, converted to the local 8-bit encoding
// so the terminal can show non-ASCII text.
void printError(const QString &message) {
    std::fprintf(stderr, "tvk-direct: %s\n", message.toLocal8Bit().constData());
}

// Derives the subscriber count from the highest card number, on the basis that every card from
// firstCard up to it is present: with firstCard 1 and a highest card of 5000 it returns 5000, and
// with firstCard 100 it returns 4901. It opens its own connection for this one query, before any
// worker starts.
qint64 discoverSubscribers(const DirectSettings &settings) {
    SqliteDatabase db(settings.storePath);
    SqliteStatement &select = db.statement(QStringLiteral("SELECT max(cardno) FROM userinfo"));
    // max() over an empty table still yields one row, holding NULL, so the null check is what
    // detects a store without subscribers.
    if (!select.step() || select.isNull(0))
        throw std::runtime_error("the store has no subscribers");
    const qint64 highest = select.integer(0);
    select.reset();
    // A highest card below firstCard would give a count of zero or less, so it is refused here.
    if (highest < settings.common.firstCard)
        throw std::runtime_error("the store has no subscribers from --first-card on");
    return highest - settings.common.firstCard + 1;
}

// Returns nullopt after printing the reason when the store file is missing or a common option is
// bad. QCommandLineParser::process handles --help and unknown options itself and ends the process.
std::optional<DirectSettings> parseArguments(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Books viewing charges directly on a copy of a TVK store (the store is "
                       "changed: never point it at a live one)."));
    parser.addHelpOption();
    const QCommandLineOption store(QStringLiteral("store"),
                                   QStringLiteral("The store file (tvk.sqlite) to book in."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption operatorName(
        QStringLiteral("operator"), QStringLiteral("Operator who books charges (default admin)."),
        QStringLiteral("NAME"));
    parser.addOptions({store, operatorName});
    // Passes "threads" where tvk-load passes "sessions"; the remaining options are shared with it.
    const CommonOptionParser common(QStringLiteral("threads"));
    common.addTo(parser);
    parser.process(app);

    DirectSettings settings;
    settings.storePath = parser.value(store);
    // Checked here so that a bad path gets exit code 2, like the other argument errors.
    if (settings.storePath.isEmpty() || !QFileInfo::exists(settings.storePath)) {
        printError(QStringLiteral("--store takes an existing store file"));
        return std::nullopt;
    }
    if (parser.isSet(operatorName))
        settings.operatorName = parser.value(operatorName);
    QString error;
    const auto options = common.read(parser, &error);
    if (!options) {
        printError(error);
        return std::nullopt;
    }
    settings.common = *options;
    return settings;
}

} // namespace

// Exits with 2 for bad arguments, with 1 when the store yields no subscribers or a worker fails to
// start, and with 0 after printing results.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-direct"));
    std::optional<DirectSettings> settings = parseArguments(app);
    if (!settings)
        return 2;
    try {
        // A count of zero makes it come from the store.
        if (settings->common.subscribers == 0)
            settings->common.subscribers = discoverSubscribers(*settings);
    } catch (const std::exception &e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    // Each worker index gets its own DirectChargeWorker built from the same settings, captured by
    // reference from main's local, which outlives the run.
    const RunOutcome outcome =
        ConcurrentRun::run(settings->common.workers, settings->common.limit, [&](int index) {
            return std::make_unique<DirectChargeWorker>(*settings, index);
        });
    // If any worker fails setUp, no results are printed; only the failure count and the first
    // message are shown.
    if (!outcome.setUpErrors.isEmpty()) {
        printError(QStringLiteral("%1 of %2 threads could not start; the first said: %3")
                       .arg(outcome.setUpErrors.size())
                       .arg(settings->common.workers)
                       .arg(outcome.setUpErrors.constFirst()));
        return 1;
    }
    QTextStream out(stdout);
    // Names the linked SQLite library version and the durability settings above the result table.
    out << "SQLite " << sqlite3_libversion() << ", WAL, synchronous=FULL\n";
    ResultPrinter(out).print(QStringLiteral("direct-charge"), settings->common.workers, outcome);
    return 0;
}
