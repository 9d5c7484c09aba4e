#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace tvk::server {

// How tvk-server is run: from a configuration file (INI, --config) and the command line,
// which wins. Secrets never sit on the command line: the administrator's password comes from
// TVK_ADMIN_PASSWORD, a new operator's initial password from the variable that
// initial-password-env names.
struct ServerConfig {
    QString dataDirectory;
    QString listen = QStringLiteral("127.0.0.1");
    quint16 port = 211;
    QString databaseName = QStringLiteral("ruradoziz");
    QString initialPasswordVariable; // name of the environment variable, empty when none
    bool synchronousFull = true;
    quint32 maxFrameBytes = 64u * 1024u * 1024u;
    int slowStatementMs = 500;

    bool init = false;
    bool demo = false;
    int demoSubscribers = 50;
    QString adminName = QStringLiteral("admin");

    QString storePath() const;      // DIR/tvk.sqlite
    QStringList storeFiles() const; // the store and its WAL and shared-memory files

    // Reads the command line (and the file --config names); nullopt with a message on error.
    static std::optional<ServerConfig> fromArguments(const QStringList &arguments, QString *error,
                                                     QString *helpText);
};

} // namespace tvk::server
