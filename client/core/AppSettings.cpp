/*
 * Reads and writes the workstation's INI settings through QSettings, opening the file anew for
 * each key. defaultFilePath chooses the file once, at construction; read and write each check the
 * file's access before QSettings touches it, so an unreadable file gives no value and an
 * unwritable one makes a setter return false. The port is validated on reading, and any bad value
 * falls back to DefaultPort.
 */
#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tvk::client {

namespace {

const QString ServerAddressKey = QStringLiteral("TVKServerIP/AIpAddr");
const QString ServerPortKey = QStringLiteral("TVKServerIP/Port");
const QString BackupFolderKey = QStringLiteral("direction/position");
const QString FileInFolder = QStringLiteral("/tvk/tvk.ini");

// True when the file exists and may be written, or when it can be created: the nearest
// existing path above it is a folder that may be written, so the missing folders and the
// file can be made.
bool canWrite(const QString &filePath) {
    const QFileInfo file(filePath);
    if (file.exists())
        return file.isFile() && file.isWritable();
    QFileInfo existing(file.absolutePath());
    // Climbs parent by parent until a path exists; when absolutePath no longer changes the root
    // was reached with nothing existing. Example: for ~/.config/tvk/tvk.ini with only the home
    // folder present, the loop stops at the home folder, and its writability decides.
    while (!existing.exists()) {
        const QString parent = existing.absolutePath();
        if (parent == existing.absoluteFilePath())
            return false;
        existing = QFileInfo(parent);
    }
    return existing.isDir() && existing.isWritable();
}

// The first of the configuration folders that is not the user's own: /etc/xdg unless
// XDG_CONFIG_DIRS says otherwise.
QString machineWideFilePath() {
    // The user's own folder is skipped because defaultFilePath falls back to it last; an empty
    // result means no other configuration folder is listed.
    const QString userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (folder != userFolder)
            return folder + FileInFolder;
    }
    return {};
}

} // namespace

AppSettings::AppSettings()
    : AppSettings(defaultFilePath()) {}

AppSettings::AppSettings(QString filePath)
    : m_filePath(std::move(filePath)) {}

QString AppSettings::defaultFilePath() {
    // A TVK_CONFIG path is used even when it can be neither read nor created; isAccessible then
    // reports that.
    const QString named = qEnvironmentVariable("TVK_CONFIG");
    if (!named.isEmpty())
        return named;
    const QString machineWide = machineWideFilePath();
    if (!machineWide.isEmpty() && canWrite(machineWide))
        return machineWide;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + FileInFolder;
}

bool AppSettings::isAccessible() const {
    const QFileInfo file(m_filePath);
    // An existing file must be a readable file; a missing one still counts when it could be
    // created, as on a first run.
    return file.exists() ? file.isFile() && file.isReadable() : canWrite(m_filePath);
}

std::optional<QString> AppSettings::serverAddress() const {
    return read(ServerAddressKey);
}

bool AppSettings::setServerAddress(const QString &address) {
    return write(ServerAddressKey, address);
}

quint16 AppSettings::serverPort() const {
    bool isNumber = false;
    const uint port = read(ServerPortKey).value_or(QString()).toUInt(&isNumber);
    // toUInt fails on a missing key, on text and on negative numbers, and 0 or anything above
    // 65535 is no port. Example: Port=70000 reads as 211.
    return isNumber && port > 0 && port <= 65535 ? quint16(port) : DefaultPort;
}

bool AppSettings::setServerPort(quint16 port) {
    return write(ServerPortKey, QString::number(port));
}

QString AppSettings::backupFolder() const {
    return read(BackupFolderKey).value_or(QString());
}

bool AppSettings::setBackupFolder(const QString &folder) {
    return write(BackupFolderKey, folder);
}

std::optional<QString> AppSettings::read(const QString &key) const {
    // A missing or unreadable file gives nullopt for every key, so callers can tell a value that
    // was never stored from a stored empty one.
    if (!QFileInfo(m_filePath).isReadable())
        return std::nullopt;
    const QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(key))
        return std::nullopt;
    return settings.value(key).toString();
}

bool AppSettings::write(const QString &key, const QString &value) {
    // The folders canWrite judged creatable are made before QSettings opens the file, so the first
    // store on a new machine finds its path.
    if (!canWrite(m_filePath) || !QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(key, value);
    // sync writes at once, so status reports the outcome of this write before the object is
    // destroyed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tvk::client
