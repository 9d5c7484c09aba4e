/*
 * Turns a Value into readable text and names each Type, both by switching over every enumerator of
 * Type. A new Type therefore needs a case in both switches, or it falls through to the empty
 * string.
 */
#include "Value.h"

namespace tvk {

QString Value::toDisplayString() const {
    switch (type()) {
    case Type::Null:
        return QStringLiteral("NULL");
    case Type::Integer:
        return QString::number(asInteger());
    case Type::Float:
        // Fifteen significant digits in 'g' form, so 0.1 prints as "0.1" and large magnitudes
        // switch to exponent notation.
        return QString::number(asFloat(), 'g', 15);
    case Type::Money:
        return asMoney().toString();
    case Type::Text:
        return asText();
    case Type::DateTime:
        return asDateTime().toString();
    case Type::Boolean:
        return asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Blob:
        // Upper-case hex behind "0x": bytes 0x0a 0xff give "0x0AFF", and an empty blob gives "0x".
        return QStringLiteral("0x") + QString::fromLatin1(asBlob().toHex().toUpper());
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString Value::typeName(Type t) {
    switch (t) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Integer:
        return QStringLiteral("integer");
    case Type::Float:
        return QStringLiteral("float");
    case Type::Money:
        return QStringLiteral("money");
    case Type::Text:
        return QStringLiteral("text");
    case Type::DateTime:
        return QStringLiteral("datetime");
    case Type::Boolean:
        return QStringLiteral("boolean");
    case Type::Blob:
        return QStringLiteral("blob");
    }
    return {};
}

} // namespace tvk
