/*
 * Buffers incoming bytes and hands out whole frames from a read position that moves past each
 * frame taken. feed() compacts and appends, then checks the next header at once, so an oversized
 * length fails before its body arrives. takeFrame() decodes one body and then checks the header
 * that follows it. Every failure goes through fail(), which keeps the message and empties the
 * buffer, and both entry points then return early.
 */
#include "FrameReader.h"

#include "Frame.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

namespace tvk::protocol {

FrameReader::FrameReader(std::uint32_t maxFrameBytes)
    : m_maxFrameBytes(maxFrameBytes) {}

void FrameReader::feed(QByteArrayView bytes) {
    if (hasError())
        return;
    // Drop what has been taken already before the buffer grows again.
    if (m_readPos > 0) {
        // Compacting only here keeps a run of takeFrame() calls from moving memory; after two
        // frames with 10-byte bodies, m_readPos is 28 and those 28 bytes go.
        m_buffer.remove(0, m_readPos);
        m_readPos = 0;
    }
    m_buffer.append(bytes.data(), bytes.size());
    checkPendingHeader();
}

std::optional<QCborMap> FrameReader::takeFrame() {
    if (hasError())
        return std::nullopt;
    const std::optional<std::uint32_t> bodyLength = pendingBodyLength();
    // With a header saying 10 and 12 bytes buffered, 12 - 4 = 8 < 10, so it waits for two more
    // bytes.
    if (!bodyLength || bufferedBytes() - FrameHeaderBytes < qsizetype(*bodyLength))
        return std::nullopt;
    const QByteArrayView body(m_buffer.constData() + m_readPos + FrameHeaderBytes,
                              qsizetype(*bodyLength));
    std::optional<QCborMap> message = decodeBody(body);
    // decodeBody has already failed the reader and cleared the buffer, so the position is not
    // advanced.
    if (!message)
        return std::nullopt;
    m_readPos += FrameHeaderBytes + qsizetype(*bodyLength);
    checkPendingHeader();
    return message;
}

std::optional<std::uint32_t> FrameReader::pendingBodyLength() const {
    if (bufferedBytes() < FrameHeaderBytes)
        return std::nullopt;
    return qFromBigEndian<quint32>(m_buffer.constData() + m_readPos);
}

void FrameReader::checkPendingHeader() {
    const std::optional<std::uint32_t> bodyLength = pendingBodyLength();
    // A length equal to the limit passes; only larger lengths fail.
    if (bodyLength && *bodyLength > m_maxFrameBytes)
        fail(QStringLiteral("a frame of %1 bytes exceeds the limit of %2 bytes")
                 .arg(*bodyLength)
                 .arg(m_maxFrameBytes));
}

std::optional<QCborMap> FrameReader::decodeBody(QByteArrayView body) {
    if (body.isEmpty()) {
        fail(QStringLiteral("an empty frame"));
        return std::nullopt;
    }
    QCborStreamReader reader(body.data(), body.size());
    const QCborValue item = QCborValue::fromCbor(reader);
    // On a parse error the item must not be looked at: Qt may leave it half built.
    if (reader.lastError() != QCborError::NoError) {
        fail(QStringLiteral("malformed CBOR in a frame: %1").arg(reader.lastError().toString()));
        return std::nullopt;
    }
    if (reader.currentOffset() != body.size()) {
        fail(QStringLiteral("%1 bytes follow the CBOR item inside a frame")
                 .arg(body.size() - reader.currentOffset()));
        return std::nullopt;
    }
    if (!item.isMap()) {
        fail(QStringLiteral("a frame holds a CBOR item that is not a map"));
        return std::nullopt;
    }
    return item.toMap();
}

void FrameReader::fail(QString message) {
    m_error = std::move(message);
    m_buffer.clear();
    m_readPos = 0;
}

} // namespace tvk::protocol
