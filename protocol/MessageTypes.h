#pragma once

// The values of the "type" key, shared by the request and reply codecs.

#include <QLatin1StringView>
#include <QString>

namespace tvk::protocol::MessageTypes {

inline constexpr QLatin1StringView Hello{"hello"};

inline constexpr QLatin1StringView Open{"open"};
inline constexpr QLatin1StringView Execute{"execute"};
inline constexpr QLatin1StringView Apply{"apply"};
inline constexpr QLatin1StringView Call{"call"};
inline constexpr QLatin1StringView Batch{"batch"};

inline constexpr QLatin1StringView OpenReply{"open-reply"};
inline constexpr QLatin1StringView ExecuteReply{"execute-reply"};
inline constexpr QLatin1StringView ApplyReply{"apply-reply"};
inline constexpr QLatin1StringView CallReply{"call-reply"};
inline constexpr QLatin1StringView BatchReply{"batch-reply"};
inline constexpr QLatin1StringView Error{"error"};

inline bool isRequest(QStringView type) {
    return type == Open || type == Execute || type == Apply || type == Call || type == Batch;
}

inline bool isReply(QStringView type) {
    return type == OpenReply || type == ExecuteReply || type == ApplyReply || type == CallReply ||
           type == BatchReply || type == Error;
}

inline QString malformed(QStringView type, QStringView problem) {
    return QStringLiteral("malformed '%1' message: %2").arg(type, problem);
}

// A message of the protocol in the wrong place (a reply sent to the server, a second hello)
// is told apart from a type nobody knows.
inline QString misplaced(QStringView type) {
    if (type.isEmpty())
        return QStringLiteral("the message has no type");
    if (type == Hello || isRequest(type) || isReply(type))
        return QStringLiteral("unexpected message type '%1'").arg(type);
    return QStringLiteral("unknown message type '%1'").arg(type);
}

} // namespace tvk::protocol::MessageTypes
