#include "CardSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tvk::client {

const QString CardSettings::DefaultAccessCode = QStringLiteral("13579");

CardSettings::CardSettings(QString settingsFile)
    : m_settingsFile(std::move(settingsFile)) {}

QString CardSettings::readerFolder() const {
    return value(QStringLiteral("card/ReaderFolder"), defaultReaderFolder());
}

QString CardSettings::accessCode() const {
    return value(QStringLiteral("card/AccessCode"), DefaultAccessCode);
}

// The application data folder of "tvk", named here rather than taken from the running
// program, so that tvk-client and tvk-card agree on it.
QString CardSettings::defaultReaderFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tvk/cardreader"));
}

QString CardSettings::value(const QString &key, const QString &fallback) const {
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    const QString stored = settings.value(key).toString();
    return stored.isEmpty() ? fallback : stored;
}

} // namespace tvk::client
