#pragma once

#include <QString>

namespace tvk::server {

// The server's log on standard error: one line per event with the time, the level and the
// text. Passwords never reach it: statements are logged through the printer's redaction.
class ServerLog {
public:
    enum class Level { Info, Warning, Error };
    static void info(const QString &message) { write(Level::Info, message); }
    static void warning(const QString &message) { write(Level::Warning, message); }
    static void error(const QString &message) { write(Level::Error, message); }
    static void write(Level level, const QString &message);
    // Tests silence the log.
    static void setEnabled(bool enabled);
};

} // namespace tvk::server
