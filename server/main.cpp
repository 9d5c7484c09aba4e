// tvk-server: creates the store (--init) or serves it until SIGTERM/SIGINT.

#include "Procedures.h"
#include "ServerConfig.h"
#include "ServerLog.h"
#include "SqlSession.h"
#include "SqliteStore.h"
#include "StoreInitializer.h"
#include "TvkServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace tvk;
using namespace tvk::server;

namespace {

// Both ends of a socketpair used to wake the event loop. The signal handler writes to index 1 and
// the loop reads index 0. Both stay -1 until installSignalHandlers succeeds.
int g_signalPipe[2] = {-1, -1};

// Installed for SIGTERM and SIGINT. The byte's value is ignored; only its arrival matters.
void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop through the pipe.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

void installSignalHandlers(QCoreApplication &app) {
    // If the pair cannot be made, no handlers are installed and the default signal actions stay in
    // force.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        // The notifier is disabled at the first byte, so repeated signals cause only one quit.
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        ServerLog::info(QStringLiteral("stop requested"));
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // With SIGPIPE ignored, a write to a socket the peer has closed fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void printError(const QString &message) {
    std::fprintf(stderr, "tvk-server: %s\n", message.toLocal8Bit().constData());
}

tsql::EngineEnvironment::Settings engineSettings(const ServerConfig &config) {
    tsql::EngineEnvironment::Settings settings;
    settings.names.working = config.databaseName;
    // The configured value is the name of an environment variable, and the password is read from
    // that variable. It stays unset when the name is empty.
    if (!config.initialPasswordVariable.isEmpty())
        settings.initialOperatorPassword =
            qEnvironmentVariable(config.initialPasswordVariable.toLocal8Bit().constData());
    settings.protectedPaths = config.storeFiles();
    return settings;
}

// Exit codes: 1 when the data folder cannot be made, 2 when TVK_ADMIN_PASSWORD is empty, 0 after
// the store is created. The password is checked after mkpath, so the folder can exist even though
// nothing else was created.
int initialise(const ServerConfig &config, SqliteStore &store,
               tsql::EngineEnvironment &environment) {
    if (!QDir().mkpath(config.dataDirectory)) {
        printError(QStringLiteral("cannot create the folder %1").arg(config.dataDirectory));
        return 1;
    }
    InitOptions options;
    options.adminName = config.adminName;
    options.adminPassword = qEnvironmentVariable("TVK_ADMIN_PASSWORD");
    options.demo = config.demo;
    options.demoSubscribers = config.demoSubscribers;
    if (options.adminPassword.isEmpty()) {
        printError(QStringLiteral("set the administrator's password in TVK_ADMIN_PASSWORD; "
                                  "nothing was created"));
        return 2;
    }
    StoreInitializer::initialize(store, environment, options);
    ServerLog::info(
        QStringLiteral("created %1 with databases %2 and TVKHistory%3")
            .arg(config.storePath(), config.databaseName,
                 config.demo
                     ? QStringLiteral(" and %1 demo subscribers").arg(config.demoSubscribers)
                     : QString()));
    return 0;
}

int serve(QCoreApplication &app, const ServerConfig &config, SqliteStore &store,
          tsql::EngineEnvironment &environment) {
    store.checkExisting();
    TvkServer server(environment, NetworkOptions{config.maxFrameBytes, config.slowStatementMs});
    QString error;
    if (!server.start(QHostAddress(config.listen), config.port, &error)) {
        printError(QStringLiteral("cannot listen on %1:%2: %3")
                       .arg(config.listen)
                       .arg(config.port)
                       .arg(error));
        return 1;
    }
    installSignalHandlers(app);
    // Blocks until the signal notifier calls quit. The server is stopped only after the loop
    // returns.
    const int result = app.exec();
    server.stop();
    ServerLog::info(QStringLiteral("server stopped"));
    return result;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-server"));
    QString error, help;
    const auto config = ServerConfig::fromArguments(app.arguments(), &error, &help);
    // A null config with an empty error means help was asked for: print it and exit 0. A real
    // argument error exits 2.
    if (!config) {
        if (error.isEmpty()) {
            std::fputs(help.toLocal8Bit().constData(), stdout);
            return 0;
        }
        printError(error);
        return 2;
    }
    try {
        SqliteOptions storeOptions;
        storeOptions.path = config->storePath();
        storeOptions.synchronousFull = config->synchronousFull;
        // The store is declared before the environment, whose connection factory captures it by
        // reference, so the store outlives the environment.
        SqliteStore store(storeOptions);
        tsql::EngineEnvironment environment([&store] { return store.connect(); },
                                            engineSettings(*config), standardProcedures());
        if (config->init)
            return initialise(*config, store, environment);
        return serve(app, *config, store, environment);
    } catch (const tsql::TsqlError &e) {
        printError(e.message());
        return 1;
    }
}
