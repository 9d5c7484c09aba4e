/*
 * Serializes a message map to CBOR and puts its byte length in front as four big-endian bytes, the
 * form FrameReader parses back.
 */
#include "Frame.h"

#include <QCborValue>
#include <QtEndian>
#include <limits>

namespace tvk::protocol {

QByteArray encodeFrame(const QCborMap &message) {
    const QByteArray body = QCborValue(message).toCbor();
    Q_ASSERT(quint64(body.size()) <= std::numeric_limits<quint32>::max());
    QByteArray frame(FrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

} // namespace tvk::protocol
