/*
 * Converts a card image to and from the JSON object stored in the card image file, and derives a
 * classes mask from day codes. fromJson reads every entry through one EntryReader, which records
 * only the first problem and lets later reads go on with fallback values. Only after all entries
 * are read does fromJson check the reader and return nullopt. blank and ofOtherType start from a
 * default image and change one field.
 */
#include "CardImage.h"

#include "DayCode.h"

#include <QJsonArray>
#include <limits>

namespace tvk::client {

const QString CardImage::SubscriberCardType = QStringLiteral("tvk-subscriber");

namespace {

const QString TypeKey = QStringLiteral("type");
const QString CardNoKey = QStringLiteral("cardNo");
const QString HolderNameKey = QStringLiteral("holderName");
const QString AccessCodeKey = QStringLiteral("accessCode");
const QString CardDateKey = QStringLiteral("cardDate");
const QString DayCodesKey = QStringLiteral("dayCodes");
const QString ClassesKey = QStringLiteral("classes");
const QString AreaNoKey = QStringLiteral("areaNo");
const QString PointsKey = QStringLiteral("points");
const QString ErrorCounterKey = QStringLiteral("errorCounter");
const QString FormatVersionKey = QStringLiteral("formatVersion");

// Reads the entries of one object, noting the first that is missing or of the wrong kind.
class EntryReader {
public:
    explicit EntryReader(const QJsonObject &json)
        : m_json(json) {}

    QString text(const QString &key) {
        const QJsonValue value = m_json.value(key);
        if (!value.isString())
            fail(key, "text");
        return value.toString();
    }

    int integer(const QString &key, int lowest, int highest) {
        const QJsonValue value = m_json.value(key);
        const double number = value.toDouble(-1.0);
        if (!value.isDouble() || number != double(int(number)) || number < lowest ||
            number > highest)
            fail(key, "an integer in range");
        return int(number);
    }

    double real(const QString &key) {
        const QJsonValue value = m_json.value(key);
        if (!value.isDouble())
            fail(key, "a number");
        return value.toDouble();
    }

    // Empty (a blank card) or seventeen day codes.
    std::vector<int> dayCodes(const QString &key) {
        const QJsonValue value = m_json.value(key);
        std::vector<int> codes;
        if (!value.isArray()) {
            fail(key, "a list");
            return codes;
        }
        for (const QJsonValue &entry : value.toArray()) {
            const double number = entry.toDouble(-1.0);
            if (!entry.isDouble() || number != double(int(number)) || !DayCode::fits(int(number)))
                fail(key, "day codes 0..65535");
            codes.push_back(int(number));
        }
        // Only sizes 0 and 17 pass; a list of sixteen codes fails here.
        if (!codes.empty() && codes.size() != std::size_t(CardImage::DayCodeCount))
            fail(key, "seventeen day codes");
        return codes;
    }

    bool ok() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

private:
    // Only the first failure is kept, so the problem names the earliest bad entry in fromJson's
    // read order.
    void fail(const QString &key, const char *expected) {
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected));
    }

    // This holds a reference, so the reader must not outlive the object; fromJson keeps both on
    // its stack.
    const QJsonObject &m_json;
    QString m_problem;
};

} // namespace

CardImage CardImage::blank(const QString &accessCode) {
    CardImage image;
    image.accessCode = accessCode;
    return image;
}

CardImage CardImage::ofOtherType(const QString &type) {
    CardImage image;
    image.type = type;
    return image;
}

QJsonObject CardImage::toJson() const {
    QJsonArray codes;
    for (int code : dayCodes)
        codes.append(code);
    return QJsonObject{
        {TypeKey, type},
        {CardNoKey, cardNo},
        {HolderNameKey, holderName},
        {AccessCodeKey, accessCode},
        {CardDateKey, cardDate},
        {DayCodesKey, codes},
        {ClassesKey, classes},
        {AreaNoKey, areaNo},
        {PointsKey, points},
        {ErrorCounterKey, errorCounter},
        {FormatVersionKey, formatVersion},
    };
}

std::optional<CardImage> CardImage::fromJson(const QJsonObject &json, QString *problem) {
    EntryReader read(json);
    CardImage image;
    image.type = read.text(TypeKey);
    image.cardNo = read.text(CardNoKey);
    image.holderName = read.text(HolderNameKey);
    image.accessCode = read.text(AccessCodeKey);
    image.cardDate = read.text(CardDateKey);
    image.dayCodes = read.dayCodes(DayCodesKey);
    // With ClassCount 16 the highest value is 65535, one bit per class.
    image.classes = read.integer(ClassesKey, 0, (1 << ClassCount) - 1);
    image.areaNo = read.integer(AreaNoKey, 0, std::numeric_limits<int>::max());
    image.points = read.integer(PointsKey, 0, std::numeric_limits<int>::max());
    image.errorCounter = read.integer(ErrorCounterKey, 0, 255);
    image.formatVersion = read.real(FormatVersionKey);
    if (!read.ok()) {
        if (problem)
            *problem = read.problem();
        return std::nullopt;
    }
    return image;
}

// Entry 16 is the card date, and a span of any other length gives 0. For example, with entry 0 at
// 10, entry 1 at 5 and a card date of 7, only bit 0 is set. An end date equal to the card date
// sets no bit.
int CardImage::classesAfterCardDate(std::span<const int> dayCodes) {
    if (dayCodes.size() != std::size_t(DayCodeCount))
        return 0;
    const int cardDate = dayCodes[ClassCount];
    int mask = 0;
    for (int index = 0; index < ClassCount; ++index) {
        if (dayCodes[index] > cardDate)
            mask |= 1 << index;
    }
    return mask;
}

} // namespace tvk::client
