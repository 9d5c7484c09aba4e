#pragma once

// A frame is a 4-byte big-endian unsigned length followed by exactly that many bytes of one
// CBOR item, always a map. FrameReader takes frames apart again.

#include <QByteArray>
#include <QCborMap>

namespace tvk::protocol {

inline constexpr int FrameHeaderBytes = 4;

// The map as one frame, ready to be written to the socket.
QByteArray encodeFrame(const QCborMap &message);

} // namespace tvk::protocol
