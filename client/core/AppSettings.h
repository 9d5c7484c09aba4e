#pragma once

#include <QString>
#include <optional>

namespace tvk::client {

// The workstation's own settings: where the application server runs and the default backup
// folder. One INI file, looked for in this order: the file TVK_CONFIG names; the machine-wide
// file (/etc/xdg/tvk/tvk.ini) when this user may write it; the user's own
// (~/.config/tvk/tvk.ini). A site that keeps one address for every user of a machine
// installs the machine-wide file as root; everybody else gets a file of their own.
//
// [TVKServerIP]
// AIpAddr=192.168.1.10   the server's address; missing on a first run
// Port=211               the server's port
// [direction]
// position=/srv/backup   the default backup folder
class AppSettings {
public:
    static constexpr quint16 DefaultPort = 211;

    // The file chosen by the rules above.
    AppSettings();
    explicit AppSettings(QString filePath);

    QString filePath() const { return m_filePath; }
    // The file names TVK_CONFIG, the machine-wide file or the user's: see the class comment.
    static QString defaultFilePath();

    // False when the file can neither be read nor created: the connection then keeps its
    // built-in address and nothing can be stored.
    bool isAccessible() const;

    // nullopt when no address was ever stored; an empty stored address is a value.
    std::optional<QString> serverAddress() const;
    // False when the file could not be written.
    bool setServerAddress(const QString &address);

    // DefaultPort when the file names none or an unusable one.
    quint16 serverPort() const;
    bool setServerPort(quint16 port);

    QString backupFolder() const;
    bool setBackupFolder(const QString &folder);

private:
    std::optional<QString> read(const QString &key) const;
    bool write(const QString &key, const QString &value);

    QString m_filePath;
};

} // namespace tvk::client
