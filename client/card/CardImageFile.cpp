#include "CardImageFile.h"

#include "CardReaderError.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace tvk::client {

CardImageFile::CardImageFile(QString path)
    : m_path(std::move(path)) {}

CardImageFile::Reading CardImageFile::read() const {
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw CardReaderError(
            QStringLiteral("cannot read the card image %1: %2").arg(m_path, file.errorString()));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A file the reader cannot make sense of is a card it does not know.
    const QJsonValue type = document.object().value(QStringLiteral("type"));
    if (!document.isObject() || type.toString() != CardImage::SubscriberCardType)
        return {Content::OtherType, CardImage::ofOtherType(type.toString()), {}};
    Reading reading;
    if (auto image = CardImage::fromJson(document.object(), &reading.problem)) {
        reading.content = Content::SubscriberCard;
        reading.image = std::move(*image);
    } else {
        reading.content = Content::DamagedCard;
    }
    return reading;
}

bool CardImageFile::write(const CardImage &image) const {
    // Written aside and renamed over the old image, so a card is never left half written.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(image.toJson()).toJson(QJsonDocument::Indented));
    return file.commit();
}

bool CardImageFile::remove() const {
    return QFile::remove(m_path);
}

} // namespace tvk::client
