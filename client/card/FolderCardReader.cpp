/*
 * Implements the card reader interface on files in a reader folder. checkic turns the chosen combo
 * position into a port number and records it in m_openPort. It then classifies the image in that
 * port's slot. Readcard and writeic act only on the card of the recorded port, through openCard.
 * They therefore do nothing until a checkic has found that port's folder. A damaged image passes
 * the check, but makes the later read or write throw CardReaderError through subscriberCard.
 */
#include "FolderCardReader.h"

#include "CardReaderError.h"
#include "DayCode.h"

#include <algorithm>

namespace tvk::client {

namespace {

// writeic rejects a longer cardNo with CardNumberTooLong before it opens the card, so "123456789"
// (9 characters) fails while "12345678" goes on.
constexpr int LongestCardNumber = 8;
// The counter is handed out as a quint8 by Readcard, so wrong-code increments stop at 255 instead
// of wrapping.
constexpr int HighestErrorCounter = 255;

// Empty text fails, and only ASCII '0'..'9' count, so a sign, a space or a full-width digit makes
// the card number invalid.
bool isDigits(const QString &text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Each date followed by ",", as the card operations list them.
QString endDatesText(const std::vector<int> &dayCodes) {
    // Two codes give "d1,d2," with a trailing comma; an empty list gives an empty string.
    QString text;
    for (int code : dayCodes)
        text += DayCode::toText(code) + QLatin1Char(',');
    return text;
}

// The image of a subscriber card; a damaged one fails the call.
CardImage subscriberCard(const CardImageFile::Reading &reading) {
    if (reading.content == CardImageFile::Content::DamagedCard)
        throw CardReaderError(QStringLiteral("the card's image is damaged: ") + reading.problem);
    return reading.image;
}

// A damaged image counts as a subscriber card so that callers go on to subscriberCard, which
// reports the damage as an exception instead of a quiet false.
bool holdsSubscriberCard(const CardImageFile::Reading &reading) {
    return reading.content == CardImageFile::Content::SubscriberCard ||
           reading.content == CardImageFile::Content::DamagedCard;
}

// What the check sees in the slot. A card image that cannot be opened is a card the reader
// does not recognise: the check reports it, it does not fail.
CardImageFile::Content cardContent(const CardImageFile &card) {
    try {
        return card.read().content;
    } catch (const CardReaderError &) {
        return CardImageFile::Content::OtherType;
    }
}

} // namespace

FolderCardReader::FolderCardReader(ReaderFolder folder)
    : m_folder(std::move(folder)) {}

bool FolderCardReader::checkic(int port, int &portState, int &cardState) {
    // The previous port is forgotten first, so a check that finds no port folder leaves Readcard
    // and writeic with no card to act on.
    m_openPort.reset();
    // port is the combo position, 0 for the first entry, while port folders count from 1.
    const int serialPort = port + 1;
    if (!m_folder.hasPort(serialPort)) {
        portState = PortFailed;
        cardState = CardUnknown;
        return false;
    }
    portState = PortOpened;
    // The port is remembered as soon as its folder exists, even when the slot then turns out empty
    // or of another type.
    m_openPort = serialPort;
    switch (cardContent(m_folder.card(serialPort))) {
    case CardImageFile::Content::NoCard:
        cardState = NoCard;
        return false;
    case CardImageFile::Content::OtherType:
        cardState = WrongCardType;
        return false;
    // Reported ready here; the damage only surfaces when Readcard or writeic reads the image.
    case CardImageFile::Content::DamagedCard:
    case CardImageFile::Content::SubscriberCard:
        break;
    }
    cardState = CardReady;
    return true;
}

bool FolderCardReader::Readcard(QString &holderName, QString &cardNo, QString &classes,
                                QString &areaNo, QString &points, QString &endDates,
                                quint8 &errorCounter) {
    // There is no card when no check found a port, or when the port folder was removed since that
    // check.
    const std::optional<CardImageFile> card = openCard();
    if (!card)
        return false;
    const CardImageFile::Reading reading = card->read();
    // The slot is empty or holds another card type since the check: false, and the out-parameters
    // are left untouched.
    if (!holdsSubscriberCard(reading))
        return false;
    const CardImage image = subscriberCard(reading);
    holderName = image.holderName;
    cardNo = image.cardNo;
    classes = QString::number(image.classes);
    areaNo = QString::number(image.areaNo);
    points = QString::number(image.points);
    endDates = endDatesText(image.dayCodes);
    errorCounter = quint8(image.errorCounter);
    return true;
}

int FolderCardReader::writeic(const QString &holderName, const QString &cardNo,
                              const QString &cardCode, const QString &cardDate,
                              std::span<const int> dayCodes, int &writtenClasses,
                              int &writtenDayCodes, int points, int errorCounter,
                              double formatVersion) {
    // Zeroed first so that every early return reports nothing written.
    writtenClasses = 0;
    writtenDayCodes = 0;
    // This is checked before the card is opened, so a too long number gets its own answer even
    // without a checked port.
    if (cardNo.size() > LongestCardNumber)
        return CardNumberTooLong;
    const std::optional<CardImageFile> card = openCard();
    // A malformed request gives UnknownError without the card being read or written. Malformed
    // means a non-digit card number, an unreadable card date, a wrong count of day codes or a code
    // DayCode cannot hold.
    if (!card || !isValidImage(cardNo, cardDate, dayCodes))
        return UnknownError;
    const CardImageFile::Reading reading = card->read();
    if (!holdsSubscriberCard(reading))
        return WriteFailed; // the card was taken out or swapped since the check
    CardImage image = subscriberCard(reading);
    // Only the raised counter is saved for a wrong code. The write's own result is not examined:
    // the answer is WrongAccessCode either way.
    if (image.accessCode != cardCode) {
        // The card counts every wrong code, as the chip's error counter does.
        image.errorCounter = std::min(image.errorCounter + 1, HighestErrorCounter);
        card->write(image);
        return WrongAccessCode;
    }
    image.cardNo = cardNo;
    image.holderName = holderName;
    image.cardDate = cardDate;
    // isValidImage has already checked the count and each value of these codes.
    image.dayCodes.assign(dayCodes.begin(), dayCodes.end());
    // The class count is derived from the day codes, not taken from the caller.
    image.classes = CardImage::classesAfterCardDate(dayCodes);
    // The area number is the reader's own from reader.ini (0 when unset), not whatever the card
    // held before.
    image.areaNo = m_folder.areaNumber();
    image.points = points;
    // A write with the right code replaces any count raised by earlier wrong codes with the
    // caller's value.
    image.errorCounter = errorCounter;
    image.formatVersion = formatVersion;
    if (!card->write(image))
        return WriteFailed;
    // The out-parameters are filled only after the write succeeded, so a failed write still
    // reports 0 and 0.
    writtenClasses = image.classes;
    writtenDayCodes = int(image.dayCodes.size());
    return Written;
}

int FolderCardReader::GetAddrNo() {
    return m_folder.areaNumber();
}

std::optional<CardImageFile> FolderCardReader::openCard() const {
    // The folder is checked again, because it can be removed between the check and this call.
    if (!m_openPort || !m_folder.hasPort(*m_openPort))
        return std::nullopt;
    return m_folder.card(*m_openPort);
}

bool FolderCardReader::isValidImage(const QString &cardNo, const QString &cardDate,
                                    std::span<const int> dayCodes) {
    // The day code count must equal CardImage::DayCodeCount exactly, and DayCode::fits must accept
    // every code.
    return isDigits(cardNo) && DayCode::fromText(cardDate).has_value() &&
           dayCodes.size() == std::size_t(CardImage::DayCodeCount) &&
           std::all_of(dayCodes.begin(), dayCodes.end(), DayCode::fits);
}

} // namespace tvk::client
