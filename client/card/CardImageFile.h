#pragma once

#include "CardImage.h"

#include <QString>

namespace tvk::client {

// The card in one reader slot: the file card.json of the port's folder. No file: no card.
class CardImageFile {
public:
    enum class Content {
        NoCard,
        OtherType,      // not our card: another type, or no card image at all
        DamagedCard,    // a subscriber card whose image does not hold what the format says
        SubscriberCard, // a readable subscriber card (image() holds it)
    };

    struct Reading {
        Content content = Content::NoCard;
        CardImage image;
        QString problem; // what is wrong with a damaged card
    };

    explicit CardImageFile(QString path);
    QString path() const { return m_path; }

    // Throws CardReaderError when the file exists but cannot be opened.
    Reading read() const;
    // Replaces the card image; false when it could not be written.
    bool write(const CardImage &image) const;
    // Takes the card out; false when there was none or it could not be removed.
    bool remove() const;

private:
    QString m_path;
};

} // namespace tvk::client
