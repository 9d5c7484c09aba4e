#pragma once

#include "CardReader.h"
#include "ReaderFolder.h"

#include <optional>

namespace tvk::client {

// The card reader/writer over a reader folder (ReaderFolder): port n is the folder portN,
// the card in it card.json. tvk-card inserts, ejects and shows those cards.
class FolderCardReader : public CardReader {
public:
    explicit FolderCardReader(ReaderFolder folder);
    const ReaderFolder &folder() const { return m_folder; }

    bool checkic(int port, int &portState, int &cardState) override;
    bool Readcard(QString &holderName, QString &cardNo, QString &classes, QString &areaNo,
                  QString &points, QString &endDates, quint8 &errorCounter) override;
    int writeic(const QString &holderName, const QString &cardNo, const QString &cardCode,
                const QString &cardDate, std::span<const int> dayCodes, int &writtenClasses,
                int &writtenDayCodes, int points, int errorCounter, double formatVersion) override;
    int GetAddrNo() override;

private:
    // The card of the port the last checkic opened; nullopt when no port is open.
    std::optional<CardImageFile> openCard() const;
    static bool isValidImage(const QString &cardNo, const QString &cardDate,
                             std::span<const int> dayCodes);

    ReaderFolder m_folder;
    std::optional<int> m_openPort; // serial port number, 1 for "串口1"
};

} // namespace tvk::client
