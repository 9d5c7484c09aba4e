/*
 * Converts engine values to a target SQL type, raising TsqlError when a value cannot be converted
 * or does not fit. Integer, boolean, money, float, datetime, text and blob targets each take their
 * own branch in coerceValue. The integer-like branches share toInteger and checkRange.
 * coerceForColumn sends null values and non-text types to coerceValue. It handles text itself, so
 * a value that is too wide is refused rather than cut, and char columns are padded.
 */
#include "ValueCoercion.h"

#include "TextWidth.h"
#include "TsqlError.h"

#include <cmath>

namespace tvk::tsql {

using server::SqlType;

namespace {

// Date and time targets get the datetime conversion message; every other target gets a message
// naming both type names. Only the first 60 characters of the value are quoted.
[[noreturn]] void conversionError(const Value &value, const SqlType &type) {
    if (type.isDateTime())
        throw TsqlError(TsqlError::ConversionFailedDateTime,
                        QStringLiteral("Conversion failed when converting date and/or time from "
                                       "character string '%1'.")
                            .arg(value.toDisplayString().left(60)));
    throw TsqlError(8114, QStringLiteral("Error converting data type %1 to %2: '%3'.")
                              .arg(Value::typeName(value.type()), type.name(),
                                   value.toDisplayString().left(60)));
}

// Money is rounded half away from zero by llround, so 2.5 becomes 3. Float is truncated toward
// zero, so 2.7 becomes 2 and -2.7 becomes -2. Text is trimmed first, so " 42 " becomes 42.
std::int64_t toInteger(const Value &value, const SqlType &type) {
    switch (value.type()) {
    case Value::Type::Integer:
        return value.asInteger();
    case Value::Type::Boolean:
        return value.asBoolean() ? 1 : 0;
    case Value::Type::Money:
        return std::llround(value.asMoney().toDouble());
    case Value::Type::Float:
        // 9.2e18 sits just below the int64 limit of about 9.22e18, so the cast below cannot
        // overflow. NaN and infinity are refused as well.
        if (!std::isfinite(value.asFloat()) || std::fabs(value.asFloat()) > 9.2e18)
            conversionError(value, type);
        return std::int64_t(value.asFloat());
    case Value::Type::Text: {
        bool ok = false;
        const std::int64_t v = value.asText().trimmed().toLongLong(&ok);
        if (!ok)
            throw TsqlError(TsqlError::ConversionFailed,
                            QStringLiteral("Conversion failed when converting the varchar value "
                                           "'%1' to data type %2.")
                                .arg(value.asText().left(60), type.name()));
        return v;
    }
    default:
        conversionError(value, type);
    }
}

// Only int, smallint and tinyint narrow the full int64 range; any other kind accepts every value.
// For example, 300 coerced to tinyint fails here with ArithmeticOverflow, and so does -1.
void checkRange(std::int64_t v, const SqlType &type) {
    std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    switch (type.kind()) {
    case SqlType::Kind::Int:
        lo = -2147483648LL;
        hi = 2147483647LL;
        break;
    case SqlType::Kind::SmallInt:
        lo = -32768;
        hi = 32767;
        break;
    case SqlType::Kind::TinyInt:
        lo = 0;
        hi = 255;
        break;
    default:
        break;
    }
    if (v < lo || v > hi)
        throw TsqlError(TsqlError::ArithmeticOverflow,
                        QStringLiteral("Arithmetic overflow error converting expression to data "
                                       "type %1.")
                            .arg(type.name()));
}

// Float keeps 15 significant digits in 'g' form, so 0.1 stays "0.1" rather than showing binary
// noise. Other non-text types use their display form.
QString toText(const Value &value) {
    switch (value.type()) {
    case Value::Type::Text:
        return value.asText();
    case Value::Type::Money:
        return value.asMoney().toString();
    case Value::Type::Float:
        return QString::number(value.asFloat(), 'g', 15);
    default:
        return value.toDisplayString();
    }
}

} // namespace

// A null value or an unknown type comes back unchanged. Every inner switch ends in
// conversionError, which never returns, so no case falls through into the next target type.
Value coerceValue(const Value &value, const SqlType &type) {
    if (value.isNull() || type.isUnknown())
        return value;
    switch (type.valueType()) {
    case Value::Type::Null:
        return value;
    case Value::Type::Integer: {
        const std::int64_t v = toInteger(value, type);
        checkRange(v, type);
        return Value::integer(v);
    }
    case Value::Type::Boolean:
        // Trimmed, case-insensitive "true" and "false" are recognised first. Other text goes
        // through toInteger, so "2" gives true and "0" gives false, while "yes" raises
        // ConversionFailed.
        if (value.type() == Value::Type::Text) {
            const QString t = value.asText().trimmed();
            if (t.compare(u"true", Qt::CaseInsensitive) == 0)
                return Value::boolean(true);
            if (t.compare(u"false", Qt::CaseInsensitive) == 0)
                return Value::boolean(false);
        }
        return Value::boolean(toInteger(value, type) != 0);
    case Value::Type::Money:
        switch (value.type()) {
        case Value::Type::Money:
            return value;
        case Value::Type::Integer:
            return Value::money(Money::fromWhole(value.asInteger()));
        case Value::Type::Float: {
            const auto m = Money::fromDouble(value.asFloat());
            if (!m)
                conversionError(value, type);
            return Value::money(*m);
        }
        case Value::Type::Text: {
            const auto m = Money::parse(value.asText());
            if (!m)
                conversionError(value, type);
            return Value::money(*m);
        }
        case Value::Type::Boolean:
            return Value::money(Money::fromWhole(value.asBoolean() ? 1 : 0));
        default:
            conversionError(value, type);
        }
    case Value::Type::Float:
        switch (value.type()) {
        case Value::Type::Float:
            return value;
        case Value::Type::Integer:
            return Value::floating(double(value.asInteger()));
        case Value::Type::Money:
            return Value::floating(value.asMoney().toDouble());
        case Value::Type::Text: {
            bool ok = false;
            const double d = value.asText().trimmed().toDouble(&ok);
            if (!ok)
                conversionError(value, type);
            return Value::floating(d);
        }
        case Value::Type::Boolean:
            return Value::floating(value.asBoolean() ? 1 : 0);
        default:
            conversionError(value, type);
        }
    case Value::Type::DateTime:
        switch (value.type()) {
        case Value::Type::DateTime:
            return value;
        case Value::Type::Text: {
            const auto dt = SqlDateTime::parse(value.asText());
            if (!dt)
                conversionError(value, type);
            return Value::dateTime(*dt);
        }
        default:
            conversionError(value, type);
        }
    // A length of 0 or less means no limit. Unicode text is cut to that many characters.
    // Non-Unicode text is cut by gbkPrefix to the type's length, and unlike coerceForColumn no
    // error is raised.
    case Value::Type::Text: {
        QString text = toText(value);
        if (type.length() > 0) {
            if (type.isUnicode())
                text.truncate(type.length());
            else
                text = gbkPrefix(text, type.length()).toString();
        }
        return Value::text(text);
    }
    case Value::Type::Blob:
        if (value.type() == Value::Type::Blob)
            return value;
        if (value.type() == Value::Type::Text)
            return Value::blob(value.asText().toUtf8());
        conversionError(value, type);
    }
    return value;
}

// Length is counted in characters for Unicode types. For other types it is the byte length given
// by gbkByteLength, and an empty result means a character has no representation there.
Value coerceForColumn(const Value &value, const SqlType &type, const QString &column) {
    if (value.isNull() || !type.isText())
        return coerceValue(value, type);
    QString text = toText(value);
    int length = int(text.size());
    if (!type.isUnicode()) {
        const auto bytes = gbkByteLength(text);
        if (!bytes)
            throw TsqlError(TsqlError::TextNotRepresentable,
                            QStringLiteral("The value '%1' for %2 contains characters that the "
                                           "Chinese code page 936 cannot represent.")
                                .arg(text.left(40), column));
        length = *bytes;
    }
    const int width = type.length();
    if (width > 0) {
        // Trailing blanks are dropped only while the value is too long. For example, varchar(3)
        // with "ab  " has length 4; one blank is chopped, giving "ab " of length 3, which fits.
        // "abcd" still fails.
        while (length > width && text.endsWith(u' ')) {
            text.chop(1);
            --length;
        }
        if (length > width)
            throw TsqlError(
                TsqlError::StringTruncated,
                QStringLiteral("String or binary data would be truncated in %1: the "
                               "value takes %2 %3, the column holds %4.")
                    .arg(column)
                    .arg(length)
                    .arg(type.isUnicode() ? QStringLiteral("characters") : QStringLiteral("bytes"))
                    .arg(width));
        // For char(5), "ab" has length 2 and gets three spaces, giving "ab   ". Variable-width
        // types are never padded.
        if (type.isFixedChar() && length < width)
            text += QString(width - length, u' ');
    }
    return Value::text(text);
}

} // namespace tvk::tsql
