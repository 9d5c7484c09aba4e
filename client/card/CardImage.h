#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace tvk::client {

// What an IC card in a reader slot carries, as the card image file card.json holds it
// (docs/card.md). A blank card carries a type and an access code and nothing else.
struct CardImage {
    // The type of a subscriber card; a card of any other type is refused by the reader.
    static const QString SubscriberCardType;
    static constexpr int ClassCount = 16;
    // Sixteen class end dates and the card date.
    static constexpr int DayCodeCount = ClassCount + 1;

    QString type = SubscriberCardType;
    QString cardNo;
    QString holderName;
    QString accessCode;
    QString cardDate; // "yyyymmdd"
    std::vector<int> dayCodes;
    int classes = 0; // bit n-1: class n is paid beyond the card date
    int areaNo = 0;
    int points = 0;
    int errorCounter = 0; // wrong access codes presented since the last write
    double formatVersion = 1.0;

    static CardImage blank(const QString &accessCode);
    static CardImage ofOtherType(const QString &type);
    bool isSubscriberCard() const { return type == SubscriberCardType; }

    QJsonObject toJson() const;
    // A subscriber card's image; nullopt (with the reason in problem) when an entry is
    // missing or not what the format says.
    static std::optional<CardImage> fromJson(const QJsonObject &json, QString *problem);

    // The classes mask of day codes 0..15 against the card date (entry 16): the bits of the
    // classes whose end dates lie after it.
    static int classesAfterCardDate(std::span<const int> dayCodes);

    bool operator==(const CardImage &) const = default;
};

} // namespace tvk::client
