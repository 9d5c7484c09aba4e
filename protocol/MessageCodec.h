#pragma once

// The messages of Messages.h as CBOR maps, one per frame. Every map has a "type" key naming
// the message; requests and replies also carry the request id under "id". docs/protocol.md
// lists the keys of every message.
//
// Decoding checks the type of every key it reads and the presence of the required ones, and
// ignores keys it does not know (so a newer peer may add some). A malformed or unknown
// message comes back as a Failure with a message such as "unknown message type 'x'" or
// "malformed 'open' message: missing key 'provider'".

#include "Messages.h"
#include "Result.h"

#include <QCborMap>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace tvk::protocol {

QCborMap encodeHello(const Hello &hello);
Result<Hello> decodeHello(const QCborMap &message);

QCborMap encodeRequest(const RequestEnvelope &envelope);
Result<RequestEnvelope> decodeRequest(const QCborMap &message);

// An "error" reply with id 0 belongs to no request: the answer to a refused hello or to a
// frame the server could not read. Its "id" key is left out.
QCborMap encodeReply(const ReplyEnvelope &envelope);
Result<ReplyEnvelope> decodeReply(const QCborMap &message);

// The "type" of a message, empty when it has none.
QString messageType(const QCborMap &message);
// The "id" of a message when it has an integer one: lets the server answer a malformed
// request with an error that the client can match.
std::optional<std::int64_t> requestId(const QCborMap &message);

// "insert", "modify", "delete".
QString changeKindName(ChangeKind kind);
std::optional<ChangeKind> changeKindFromName(QStringView name);

} // namespace tvk::protocol
