// The replies of MessageCodec.h.

#include "CborMapReader.h"
#include "MessageCodec.h"
#include "MessageTypes.h"
#include "PacketCodec.h"
#include "ValueCodec.h"

namespace tvk::protocol {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each reply struct has an encodeBody overload that std::visit in encodeReply selects; each one
// writes its own 'type' value, and the id is added afterwards.
QCborMap encodeBody(const OpenReply &open) {
    return QCborMap{{"type"_L1, MessageTypes::OpenReply}, {"packet"_L1, encodePacket(open.packet)}};
}

// The packet is read with the same reader, so a bad field or row inside it fails the whole reply.
OpenReply readOpenReply(CborMapReader &r) {
    return OpenReply{r.nested<DataPacket>("packet"_L1, readPacket)};
}

QCborMap encodeBody(const ExecuteReply &execute) {
    return QCborMap{{"type"_L1, MessageTypes::ExecuteReply},
                    {"rowsAffected"_L1, qint64(execute.rowsAffected)}};
}

ExecuteReply readExecuteReply(CborMapReader &r) {
    return ExecuteReply{r.integer("rowsAffected"_L1)};
}

QCborMap encodeApplyError(const ApplyError &error) {
    // changeIndex refers to the request's changes list; the kind travels as its wire name.
    QCborMap map{{"change"_L1, error.changeIndex},
                 {"kind"_L1, changeKindName(error.kind)},
                 {"message"_L1, error.message},
                 {"number"_L1, error.errorNumber}};
    // 'current' is written only when present, and readApplyError reads it with optionalNested, so
    // an absent key comes back as nullopt.
    if (error.current)
        map.insert("current"_L1, encodePacket(*error.current));
    return map;
}

ApplyError readApplyError(CborMapReader &r) {
    ApplyError error;
    error.changeIndex = r.int32("change"_L1);
    const QString kind = r.text("kind"_L1);
    // As with value kinds, an unknown change kind fails the reader only if nothing failed earlier.
    if (const auto known = changeKindFromName(kind))
        error.kind = *known;
    else if (r.ok())
        r.fail(QStringLiteral("unknown change kind '%1'").arg(kind));
    error.message = r.text("message"_L1);
    error.errorNumber = r.int32Or("number"_L1, 0);
    error.current = r.optionalNested<DataPacket>("current"_L1, readPacket);
    return error;
}

QCborMap encodeBody(const ApplyReply &apply) {
    QCborArray errors;
    for (const ApplyError &error : apply.errors)
        errors.append(encodeApplyError(error));
    return QCborMap{{"type"_L1, MessageTypes::ApplyReply},
                    {"errorCount"_L1, apply.errorCount},
                    {"errors"_L1, errors}};
}

ApplyReply readApplyReply(CborMapReader &r) {
    ApplyReply apply;
    // errorCount comes from its own required key, not from the number of entries in 'errors'.
    apply.errorCount = r.int32("errorCount"_L1);
    apply.errors = r.mapsOr<ApplyError>("errors"_L1, readApplyError);
    return apply;
}

QCborMap encodeBody(const CallReply &call) {
    return QCborMap{{"type"_L1, MessageTypes::CallReply}, {"result"_L1, encodeValue(call.result)}};
}

CallReply readCallReply(CborMapReader &r) {
    return CallReply{r.value("result"_L1)};
}

QCborMap encodeBody(const BatchReply &batch) {
    QCborArray resultSets;
    for (const DataPacket &packet : batch.resultSets)
        resultSets.append(encodePacket(packet));
    return QCborMap{{"type"_L1, MessageTypes::BatchReply},
                    {"resultSets"_L1, resultSets},
                    {"rowsAffected"_L1, qint64(batch.rowsAffected)},
                    {"messages"_L1, QCborArray::fromStringList(batch.messages)}};
}

BatchReply readBatchReply(CborMapReader &r) {
    BatchReply batch;
    batch.resultSets = r.mapsOr<DataPacket>("resultSets"_L1, readPacket);
    // rowsAffected falls back to 0 when absent, unlike the required one of an execute reply.
    batch.rowsAffected = r.integerOr("rowsAffected"_L1, 0);
    batch.messages = r.textsOr("messages"_L1);
    return batch;
}

QCborMap encodeBody(const ErrorReply &error) {
    // Number and line are always written, even when 0; the reader treats both as optional, with 0
    // as the default.
    return QCborMap{{"type"_L1, MessageTypes::Error},
                    {"message"_L1, error.message},
                    {"number"_L1, error.errorNumber},
                    {"line"_L1, error.line}};
}

ErrorReply readErrorReply(CborMapReader &r) {
    ErrorReply error;
    error.message = r.text("message"_L1);
    error.errorNumber = r.int32Or("number"_L1, 0);
    error.line = r.int32Or("line"_L1, 0);
    return error;
}

// Picks the reader for each reply type; any other type gives nullopt.
std::optional<Reply> readReply(QStringView type, CborMapReader &r) {
    if (type == MessageTypes::OpenReply)
        return readOpenReply(r);
    if (type == MessageTypes::ExecuteReply)
        return readExecuteReply(r);
    if (type == MessageTypes::ApplyReply)
        return readApplyReply(r);
    if (type == MessageTypes::CallReply)
        return readCallReply(r);
    if (type == MessageTypes::BatchReply)
        return readBatchReply(r);
    if (type == MessageTypes::Error)
        return readErrorReply(r);
    return std::nullopt;
}

} // namespace

QCborMap encodeReply(const ReplyEnvelope &envelope) {
    QCborMap message =
        std::visit([](const auto &reply) { return encodeBody(reply); }, envelope.reply);
    // An id of 0 leaves the key out, which decodeReply reads back as 0 for an error reply; other
    // reply types need the key.
    if (envelope.id != 0)
        message.insert("id"_L1, qint64(envelope.id));
    return message;
}

Result<ReplyEnvelope> decodeReply(const QCborMap &message) {
    const QString type = messageType(message);
    // A hello, a request or an unknown type is refused before any key is read, with misplaced
    // telling 'unexpected' apart from 'unknown'.
    if (!MessageTypes::isReply(type))
        return Failure{MessageTypes::misplaced(type)};
    CborMapReader r(message);
    ReplyEnvelope envelope;
    // Only an error may belong to no request (a refused hello, an unreadable frame).
    envelope.id = type == MessageTypes::Error ? r.integerOr("id"_L1, 0) : r.integer("id"_L1);
    std::optional<Reply> reply = readReply(type, r);
    // ok() is tested once after every read, so a failure in the id or anywhere in the body, nested
    // packets included, becomes the message's single Failure.
    if (!r.ok())
        return Failure{MessageTypes::malformed(type, r.error())};
    envelope.reply = std::move(*reply);
    return envelope;
}

} // namespace tvk::protocol
