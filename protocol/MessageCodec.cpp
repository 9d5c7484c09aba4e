/*
 * Encodes and decodes the hello and supplies helpers that the request and reply codecs share: a
 * message's type and integer id, and the wire names of change kinds. Decoding reads each key
 * through a CborMapReader and turns its error into one Failure.
 */
#include "MessageCodec.h"

#include "CborMapReader.h"
#include "MessageTypes.h"

namespace tvk::protocol {

using namespace Qt::Literals::StringLiterals;

QCborMap encodeHello(const Hello &hello) {
    QCborMap message{{"type"_L1, MessageTypes::Hello},
                     {"server"_L1, hello.serverName},
                     {"guid"_L1, hello.serverGuid},
                     {"version"_L1, hello.protocolVersion},
                     {"software"_L1, hello.software}};
    // An empty database name is left out, and decodeHello reads an absent one back as empty, so
    // the value round-trips.
    if (!hello.databaseName.isEmpty())
        message.insert("database"_L1, hello.databaseName);
    return message;
}

Result<Hello> decodeHello(const QCborMap &message) {
    const QString type = messageType(message);
    if (type != MessageTypes::Hello)
        return Failure{QStringLiteral("expected a 'hello' message, got '%1'").arg(type)};
    CborMapReader r(message);
    Hello hello;
    hello.serverName = r.text("server"_L1);
    hello.serverGuid = r.text("guid"_L1);
    hello.protocolVersion = r.int32("version"_L1);
    hello.software = r.optionalText("software"_L1).value_or(QString());
    hello.databaseName = r.optionalText("database"_L1).value_or(QString());
    if (!r.ok())
        return Failure{MessageTypes::malformed(type, r.error())};
    return hello;
}

QString messageType(const QCborMap &message) {
    return message.value("type"_L1).toString();
}

std::optional<std::int64_t> requestId(const QCborMap &message) {
    const QCborValue id = message.value("id"_L1);
    // A missing id, or one that is not an integer such as 1.5 or "7", gives nullopt rather than 0.
    if (!id.isInteger())
        return std::nullopt;
    return id.toInteger();
}

QString changeKindName(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Insert:
        return QStringLiteral("insert");
    case ChangeKind::Modify:
        return QStringLiteral("modify");
    case ChangeKind::Delete:
        return QStringLiteral("delete");
    }
    Q_UNREACHABLE();
}

std::optional<ChangeKind> changeKindFromName(QStringView name) {
    // Matching goes through changeKindName, so the two functions stay in step; it is
    // case-sensitive, so "Insert" gives nullopt.
    for (ChangeKind kind : {ChangeKind::Insert, ChangeKind::Modify, ChangeKind::Delete}) {
        if (changeKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

} // namespace tvk::protocol
