#pragma once

#include "Messages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QString>
#include <cstdint>
#include <optional>

namespace tvk::protocol {

// Cuts a stream of bytes into frames (see Frame.h), whatever the chunks the socket delivers:
//
//     reader.feed(socket.readAll());
//     while (std::optional<QCborMap> message = reader.takeFrame())
//         handle(*message);
//     if (reader.hasError())
//         dropConnection(reader.errorString());
//
// A frame is refused when its length exceeds the maximum (decided from the 4 header bytes,
// before any of the body is kept), when its body is not valid CBOR, when the CBOR item is not
// a map, or when bytes follow the item inside the frame. After an error the stream cannot be
// trusted any more: the reader stays failed, drops its buffer and ignores further bytes.
class FrameReader {
public:
    explicit FrameReader(std::uint32_t maxFrameBytes = DefaultMaxFrameBytes);

    void feed(QByteArrayView bytes);
    // The next whole frame, or nullopt when more bytes are needed or the reader has failed.
    std::optional<QCborMap> takeFrame();

    bool hasError() const { return !m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }
    // Bytes received but not yet taken as frames.
    qsizetype bufferedBytes() const { return m_buffer.size() - m_readPos; }

private:
    // Length of the body of the frame at the read position, once its header is complete.
    std::optional<std::uint32_t> pendingBodyLength() const;
    void checkPendingHeader();
    std::optional<QCborMap> decodeBody(QByteArrayView body);
    void fail(QString message);

    std::uint32_t m_maxFrameBytes;
    QByteArray m_buffer;
    qsizetype m_readPos = 0;
    QString m_error;
};

} // namespace tvk::protocol
