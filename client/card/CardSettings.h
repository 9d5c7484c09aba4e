#pragma once

#include <QString>

namespace tvk::client {

// The card layer's part of the client's settings file (the INI file of AppSettings):
//
// [card]
// ReaderFolder=/var/lib/tvk/cardreader   the reader folder (docs/card.md)
// AccessCode=13579                       the access code written with every card
//
// tvk-client and tvk-card read the same keys, so both find the same reader.
class CardSettings {
public:
    static const QString DefaultAccessCode;

    explicit CardSettings(QString settingsFile);

    // The stored folder; else the user's data folder's tvk/cardreader
    // (~/.local/share/tvk/cardreader).
    QString readerFolder() const;
    // The stored code; else DefaultAccessCode.
    QString accessCode() const;

    static QString defaultReaderFolder();

private:
    QString value(const QString &key, const QString &fallback) const;

    QString m_settingsFile;
};

} // namespace tvk::client
