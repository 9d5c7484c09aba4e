/*
 * Builds a ServerConfig from the struct's defaults, an optional INI file and the command line,
 * applied in that order, so an option overrides the file and the file overrides the defaults.
 * fromArguments parses the options and reads the file that --config names into a fresh config. It
 * then applies and range-checks each option that is set and finally checks the combined data
 * directory, listen address and working-database name. Every failure returns nullopt with a
 * message in *error, while a help request returns nullopt with an empty *error. storePath and
 * storeFiles derive the store's file names from the data directory.
 */
#include "ServerConfig.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tvk::server {

// The store always sits directly in the data directory, as "data/tvk.sqlite" for a directory named
// data.
QString ServerConfig::storePath() const {
    return QDir(dataDirectory).filePath(QStringLiteral("tvk.sqlite"));
}

// The store plus the -wal, -shm and -journal files that SQLite may create beside it, so four paths
// in all.
QStringList ServerConfig::storeFiles() const {
    const QString path = storePath();
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
            path + QStringLiteral("-journal")};
}

namespace {

bool readConfigFile(const QString &path, ServerConfig &config, QString *error) {
    // Existence is checked first because QSettings treats a missing file as an empty one and
    // reports no error.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("The configuration file %1 does not exist.").arg(path);
        return false;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        *error = QStringLiteral("The configuration file %1 cannot be read.").arg(path);
        return false;
    }
    // Every key falls back to the value config already holds, so a key the file leaves out keeps
    // the struct's default.
    config.dataDirectory = file.value(QStringLiteral("data"), config.dataDirectory).toString();
    config.listen = file.value(QStringLiteral("listen"), config.listen).toString();
    // The port is read as unsigned and narrowed to quint16, with no range check here, unlike the
    // --port option.
    config.port = quint16(file.value(QStringLiteral("port"), config.port).toUInt());
    config.databaseName =
        file.value(QStringLiteral("database-name"), config.databaseName).toString();
    config.initialPasswordVariable =
        file.value(QStringLiteral("initial-password-env"), config.initialPasswordVariable)
            .toString();
    // Every value other than "normal", including an absent key, means full; the --synchronous
    // option, in contrast, refuses anything but full or normal.
    config.synchronousFull =
        file.value(QStringLiteral("synchronous"), QStringLiteral("full")).toString() != u"normal";
    config.maxFrameBytes =
        file.value(QStringLiteral("max-frame-bytes"), config.maxFrameBytes).toUInt();
    config.slowStatementMs = file.value(QStringLiteral("slow-ms"), config.slowStatementMs).toInt();
    return true;
}

} // namespace

std::optional<ServerConfig> ServerConfig::fromArguments(const QStringList &arguments,
                                                        QString *error, QString *helpText) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The TVK application server: owns the working and history databases "
                       "and serves TVK clients."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the store."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Configuration file (INI)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("ADDR"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 211)."),
                                  QStringLiteral("N"));
    const QCommandLineOption databaseName(
        QStringLiteral("database-name"),
        QStringLiteral("Name of the working database (default ruradoziz)."),
        QStringLiteral("NAME"));
    const QCommandLineOption initialPassword(
        QStringLiteral("initial-password-env"),
        QStringLiteral("Environment variable holding a new operator's initial password."),
        QStringLiteral("VAR"));
    const QCommandLineOption synchronous(
        QStringLiteral("synchronous"),
        QStringLiteral("full (default): a commit survives a power loss; normal: a crash."),
        QStringLiteral("MODE"));
    const QCommandLineOption maxFrame(QStringLiteral("max-frame-bytes"),
                                      QStringLiteral("Largest frame accepted or sent."),
                                      QStringLiteral("N"));
    const QCommandLineOption slow(QStringLiteral("slow-ms"),
                                  QStringLiteral("Log requests slower than this (ms)."),
                                  QStringLiteral("N"));
    const QCommandLineOption init(QStringLiteral("init"),
                                  QStringLiteral("Create the store; the administrator's password "
                                                 "comes from TVK_ADMIN_PASSWORD."));
    const QCommandLineOption adminName(QStringLiteral("admin-name"),
                                       QStringLiteral("Administrator's name (default admin)."),
                                       QStringLiteral("NAME"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("With --init: load the demo data set."));
    const QCommandLineOption demoSubscribers(
        QStringLiteral("demo-subscribers"),
        QStringLiteral("With --demo: number of subscribers (default 50)."), QStringLiteral("N"));
    parser.addOptions({data, config, listen, port, databaseName, initialPassword, synchronous,
                       maxFrame, slow, init, adminName, demo, demoSubscribers});
    // The help text is filled before parsing, so the caller has the usage text even after a parse
    // error.
    if (helpText)
        *helpText = parser.helpText();
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // A help request returns nullopt with an empty *error, and that empty message is what
    // separates it from a failure.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = QString();
        return std::nullopt;
    }
    ServerConfig c;
    // The file is read into c before any option is applied, and a missing or unreadable file ends
    // parsing with the file's own message.
    if (parser.isSet(config) && !readConfigFile(parser.value(config), c, error))
        return std::nullopt;
    // The bounds are inclusive and a non-numeric value fails toLongLong; the message names the
    // option's first name, as in "--port takes a number from 1 to 65535."
    const auto number = [&](const QCommandLineOption &option, qint64 lo, qint64 hi, qint64 &out) {
        bool ok = false;
        const qint64 v = parser.value(option).toLongLong(&ok);
        if (!ok || v < lo || v > hi) {
            *error = QStringLiteral("--%1 takes a number from %2 to %3.")
                         .arg(option.names().first())
                         .arg(lo)
                         .arg(hi);
            return false;
        }
        out = v;
        return true;
    };
    // n is scratch space reused by every numeric option and is copied out, narrowed, right after
    // each check.
    qint64 n = 0;
    if (parser.isSet(data))
        c.dataDirectory = parser.value(data);
    if (parser.isSet(listen))
        c.listen = parser.value(listen);
    if (parser.isSet(port)) {
        if (!number(port, 1, 65535, n))
            return std::nullopt;
        c.port = quint16(n);
    }
    if (parser.isSet(databaseName))
        c.databaseName = parser.value(databaseName);
    if (parser.isSet(initialPassword))
        c.initialPasswordVariable = parser.value(initialPassword);
    if (parser.isSet(synchronous)) {
        const QString mode = parser.value(synchronous);
        // The comparison is case-sensitive, so "Full" is refused.
        if (mode != u"full" && mode != u"normal") {
            *error = QStringLiteral("--synchronous takes full or normal.");
            return std::nullopt;
        }
        c.synchronousFull = mode == u"full";
    }
    if (parser.isSet(maxFrame)) {
        // The range runs from 1 KiB to 1 GiB, which fits quint32.
        if (!number(maxFrame, 1024, 1024LL * 1024 * 1024, n))
            return std::nullopt;
        c.maxFrameBytes = quint32(n);
    }
    if (parser.isSet(slow)) {
        // The range runs from 0 to one hour in milliseconds.
        if (!number(slow, 0, 3600000, n))
            return std::nullopt;
        c.slowStatementMs = int(n);
    }
    // init, demo, adminName and demoSubscribers come only from the command line, because
    // readConfigFile reads no keys for them.
    c.init = parser.isSet(init);
    c.demo = parser.isSet(demo);
    if (parser.isSet(adminName))
        c.adminName = parser.value(adminName);
    if (parser.isSet(demoSubscribers)) {
        if (!number(demoSubscribers, 0, 10'000'000, n))
            return std::nullopt;
        c.demoSubscribers = int(n);
    }
    // The data directory is checked only after both sources are applied, so either the file or
    // --data may supply it.
    if (c.dataDirectory.isEmpty()) {
        *error = QStringLiteral("--data DIR is required.");
        return std::nullopt;
    }
    // QHostAddress is null for anything that is not a literal IP address, so a host name such as
    // localhost is refused, whether it came from the file or the command line.
    if (QHostAddress(c.listen).isNull()) {
        *error = QStringLiteral("--listen takes an IP address, not '%1'.").arg(c.listen);
        return std::nullopt;
    }
    // A blank name is refused, and so is TVKHistory in any case, because DatabaseNames::find
    // compares the working name first and would turn every history reference into the working
    // database.
    if (c.databaseName.trimmed().isEmpty() ||
        c.databaseName.compare(u"TVKHistory", Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("The working database needs a name other than TVKHistory.");
        return std::nullopt;
    }
    return c;
}

} // namespace tvk::server
