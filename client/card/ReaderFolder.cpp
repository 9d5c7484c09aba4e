/*
 * Maps a reader folder onto paths: a portN subfolder per port with its card.json, and reader.ini
 * at the root holding [reader] AreaNo. The only state is the root path, and every method rebuilds
 * its paths on each call. Folders or settings changed on disk between calls are therefore seen on
 * the next call.
 */
#include "ReaderFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace tvk::client {

namespace {

const QString PortPrefix = QStringLiteral("port");
const QString AreaNumberKey = QStringLiteral("reader/AreaNo");

} // namespace

ReaderFolder::ReaderFolder(QString path)
    : m_path(std::move(path)) {}

QString ReaderFolder::portFolder(int port) const {
    return QDir(m_path).filePath(PortPrefix + QString::number(port));
}

bool ReaderFolder::hasPort(int port) const {
    // Port 0 and below never exist, even when a "port0" folder does.
    return port >= 1 && QFileInfo(portFolder(port)).isDir();
}

bool ReaderFolder::connectPort(int port) const {
    // mkpath also creates a missing root folder, and it returns true when the port folder already
    // exists.
    return port >= 1 && QDir().mkpath(portFolder(port));
}

QList<int> ReaderFolder::ports() const {
    QList<int> found;
    const QStringList names =
        QDir(m_path).entryList({PortPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool isNumber = false;
        const int port = name.mid(PortPrefix.size()).toInt(&isNumber);
        // The round trip rejects names that parse but are not canonical: "port01" reads as 1, but
        // "port1" differs from it, so it is skipped.
        if (isNumber && port >= 1 && name == PortPrefix + QString::number(port))
            found << port;
    }
    std::sort(found.begin(), found.end());
    return found;
}

CardImageFile ReaderFolder::card(int port) const {
    return CardImageFile(QDir(portFolder(port)).filePath(QStringLiteral("card.json")));
}

int ReaderFolder::areaNumber() const {
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    // A missing or non-numeric value gives 0.
    return settings.value(AreaNumberKey, 0).toInt();
}

bool ReaderFolder::setAreaNumber(int areaNumber) const {
    // The root is made first so that reader.ini has a folder to be written into.
    if (!QDir().mkpath(m_path))
        return false;
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(AreaNumberKey, areaNumber);
    // sync writes the file now, so status reports the outcome of this very write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString ReaderFolder::settingsFile() const {
    return QDir(m_path).filePath(QStringLiteral("reader.ini"));
}

} // namespace tvk::client
