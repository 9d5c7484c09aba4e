/*
 * Writes log lines with a timestamp to standard error. Each line is formatted outside the lock and
 * then written and flushed under one mutex, so lines from concurrent threads do not interleave.
 */
#include "ServerLog.h"

#include "SqlDateTime.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cstdio>

namespace tvk::server {

namespace {
std::atomic<bool> g_enabled{true};
QMutex g_mutex;
} // namespace

void ServerLog::setEnabled(bool enabled) {
    g_enabled = enabled;
}

void ServerLog::write(Level level, const QString &message) {
    if (!g_enabled)
        return;
    // Every level other than Info and Warning prints as "error".
    const char *tag = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
    const QByteArray line =
        QStringLiteral("%1 [%2] %3\n")
            .arg(SqlDateTime::now().toString(), QString::fromLatin1(tag), message)
            .toUtf8();
    QMutexLocker lock(&g_mutex);
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace tvk::server
