/*
 * Converts a Value to and from the CBOR forms that ValueCodec.h lists. Encoding is one switch on
 * the Value type. Decoding switches on the CBOR type and passes tagged items to decodeTagged,
 * which sends the decimal-fraction tag to the money path and the datetime tag to a range check.
 * Every refusal is a Failure with a readable message, and decodeValues stops at the first bad item
 * and puts its index in front of the reason.
 */
#include "ValueCodec.h"

#include <limits>

namespace tvk::protocol {

namespace {

// Money always leaves with exponent -4, so the mantissa is the count of ten-thousandths that
// Money::units holds.
constexpr int MoneyExponent = -4;

// The first and last millisecond of years 1 to 9999, the range SqlDateTime can take apart.
const std::int64_t FirstDateTimeMs = SqlDateTime::fromParts(1, 1, 1)->msSinceEpoch();
// Both bounds are computed once during static initialisation, and the -> dereferences rely on
// fromParts accepting these two dates.
const std::int64_t LastDateTimeMs =
    SqlDateTime::fromParts(9999, 12, 31, 23, 59, 59, 999)->msSinceEpoch();

// For example, 12.50 is 125000 units and goes out as tag 4 holding [-4, 125000].
QCborValue encodeMoney(Money money) {
    return QCborValue(QCborTag(DecimalFractionTag),
                      QCborArray{MoneyExponent, qint64(money.units())});
}

// mantissa * 10^(exponent + 4) ten-thousandths, when that is a whole number within range.
Result<Value> moneyFromDecimalFraction(std::int64_t exponent, std::int64_t mantissa) {
    // The message is built only on the paths that refuse, and it quotes the mantissa and exponent
    // as received.
    const auto inexact = [&] {
        return Failure{QStringLiteral("the decimal fraction %1e%2 is not a whole number of "
                                      "ten-thousandths within the range of money")
                           .arg(mantissa)
                           .arg(exponent)};
    };
    // Zero is zero money for any exponent and is accepted before the shift limits apply, so 0e999
    // decodes.
    if (mantissa == 0)
        return Value::money(Money());
    // Any power of ten beyond 10^18 either overflows or cannot divide a 64-bit mantissa.
    constexpr std::int64_t maxShift = 18;
    std::int64_t units = mantissa;
    // When the exponent is above -4, the mantissa is multiplied by ten once per step and refused
    // on overflow; [-2, 1250] is multiplied twice and gives 125000 units, which is 12.50.
    if (exponent >= MoneyExponent) {
        // A nonzero 64-bit mantissa times 10^19 always overflows, so a longer shift is refused
        // before any loop runs.
        if (exponent - MoneyExponent > maxShift)
            return inexact();
        for (std::int64_t i = MoneyExponent; i < exponent; ++i) {
            if (__builtin_mul_overflow(units, std::int64_t(10), &units))
                return inexact();
        }
    } else {
        // When the exponent is below -4, the mantissa is divided by ten once per step and refused
        // at the first remainder; [-6, 125000] gives 1250 units, while [-6, 125001] is refused.
        if (MoneyExponent - exponent > maxShift)
            return inexact();
        for (std::int64_t i = exponent; i < MoneyExponent; ++i) {
            if (units % 10 != 0)
                return inexact();
            units /= 10;
        }
    }
    return Value::money(Money::fromUnits(units));
}

// The order is exponent first, then mantissa, and both must be plain CBOR integers, so a float in
// either place is refused.
Result<Value> decodeMoney(const QCborValue &tagged) {
    const QCborArray pair = tagged.toArray();
    if (!tagged.isArray() || pair.size() != 2 || !pair.at(0).isInteger() || !pair.at(1).isInteger())
        return Failure{QStringLiteral("a decimal fraction must hold [exponent, mantissa] as two "
                                      "integers")};
    return moneyFromDecimalFraction(pair.at(0).toInteger(), pair.at(1).toInteger());
}

Result<Value> decodeDateTime(const QCborValue &tagged) {
    if (!tagged.isInteger())
        return Failure{QStringLiteral("a datetime must hold integer milliseconds")};
    const std::int64_t ms = tagged.toInteger();
    // Both bounds are inclusive, so the first millisecond of year 1 and the last of year 9999 are
    // both accepted.
    if (ms < FirstDateTimeMs || ms > LastDateTimeMs)
        return Failure{
            QStringLiteral("the datetime %1 ms lies outside the years 1 to 9999").arg(ms)};
    return Value::dateTime(SqlDateTime::fromMsSinceEpoch(ms));
}

// A short diagnostic form of an item for a message; a refused item may be large.
QString describe(const QCborValue &item) {
    // The text is cut to 40 characters plus "...", so a message never quotes more than 43
    // characters of the item.
    constexpr qsizetype maxLength = 40;
    QString text = item.toDiagnosticNotation();
    if (text.size() > maxLength)
        text = text.left(maxLength) + QStringLiteral("...");
    return text;
}

Result<Value> decodeTagged(const QCborValue &item) {
    // Any tag other than the two the protocol defines is refused, and its number is named in the
    // message.
    const auto tag = quint64(item.tag());
    if (tag == DecimalFractionTag)
        return decodeMoney(item.taggedValue());
    if (tag == DateTimeTag)
        return decodeDateTime(item.taggedValue());
    return Failure{QStringLiteral("CBOR tag %1 is not a value of this protocol").arg(tag)};
}

} // namespace

// The switch has one case per Value::Type and returns from each, so Q_UNREACHABLE is reached only
// for a value outside the enumeration.
QCborValue encodeValue(const Value &value) {
    switch (value.type()) {
    case Value::Type::Null:
        return QCborValue(nullptr);
    case Value::Type::Integer:
        return QCborValue(qint64(value.asInteger()));
    case Value::Type::Float:
        return QCborValue(value.asFloat());
    case Value::Type::Money:
        return encodeMoney(value.asMoney());
    case Value::Type::Text:
        return QCborValue(value.asText());
    case Value::Type::DateTime:
        // A DateTime travels as its integer milliseconds inside the protocol's own tag, and
        // decodeDateTime checks those milliseconds against the year range.
        return QCborValue(QCborTag(DateTimeTag), qint64(value.asDateTime().msSinceEpoch()));
    case Value::Type::Boolean:
        return QCborValue(value.asBoolean());
    case Value::Type::Blob:
        return QCborValue(value.asBlob());
    }
    Q_UNREACHABLE();
}

Result<Value> decodeValue(const QCborValue &item) {
    // Each accepted CBOR type maps to exactly one Value kind, and a tag is decoded by its tag
    // number.
    switch (item.type()) {
    case QCborValue::Null:
        return Value::null();
    case QCborValue::Integer:
        return Value::integer(item.toInteger());
    case QCborValue::Double:
        return Value::floating(item.toDouble());
    case QCborValue::String:
        return Value::text(item.toString());
    case QCborValue::False:
    case QCborValue::True:
        return Value::boolean(item.toBool());
    case QCborValue::ByteArray:
        return Value::blob(item.toByteArray());
    case QCborValue::Tag:
        return decodeTagged(item);
    default:
        break;
    }
    // Qt turns some tags (0 and 1 dates, 32 URLs, 37 UUIDs) into types of their own; they
    // are refused like every other item outside the list above.
    return Failure{
        QStringLiteral("the CBOR item %1 is not a value of this protocol").arg(describe(item))};
}

QCborArray encodeValues(const std::vector<Value> &values) {
    QCborArray items;
    for (const Value &value : values)
        items.append(encodeValue(value));
    return items;
}

// The first failure ends decoding, and its index is put in front of the reason, so a bad third
// item reads "value 2: ...".
Result<std::vector<Value>> decodeValues(const QCborArray &items) {
    std::vector<Value> values;
    values.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        Result<Value> value = decodeValue(items.at(i));
        if (!value)
            return Failure{QStringLiteral("value %1: %2").arg(i).arg(value.error())};
        values.push_back(std::move(value).value());
    }
    return values;
}

// This is a linear search over all eight types, and it returns nullopt when no Value::typeName
// matches.
std::optional<Value::Type> valueTypeFromName(QStringView name) {
    for (Value::Type type :
         {Value::Type::Null, Value::Type::Integer, Value::Type::Float, Value::Type::Money,
          Value::Type::Text, Value::Type::DateTime, Value::Type::Boolean, Value::Type::Blob}) {
        if (Value::typeName(type) == name)
            return type;
    }
    return std::nullopt;
}

} // namespace tvk::protocol
