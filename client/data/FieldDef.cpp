/*
 * Maps the server's column descriptions to field definitions and back, and converts values between
 * a field's kind and the texts an operator types and reads. The kind is chosen from the SQL type
 * name, with the value type used when the name is not known. coerce sends every value through one
 * converter per kind, which yields nothing when the value cannot be held by that kind. parseText,
 * editText and displayText all build on coerce. Text values are then fitted to the column width,
 * counted in characters for wide columns and in GBK bytes otherwise.
 */
#include "FieldDef.h"

#include "NumberFormat.h"
#include "SqlLiteral.h"
#include "TextWidth.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>

namespace tvk::client {

namespace {

using Kind = FieldDef::Kind;

// A numeric or decimal column takes its kind from its scale: scale 0 is Integer, 1 to 4 is Money,
// and more is Float. So decimal(10,2) becomes Money and decimal(18,6) becomes Float.
Kind kindOfSqlType(const protocol::FieldInfo &info) {
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("int"), Kind::Integer},
        {QStringLiteral("smallint"), Kind::Integer},
        {QStringLiteral("tinyint"), Kind::Integer},
        {QStringLiteral("bigint"), Kind::Integer},
        {QStringLiteral("bit"), Kind::Boolean},
        {QStringLiteral("float"), Kind::Float},
        {QStringLiteral("real"), Kind::Float},
        {QStringLiteral("money"), Kind::Money},
        {QStringLiteral("smallmoney"), Kind::Money},
        {QStringLiteral("datetime"), Kind::DateTime},
        {QStringLiteral("smalldatetime"), Kind::DateTime},
        {QStringLiteral("varchar"), Kind::String},
        {QStringLiteral("nvarchar"), Kind::String},
        {QStringLiteral("char"), Kind::FixedString},
        {QStringLiteral("nchar"), Kind::FixedString},
        {QStringLiteral("text"), Kind::Memo},
        {QStringLiteral("ntext"), Kind::Memo},
        {QStringLiteral("binary"), Kind::Blob},
        {QStringLiteral("varbinary"), Kind::Blob},
        {QStringLiteral("image"), Kind::Blob},
    };
    // This is checked before the table, because these two type names have no single kind.
    if (info.sqlType == u"numeric" || info.sqlType == u"decimal") {
        if (info.scale == 0)
            return Kind::Integer;
        return info.scale <= 4 ? Kind::Money : Kind::Float;
    }
    // A type name that is not in the table falls through to the value type. A Null value type
    // leaves the kind Unknown.
    if (const auto it = kinds.constFind(info.sqlType); it != kinds.cend())
        return *it;
    // A computed column of client SQL: its value kind is all there is to go by.
    switch (info.valueType) {
    case Value::Type::Integer:
        return Kind::Integer;
    case Value::Type::Float:
        return Kind::Float;
    case Value::Type::Money:
        return Kind::Money;
    case Value::Type::Text:
        return Kind::String;
    case Value::Type::DateTime:
        return Kind::DateTime;
    case Value::Type::Boolean:
        return Kind::Boolean;
    case Value::Type::Blob:
        return Kind::Blob;
    case Value::Type::Null:
        break;
    }
    return Kind::Unknown;
}

// Only roughly the inverse of kindOfSqlType. Every decimal is written as int, money or float. An
// auto-increment column is written as int. Memo is always "text" and Blob is always "image".
// Unknown gives an empty type name.
QString sqlTypeOfKind(Kind kind, bool wide) {
    switch (kind) {
    case Kind::Integer:
    case Kind::AutoIncrement:
        return QStringLiteral("int");
    case Kind::Boolean:
        return QStringLiteral("bit");
    case Kind::Float:
        return QStringLiteral("float");
    case Kind::Money:
        return QStringLiteral("money");
    case Kind::DateTime:
        return QStringLiteral("datetime");
    case Kind::String:
        return wide ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
    case Kind::FixedString:
        return wide ? QStringLiteral("nchar") : QStringLiteral("char");
    case Kind::Memo:
        return QStringLiteral("text");
    case Kind::Blob:
        return QStringLiteral("image");
    case Kind::Unknown:
        break;
    }
    return QString();
}

// Numbers as an operator types them: blanks around, a leading "￥", "," between thousands.
QString plainNumber(const QString &text) {
    // Commas are removed anywhere in the text, not just between thousands. For example, "￥
    // 1,234.50" becomes "1234.50".
    QString plain = text.trimmed();
    if (plain.startsWith(u'￥') || plain.startsWith(u'¥'))
        plain = plain.mid(1).trimmed();
    plain.remove(u',');
    return plain;
}

// Converts only when nothing is lost. Money must be a whole amount, and a Float must be integral,
// so 2.5 is refused rather than cut to 2. Text is accepted only when SqlLiteral::integer gives
// digits back.
std::optional<std::int64_t> integerOf(const Value &value) {
    switch (value.type()) {
    case Value::Type::Integer:
        return value.asInteger();
    case Value::Type::Boolean:
        return value.asBoolean() ? 1 : 0;
    case Value::Type::Money:
        if (value.asMoney().units() % Money::Scale != 0)
            return std::nullopt;
        return value.asMoney().units() / Money::Scale;
    case Value::Type::Float: {
        const double d = value.asFloat();
        // 9.0e18 stays below the int64 maximum of about 9.22e18, so the cast that follows cannot
        // overflow.
        if (d != std::trunc(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return std::int64_t(d);
    }
    case Value::Type::Text:
        if (const std::optional<QString> digits = SqlLiteral::integer(value.asText()))
            return digits->toLongLong();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<double> floatOf(const Value &value) {
    switch (value.type()) {
    case Value::Type::Integer:
        return double(value.asInteger());
    case Value::Type::Boolean:
        return value.asBoolean() ? 1.0 : 0.0;
    case Value::Type::Money:
        return value.asMoney().toDouble();
    case Value::Type::Float:
        return value.asFloat();
    case Value::Type::Text: {
        bool ok = false;
        // The C locale parses the text the same way whatever the operator's locale is. "1,234.5"
        // reaches it as "1234.5" and gives 1234.5. Infinity and NaN are refused.
        const double d = QLocale::c().toDouble(plainNumber(value.asText()), &ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

std::optional<Money> moneyOf(const Value &value) {
    // This is the largest whole amount whose units still fit in int64. A larger integer is refused
    // instead of overflowing in fromWhole.
    constexpr std::int64_t largestWhole = std::numeric_limits<std::int64_t>::max() / Money::Scale;
    switch (value.type()) {
    case Value::Type::Integer:
        if (std::abs(value.asInteger()) > largestWhole)
            return std::nullopt;
        return Money::fromWhole(value.asInteger());
    case Value::Type::Boolean:
        return Money::fromWhole(value.asBoolean() ? 1 : 0);
    case Value::Type::Money:
        return value.asMoney();
    case Value::Type::Float:
        return Money::fromDouble(value.asFloat());
    case Value::Type::Text:
        return Money::parse(value.asText());
    default:
        return std::nullopt;
    }
}

// "True;False" unless the display format names the two texts ("是;否").
QStringList booleanTexts(const QString &displayFormat) {
    // The format is taken as two texts only when it splits into exactly two parts. A numeric
    // format such as "#,##0", or "a;b;c", falls back to True/False.
    const QStringList texts = displayFormat.split(u';');
    if (texts.size() == 2)
        return texts;
    return {QStringLiteral("True"), QStringLiteral("False")};
}

// Only Boolean, Integer and Text values convert, and any non-zero integer means true. Text is
// tested against the true texts first: the format's true text, "true" (both ignoring case), or
// "1". It is then tested against the matching false texts.
std::optional<bool> booleanOf(const Value &value, const QString &displayFormat) {
    switch (value.type()) {
    case Value::Type::Boolean:
        return value.asBoolean();
    case Value::Type::Integer:
        return value.asInteger() != 0;
    case Value::Type::Text: {
        const QString text = value.asText().trimmed();
        const QStringList texts = booleanTexts(displayFormat);
        if (text.compare(texts[0], Qt::CaseInsensitive) == 0 ||
            text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1")
            return true;
        if (text.compare(texts[1], Qt::CaseInsensitive) == 0 ||
            text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"0")
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A date in the short date format, optionally followed by a time of day ("14:30",
// "14:30:05"); failing that, the fixed forms the server reads ("2005-06-08 14:30:05.123").
std::optional<SqlDateTime> dateTimeOfText(const QString &typed) {
    // The whole text is first read as a short date. Next the text is split at its first blank: the
    // part before it is read as a short date and the part after it with SqlDateTime::parse.
    const QString text = typed.trimmed();
    if (const auto date = SqlLiteral::strToDate(text))
        return date;
    const qsizetype blank = text.indexOf(u' ');
    if (blank > 0) {
        const auto date = SqlLiteral::strToDate(text.left(blank));
        const auto time = SqlDateTime::parse(text.mid(blank + 1).trimmed());
        // The time part counts only when it parses to 1900-01-01. Its milliseconds past that
        // midnight are then added to the date, so "14:30" adds 52,200,000 ms.
        if (date && time && time->date() == SqlDateTime::fromParts(1900, 1, 1))
            return date->addMs(time->msSinceEpoch() - time->date().msSinceEpoch());
    }
    // This is also where a text ends up when the split above was refused.
    return SqlDateTime::parse(text);
}

std::optional<SqlDateTime> dateTimeOf(const Value &value) {
    if (value.type() == Value::Type::DateTime)
        return value.asDateTime();
    if (value.type() == Value::Type::Text)
        return dateTimeOfText(value.asText());
    return std::nullopt;
}

// Midnight shows as the date alone, as the counter's dates mostly are.
QString defaultDateTimeText(SqlDateTime value) {
    // Equal to its own date exactly at midnight.
    if (value == value.date())
        return SqlLiteral::dateToStr(value);
    return SqlLiteral::dateToStr(value) + value.format(u" hh:mm:ss");
}

// Blob and Null values have no text, so a text field refuses a blob. Dates use the same text that
// editText shows.
std::optional<QString> textOf(const Value &value) {
    switch (value.type()) {
    case Value::Type::Text:
        return value.asText();
    case Value::Type::DateTime:
        return defaultDateTimeText(value.asDateTime());
    case Value::Type::Blob:
    case Value::Type::Null:
        return std::nullopt;
    default:
        return value.toDisplayString();
    }
}

// Trailing blanks give way when the text is too wide, as the database does; a fixed-width
// field is then padded with blanks to its width.
std::optional<Value> fittedText(const FieldDef &field, QString text) {
    // Columns with no size, and memo columns, take any length. Otherwise the width is measured in
    // characters for wide columns and in GBK bytes for the rest. If gbkByteLength cannot measure a
    // text, the value is refused.
    if (field.size <= 0 || field.kind == Kind::Memo)
        return Value::text(text);
    const auto widthOf = [&field](const QString &t) -> std::optional<int> {
        return field.wide ? std::optional<int>(int(t.size())) : gbkByteLength(t);
    };
    std::optional<int> width = widthOf(text);
    if (!width)
        return std::nullopt;
    // A blank counts one in both measures, so each chop lowers the width by one. For varchar(5),
    // "abc   " (width 6) becomes "abc  ". "abcdef" is still too wide and is refused.
    while (*width > field.size && text.endsWith(u' ')) {
        text.chop(1);
        --*width;
    }
    if (*width > field.size)
        return std::nullopt;
    // For example, char(5) holding "ab" becomes "ab" followed by three blanks.
    if (field.kind == Kind::FixedString)
        text += QString(field.size - *width, u' ');
    return Value::text(text);
}

} // namespace

FieldDef FieldDef::fromFieldInfo(const protocol::FieldInfo &info) {
    FieldDef field;
    field.name = info.name;
    // An auto-increment flag wins over the SQL type, and such a column is always read-only. Only
    // nvarchar and nchar count as wide; ntext does not, and memo columns ignore width anyway.
    field.kind = info.autoIncrement ? Kind::AutoIncrement : kindOfSqlType(info);
    field.size = info.size;
    field.wide = info.sqlType == u"nvarchar" || info.sqlType == u"nchar";
    field.required = info.required;
    field.readOnly = info.readOnly || info.autoIncrement;
    field.key = info.key;
    return field;
}

// Because of sqlTypeOfKind this is not an exact round trip of fromFieldInfo. For example, a
// decimal(10,2) column comes back as money.
protocol::FieldInfo FieldDef::toFieldInfo() const {
    protocol::FieldInfo info;
    info.name = name;
    info.sqlType = sqlTypeOfKind(kind, wide);
    info.valueType = valueType();
    info.size = size;
    info.required = required;
    info.readOnly = readOnly;
    info.key = key;
    info.autoIncrement = kind == Kind::AutoIncrement;
    return info;
}

// Unknown fields have the Null value type.
Value::Type FieldDef::valueType() const {
    switch (kind) {
    case Kind::Integer:
    case Kind::AutoIncrement:
        return Value::Type::Integer;
    case Kind::Boolean:
        return Value::Type::Boolean;
    case Kind::Float:
        return Value::Type::Float;
    case Kind::Money:
        return Value::Type::Money;
    case Kind::DateTime:
        return Value::Type::DateTime;
    case Kind::String:
    case Kind::FixedString:
    case Kind::Memo:
        return Value::Type::Text;
    case Kind::Blob:
        return Value::Type::Blob;
    case Kind::Unknown:
        break;
    }
    return Value::Type::Null;
}

// The value is coerced first so that, for example, a text value in a numeric field is still
// formatted as a number. If coercion fails, the value is shown as it came.
QString FieldDef::displayText(const Value &value) const {
    const Value typed = coerce(value).value_or(value);
    if (displayFormat.isEmpty())
        return editText(typed);
    switch (typed.type()) {
    case Value::Type::Integer:
        return NumberFormat(displayFormat).format(qint64(typed.asInteger()));
    case Value::Type::Float:
        return NumberFormat(displayFormat).format(typed.asFloat());
    case Value::Type::Money:
        return NumberFormat(displayFormat).format(typed.asMoney());
    case Value::Type::DateTime:
        return typed.asDateTime().format(displayFormat);
    case Value::Type::Boolean:
        // The format's first text stands for true and its second for false.
        return booleanTexts(displayFormat)[typed.asBoolean() ? 0 : 1];
    default:
        return editText(typed);
    }
}

// This is the text an editor starts with. The Float, Boolean and DateTime forms it writes are ones
// that coerce reads back. Floats keep 15 significant digits. Booleans are always "True"/"False"
// whatever the display format, and booleanOf accepts those. A blob shows only a placeholder.
QString FieldDef::editText(const Value &value) const {
    const Value typed = coerce(value).value_or(value);
    switch (typed.type()) {
    case Value::Type::Null:
        return QString();
    case Value::Type::Float:
        return QString::number(typed.asFloat(), 'g', 15);
    case Value::Type::DateTime:
        return defaultDateTimeText(typed.asDateTime());
    case Value::Type::Boolean:
        return booleanTexts(QString())[typed.asBoolean() ? 0 : 1];
    case Value::Type::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return typed.toDisplayString();
    }
}

std::optional<Value> FieldDef::parseText(const QString &text) const {
    const bool isText = kind == Kind::String || kind == Kind::FixedString || kind == Kind::Memo;
    // In a text field only a truly empty text is NULL, so blanks typed into a string field stay as
    // text. In any other field, blank input is NULL.
    if (isText ? text.isEmpty() : text.trimmed().isEmpty())
        return Value::null();
    return coerce(Value::text(text));
}

// NULL passes through for every kind, and required is not checked here. An empty optional means
// the value cannot be held by this field's kind. An Unknown field keeps the value as it is.
std::optional<Value> FieldDef::coerce(const Value &value) const {
    if (value.isNull())
        return value;
    switch (kind) {
    case Kind::Integer:
    case Kind::AutoIncrement:
        if (const auto v = integerOf(value))
            return Value::integer(*v);
        return std::nullopt;
    case Kind::Boolean:
        if (const auto v = booleanOf(value, displayFormat))
            return Value::boolean(*v);
        return std::nullopt;
    case Kind::Float:
        if (const auto v = floatOf(value))
            return Value::floating(*v);
        return std::nullopt;
    case Kind::Money:
        if (const auto v = moneyOf(value))
            return Value::money(*v);
        return std::nullopt;
    case Kind::DateTime:
        if (const auto v = dateTimeOf(value))
            return Value::dateTime(*v);
        return std::nullopt;
    case Kind::String:
    case Kind::FixedString:
    case Kind::Memo:
        if (const auto v = textOf(value))
            return fittedText(*this, *v);
        return std::nullopt;
    case Kind::Blob:
        if (value.type() == Value::Type::Blob)
            return value;
        return std::nullopt;
    case Kind::Unknown:
        break;
    }
    return value;
}

// An empty format gives 15 significant digits for numbers and Money's own text for money.
QString formatNumber(const QString &format, double value) {
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    return NumberFormat(format).format(value);
}

QString formatMoney(const QString &format, Money value) {
    if (format.isEmpty())
        return value.toString();
    return NumberFormat(format).format(value);
}

} // namespace tvk::client
