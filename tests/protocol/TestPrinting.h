#pragma once

// Readable forms of values and messages for QCOMPARE failures (found by argument-dependent
// lookup). Messages print as the CBOR diagnostic notation of their encoding.

#include "MessageCodec.h"
#include "Value.h"

#include <QByteArray>
#include <QCborValue>
#include <QMetaType>

namespace tvk {

inline char *toString(const Value &value) {
    return qstrdup(QStringLiteral("%1 %2")
                       .arg(Value::typeName(value.type()), value.toDisplayString())
                       .toUtf8()
                       .constData());
}

namespace protocol {

inline char *diagnosticText(const QCborMap &map) {
    return qstrdup(QCborValue(map).toDiagnosticNotation().toUtf8().constData());
}

inline char *toString(const Request &request) {
    return diagnosticText(encodeRequest(RequestEnvelope{0, request}));
}

inline char *toString(const Reply &reply) {
    return diagnosticText(encodeReply(ReplyEnvelope{0, reply}));
}

inline char *toString(const Hello &hello) {
    return diagnosticText(encodeHello(hello));
}

} // namespace protocol
} // namespace tvk

Q_DECLARE_METATYPE(tvk::Value)
Q_DECLARE_METATYPE(tvk::protocol::Request)
Q_DECLARE_METATYPE(tvk::protocol::Reply)
