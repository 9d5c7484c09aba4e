// The requests of MessageCodec.h.

#include "CborMapReader.h"
#include "MessageCodec.h"
#include "MessageTypes.h"
#include "ValueCodec.h"

namespace tvk::protocol {

using namespace Qt::Literals::StringLiterals;

namespace {

// Parameters travel as [[name, value], ...]: short, and in the order the caller gave.
QCborArray encodeParameters(const std::vector<Parameter> &parameters) {
    QCborArray pairs;
    for (const Parameter &parameter : parameters)
        pairs.append(QCborArray{parameter.name, encodeValue(parameter.value)});
    return pairs;
}

// Anything other than a two-item array whose first item is text is refused. When the value fails
// to decode, its own message is passed on unchanged.
Result<Parameter> decodeParameter(const QCborValue &item) {
    const QCborArray pair = item.toArray();
    if (!item.isArray() || pair.size() != 2 || !pair.at(0).isString())
        return Failure{QStringLiteral("a parameter must be [name, value]")};
    Result<Value> value = decodeValue(pair.at(1));
    if (!value)
        return Failure{value.error()};
    return Parameter{pair.at(0).toString(), std::move(value).value()};
}

// Each entry under "params" goes through decodeParameter; what happens when the key is absent or
// an entry fails is up to CborMapReader::listOr.
std::vector<Parameter> readParameters(CborMapReader &r) {
    return r.listOr<Parameter>("params"_L1, decodeParameter);
}

QCborArray encodeBooleans(const std::vector<bool> &booleans) {
    QCborArray items;
    for (bool b : booleans)
        items.append(b);
    return items;
}

// All five keys are written even when a list is empty, and readChange's per-field checks accept an
// empty list where the kind allows it.
QCborMap encodeChange(const Change &change) {
    return QCborMap{{"kind"_L1, changeKindName(change.kind)},
                    {"fields"_L1, QCborArray::fromStringList(change.fields)},
                    {"values"_L1, encodeValues(change.values)},
                    {"original"_L1, encodeValues(change.original)},
                    {"changed"_L1, encodeBooleans(change.changed)}};
}

// A list that belongs to each field of a change must have one entry per field; whether it
// may be empty depends on the kind of change.
template <typename List>
void checkPerField(CborMapReader &r, const Change &change, QStringView name, const List &list,
                   bool needed) {
    const auto fieldCount = std::size_t(change.fields.size());
    // An empty list that is not required passes whatever the field count, as with a Delete that
    // carries no values.
    if (list.empty() && !needed)
        return;
    // Otherwise the sizes must match exactly: two values for three fields records "has 2 values
    // for 3 fields" on the reader.
    if (list.size() != fieldCount)
        r.fail(QStringLiteral("a change of kind '%1' has %2 %3 for %4 fields")
                   .arg(changeKindName(change.kind))
                   .arg(list.size())
                   .arg(name)
                   .arg(fieldCount));
}

Change readChange(CborMapReader &r) {
    Change change;
    const QString kind = r.text("kind"_L1);
    // The unknown-kind error is recorded only while r.ok(), so an error that r.text already
    // recorded stays the one reported.
    if (const auto known = changeKindFromName(kind))
        change.kind = *known;
    else if (r.ok())
        r.fail(QStringLiteral("unknown change kind '%1'").arg(kind));
    change.fields = r.textsOr("fields"_L1);
    change.values = r.valuesOr("values"_L1);
    change.original = r.valuesOr("original"_L1);
    change.changed = r.booleansOr("changed"_L1);
    // Once any read has failed, the per-field checks are skipped, because the kind and lists may
    // not be what the sender meant.
    if (!r.ok())
        return change;
    // Values are required unless the kind is Delete, originals unless it is Insert, and changed
    // flags are never required; an Insert of two fields needs two values and may send no
    // originals.
    checkPerField(r, change, u"values", change.values, change.kind != ChangeKind::Delete);
    checkPerField(r, change, u"original values", change.original,
                  change.kind != ChangeKind::Insert);
    checkPerField(r, change, u"changed flags", change.changed, false);
    return change;
}

// "sql" is written only when commandText holds a value, and readOpen reads it back with
// optionalText, so an absent command stays absent across the round trip.
QCborMap encodeBody(const OpenRequest &open) {
    QCborMap message{{"type"_L1, MessageTypes::Open},
                     {"provider"_L1, open.provider},
                     {"params"_L1, encodeParameters(open.parameters)},
                     {"maxRows"_L1, qint64(open.maxRows)}};
    if (open.commandText)
        message.insert("sql"_L1, *open.commandText);
    return message;
}

OpenRequest readOpen(CborMapReader &r) {
    OpenRequest open;
    open.provider = r.text("provider"_L1);
    open.parameters = readParameters(r);
    open.commandText = r.optionalText("sql"_L1);
    // When "maxRows" is absent it defaults to -1, and encodeBody always writes it as a 64-bit
    // integer.
    open.maxRows = r.integerOr("maxRows"_L1, -1);
    return open;
}

QCborMap encodeBody(const ExecuteRequest &execute) {
    return QCborMap{{"type"_L1, MessageTypes::Execute},
                    {"provider"_L1, execute.provider},
                    {"sql"_L1, execute.commandText},
                    {"params"_L1, encodeParameters(execute.parameters)}};
}

ExecuteRequest readExecute(CborMapReader &r) {
    ExecuteRequest execute;
    execute.provider = r.text("provider"_L1);
    execute.commandText = r.text("sql"_L1);
    execute.parameters = readParameters(r);
    return execute;
}

QCborMap encodeBody(const ApplyRequest &apply) {
    QCborArray changes;
    for (const Change &change : apply.changes)
        changes.append(encodeChange(change));
    return QCborMap{{"type"_L1, MessageTypes::Apply},
                    {"provider"_L1, apply.provider},
                    {"maxErrors"_L1, apply.maxErrors},
                    {"changes"_L1, changes}};
}

ApplyRequest readApply(CborMapReader &r) {
    ApplyRequest apply;
    apply.provider = r.text("provider"_L1);
    // When "maxErrors" is absent it reads as 0.
    apply.maxErrors = r.int32Or("maxErrors"_L1, 0);
    // Each map in "changes" is read with readChange, on the same reader, so a failure in any
    // change marks the whole request malformed.
    apply.changes = r.mapsOr<Change>("changes"_L1, readChange);
    return apply;
}

QCborMap encodeBody(const CallRequest &call) {
    return QCborMap{{"type"_L1, MessageTypes::Call},
                    {"method"_L1, call.method},
                    {"args"_L1, encodeValues(call.arguments)}};
}

CallRequest readCall(CborMapReader &r) {
    CallRequest call;
    call.method = r.text("method"_L1);
    call.arguments = r.valuesOr("args"_L1);
    return call;
}

QCborMap encodeBody(const BatchRequest &batch) {
    return QCborMap{{"type"_L1, MessageTypes::Batch}, {"sql"_L1, batch.commandText}};
}

BatchRequest readBatch(CborMapReader &r) {
    BatchRequest batch;
    batch.commandText = r.text("sql"_L1);
    return batch;
}

// The type has already passed MessageTypes::isRequest, and nullopt comes back only for a type that
// none of the five readers handles.
std::optional<Request> readRequest(QStringView type, CborMapReader &r) {
    if (type == MessageTypes::Open)
        return readOpen(r);
    if (type == MessageTypes::Execute)
        return readExecute(r);
    if (type == MessageTypes::Apply)
        return readApply(r);
    if (type == MessageTypes::Call)
        return readCall(r);
    if (type == MessageTypes::Batch)
        return readBatch(r);
    return std::nullopt;
}

} // namespace

// The variant's own encodeBody overload writes the "type" key, and the id is added afterwards as a
// 64-bit integer.
QCborMap encodeRequest(const RequestEnvelope &envelope) {
    QCborMap message =
        std::visit([](const auto &request) { return encodeBody(request); }, envelope.request);
    message.insert("id"_L1, qint64(envelope.id));
    return message;
}

Result<RequestEnvelope> decodeRequest(const QCborMap &message) {
    const QString type = messageType(message);
    // A type that is not a request is refused before any field is read.
    if (!MessageTypes::isRequest(type))
        return Failure{MessageTypes::misplaced(type)};
    CborMapReader r(message);
    RequestEnvelope envelope;
    envelope.id = r.integer("id"_L1);
    std::optional<Request> request = readRequest(type, r);
    // Any read error, whether from the id or the body, becomes one malformed message that names
    // the type.
    if (!r.ok())
        return Failure{MessageTypes::malformed(type, r.error())};
    // The dereference assumes readRequest returned a request for every type that isRequest
    // accepts.
    envelope.request = std::move(*request);
    return envelope;
}

} // namespace tvk::protocol
