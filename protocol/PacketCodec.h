#pragma once

// DataPacket as a CBOR map: {"fields": [field, ...], "rows": [[value, ...], ...]}, each
// row as long as the list of fields. docs/protocol.md lists the keys of a field.

#include "CborMapReader.h"
#include "Messages.h"

#include <QCborMap>

namespace tvk::protocol {

QCborMap encodePacket(const DataPacket &packet);
// For CborMapReader::nested and friends.
DataPacket readPacket(CborMapReader &reader);

} // namespace tvk::protocol
