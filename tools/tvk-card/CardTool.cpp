/*
 * Carries out tvk-card's commands on a ReaderFolder. Each command reads or writes one port's
 * CardImageFile and reports either through m_out with 0, or through refuse, which writes to m_err
 * and answers 1. summary turns any slot reading into one line and is shared by show and list.
 * showCard adds every field, but only for a readable subscriber card.
 */
#include "CardTool.h"

#include "CardReaderError.h"
#include "CardReadout.h"
#include "DayCode.h"

namespace tvk::client {

namespace {

// The wrong type of card tvk-card inserts: a card the subscriber reader does not take.
const QString OtherCardType = QStringLiteral("other");

// A negative field width pads on the right so labels line up, and the code is right-aligned in
// five columns. Label "class 1:" with code 42 gives "  class 1:       42  " followed by the code's
// text.
QString dayCodeLine(const QString &label, int code) {
    return QStringLiteral("  %1 %2  %3").arg(label, -11).arg(code, 5).arg(DayCode::toText(code));
}

} // namespace

CardTool::CardTool(ReaderFolder folder, QTextStream &out, QTextStream &err)
    : m_folder(std::move(folder))
    , m_out(out)
    , m_err(err) {}

int CardTool::insertBlank(int port, const QString &accessCode) {
    return insert(port, CardImage::blank(accessCode), QStringLiteral("a blank card"));
}

int CardTool::insertWrongType(int port) {
    return insert(port, CardImage::ofOtherType(OtherCardType),
                  QStringLiteral("a card of another type"));
}

int CardTool::insert(int port, const CardImage &card, const QString &what) {
    // connectPort comes first, so the port's folder exists before its slot is read.
    if (!m_folder.connectPort(port))
        return refuse(QStringLiteral("cannot make the folder %1").arg(m_folder.portFolder(port)));
    const CardImageFile slot = m_folder.card(port);
    // Any slot that holds something is refused, not only a good card: a damaged card or one of
    // another type must be ejected first too.
    if (slot.read().content != CardImageFile::Content::NoCard)
        return refuse(QStringLiteral("port %1 holds a card already; eject it first").arg(port));
    if (!slot.write(card))
        return refuse(QStringLiteral("cannot write %1").arg(slot.path()));
    m_out << QStringLiteral("port %1: %2 inserted\n").arg(port).arg(what);
    return 0;
}

int CardTool::eject(int port) {
    // Only an empty slot is refused, so a damaged card or one of another type can still be
    // ejected.
    if (m_folder.card(port).read().content == CardImageFile::Content::NoCard)
        return refuse(QStringLiteral("port %1 holds no card").arg(port));
    if (!m_folder.card(port).remove())
        return refuse(QStringLiteral("cannot remove %1").arg(m_folder.card(port).path()));
    m_out << QStringLiteral("port %1: card ejected\n").arg(port);
    return 0;
}

int CardTool::show(int port) {
    // Unlike insert, show does not create the port; a missing folder is refused.
    if (!m_folder.hasPort(port))
        return refuse(QStringLiteral("port %1 does not exist (no folder %2)")
                          .arg(port)
                          .arg(m_folder.portFolder(port)));
    const CardImageFile::Reading reading = m_folder.card(port).read();
    m_out << QStringLiteral("port %1: %2\n").arg(port).arg(summary(reading));
    if (reading.content == CardImageFile::Content::SubscriberCard)
        showCard(reading.image);
    return 0;
}

void CardTool::showCard(const CardImage &card) {
    const auto field = [this](const char *label, const QString &value) {
        m_out << QStringLiteral("%1 %2\n").arg(QLatin1String(label), -14).arg(value);
    };
    field("card number:", card.cardNo);
    field("holder name:", card.holderName);
    field("access code:", card.accessCode);
    field("card date:", card.cardDate);
    // The number of classes is shown with, in brackets, the list CardReadout makes from its
    // decimal text.
    field("classes:", QStringLiteral("%1 (%2)")
                          .arg(card.classes)
                          .arg(CardReadout::classList(QString::number(card.classes))));
    field("area number:", QString::number(card.areaNo));
    field("points:", QString::number(card.points));
    field("error counter:", QString::number(card.errorCounter));
    field("format:", QString::number(card.formatVersion, 'f', 3));
    m_out << "day codes:" << (card.dayCodes.empty() ? " none\n" : "\n");
    // The last day code is labelled as the card date and those before it by class, counting from
    // 1. Three codes print class 1, class 2, card date.
    for (std::size_t index = 0; index < card.dayCodes.size(); ++index) {
        const bool isCardDate = index + 1 == card.dayCodes.size();
        const QString label =
            isCardDate ? QStringLiteral("card date:") : QStringLiteral("class %1:").arg(index + 1);
        m_out << dayCodeLine(label, card.dayCodes[index]) << '\n';
    }
}

int CardTool::list() {
    m_out << QStringLiteral("reader folder %1, area number %2\n")
                 .arg(m_folder.path())
                 .arg(m_folder.areaNumber());
    const QList<int> ports = m_folder.ports();
    if (ports.isEmpty())
        m_out << "no ports\n";
    for (int port : ports)
        m_out << QStringLiteral("port %1: %2\n").arg(port).arg(summary(m_folder.card(port).read()));
    return 0;
}

int CardTool::setArea(int areaNumber) {
    if (!m_folder.setAreaNumber(areaNumber))
        return refuse(
            QStringLiteral("cannot write the reader's settings in %1").arg(m_folder.path()));
    m_out << QStringLiteral("area number %1\n").arg(areaNumber);
    return 0;
}

// Each non-subscriber case returns from the switch. A subscriber card falls through and is called
// blank when it has no card number.
QString CardTool::summary(const CardImageFile::Reading &reading) {
    switch (reading.content) {
    case CardImageFile::Content::NoCard:
        return QStringLiteral("no card");
    case CardImageFile::Content::OtherType:
        return QStringLiteral("card of another type (%1)").arg(reading.image.type);
    case CardImageFile::Content::DamagedCard:
        return QStringLiteral("damaged subscriber card: ") + reading.problem;
    case CardImageFile::Content::SubscriberCard:
        break;
    }
    if (reading.image.cardNo.isEmpty())
        return QStringLiteral("blank subscriber card");
    return QStringLiteral("subscriber card %1 %2")
        .arg(reading.image.cardNo, reading.image.holderName);
}

int CardTool::refuse(const QString &message) {
    m_err << "tvk-card: " << message << '\n';
    return 1;
}

} // namespace tvk::client
