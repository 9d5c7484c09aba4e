/*
 * Maps T-SQL type names, as parsed from DECLARE or CREATE TABLE, to SqlType values and answers
 * questions about those values. fromDataType lower-cases the name and looks it up in a static
 * table. The table gives the kind and the argument shape the name accepts. fromDataType then
 * checks the written arguments against that shape and fills in the length, or the precision and
 * scale. The classification methods, valueType, name, toTsql and precedence all switch on the
 * kind, and read length, precision or scale only where a kind needs them.
 */
#include "SqlType.h"

#include "Ast.h"

#include <QHash>

namespace tvk::server {

namespace {

// One entry of the name table: the kind a name maps to and which argument shape fromDataType
// accepts for it.
struct TypeName {
    SqlType::Kind kind;
    enum Args { None, Length, PrecisionScale } args;
};

// Built once on the first call. Several spellings share a kind, such as int and integer, or
// numeric, decimal and dec. Keys are lower case, so callers must lower-case before a lookup.
const QHash<QString, TypeName> &typeNames() {
    using K = SqlType::Kind;
    static const QHash<QString, TypeName> names = {
        {QStringLiteral("tinyint"), {K::TinyInt, TypeName::None}},
        {QStringLiteral("smallint"), {K::SmallInt, TypeName::None}},
        {QStringLiteral("int"), {K::Int, TypeName::None}},
        {QStringLiteral("integer"), {K::Int, TypeName::None}},
        {QStringLiteral("bigint"), {K::BigInt, TypeName::None}},
        {QStringLiteral("bit"), {K::Bit, TypeName::None}},
        {QStringLiteral("numeric"), {K::Numeric, TypeName::PrecisionScale}},
        {QStringLiteral("decimal"), {K::Numeric, TypeName::PrecisionScale}},
        {QStringLiteral("dec"), {K::Numeric, TypeName::PrecisionScale}},
        {QStringLiteral("money"), {K::Money, TypeName::None}},
        {QStringLiteral("smallmoney"), {K::SmallMoney, TypeName::None}},
        {QStringLiteral("float"), {K::Float, TypeName::None}},
        {QStringLiteral("real"), {K::Real, TypeName::None}},
        {QStringLiteral("datetime"), {K::DateTime, TypeName::None}},
        {QStringLiteral("smalldatetime"), {K::SmallDateTime, TypeName::None}},
        {QStringLiteral("char"), {K::Char, TypeName::Length}},
        {QStringLiteral("character"), {K::Char, TypeName::Length}},
        {QStringLiteral("varchar"), {K::VarChar, TypeName::Length}},
        {QStringLiteral("nchar"), {K::NChar, TypeName::Length}},
        {QStringLiteral("nvarchar"), {K::NVarChar, TypeName::Length}},
        {QStringLiteral("text"), {K::Text, TypeName::None}},
        {QStringLiteral("ntext"), {K::NText, TypeName::None}},
        {QStringLiteral("binary"), {K::Binary, TypeName::Length}},
        {QStringLiteral("varbinary"), {K::VarBinary, TypeName::Length}},
        {QStringLiteral("image"), {K::Image, TypeName::None}},
    };
    return names;
}

} // namespace

// An unknown name fails before any argument check, and its message quotes the name as written.
// error may be null; a failure then returns nullopt with no message.
std::optional<SqlType> SqlType::fromDataType(const tsql::DataType &type, QString *error) {
    const QString name = type.name.toLower();
    const auto it = typeNames().constFind(name);
    if (it == typeNames().constEnd()) {
        if (error)
            *error = QStringLiteral("Column, parameter, or variable: cannot find data type %1.")
                         .arg(type.name);
        return std::nullopt;
    }
    // Every later failure goes through this lambda, so the message is stored only when a target
    // was given.
    const auto fail = [&](const QString &message) -> std::optional<SqlType> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    const Kind kind = it->kind;
    switch (it->args) {
    case TypeName::None:
        // Names that take no arguments reject any length or (max), apart from the float(n) case
        // below. float with two arguments or with (max) still fails.
        if (!type.args.empty() || type.max) {
            // float(n) is T-SQL too: n <= 24 is real, otherwise float.
            if (kind == Kind::Float && type.args.size() == 1 && !type.max)
                return SqlType(type.args[0] <= 24 ? Kind::Real : Kind::Float);
            return fail(QStringLiteral("The type %1 takes no length.").arg(name));
        }
        // text, ntext and image carry MaxLength, so hasWidthLimit is false for them.
        if (kind == Kind::Text || kind == Kind::NText || kind == Kind::Image)
            return SqlType(kind, MaxLength);
        return SqlType(kind);
    // Example: varchar alone gives length 1, nvarchar(4000) passes, nvarchar(5000) fails against
    // the 4000 limit, and varchar(max) yields MaxLength.
    case TypeName::Length: {
        if (type.max) {
            // (max) is accepted only for the variable-width kinds varchar, nvarchar and varbinary.
            if (kind == Kind::Char || kind == Kind::NChar || kind == Kind::Binary)
                return fail(QStringLiteral("The size (max) given to the type '%1' is not allowed.")
                                .arg(name));
            return SqlType(kind, MaxLength);
        }
        if (type.args.size() > 1)
            return fail(QStringLiteral("The type %1 takes one length.").arg(name));
        // A missing length defaults to 1. Zero or negative lengths fail with the same "exceeds the
        // maximum" message as lengths that are too large.
        const int length = type.args.empty() ? 1 : type.args[0];
        // Unicode kinds are limited to 4000, half the 8000 allowed for the other width-bearing
        // kinds.
        const int limit = (kind == Kind::NChar || kind == Kind::NVarChar) ? 4000 : 8000;
        if (length < 1 || length > limit)
            return fail(QStringLiteral("The size (%1) given to the type '%2' exceeds the maximum "
                                       "allowed (%3).")
                            .arg(length)
                            .arg(name)
                            .arg(limit));
        return SqlType(kind, length);
    }
    // Example: decimal alone gives numeric(18, 0), decimal(10) gives numeric(10, 0), and
    // decimal(5, 6) fails because the scale exceeds the precision.
    case TypeName::PrecisionScale: {
        if (type.max || type.args.size() > 2)
            return fail(QStringLiteral("The type %1 takes a precision and a scale.").arg(name));
        const int precision = type.args.empty() ? 18 : type.args[0];
        const int scale = type.args.size() > 1 ? type.args[1] : 0;
        if (precision < 1 || precision > 38)
            return fail(
                QStringLiteral("Column or parameter has an invalid precision %1.").arg(precision));
        if (scale < 0 || scale > precision)
            return fail(QStringLiteral("The scale (%1) must be within 0 and the precision (%2).")
                            .arg(scale)
                            .arg(precision));
        // Length stays 0 for numerics; only precision and scale are set.
        return SqlType(kind, 0, precision, scale);
    }
    }
    return std::nullopt;
}

// numeric(p, 0) counts as integral, which lets it serve as an identity column; numeric(10, 2) does
// not.
bool SqlType::isIntegral() const {
    switch (m_kind) {
    case Kind::TinyInt:
    case Kind::SmallInt:
    case Kind::Int:
    case Kind::BigInt:
        return true;
    case Kind::Numeric:
        return m_scale == 0;
    default:
        return false;
    }
}

// bit counts as numeric, although isIntegral does not count it.
bool SqlType::isNumeric() const {
    return isIntegral() || m_kind == Kind::Numeric || isMoney() || isFloat() || m_kind == Kind::Bit;
}

bool SqlType::isText() const {
    switch (m_kind) {
    case Kind::Char:
    case Kind::VarChar:
    case Kind::NChar:
    case Kind::NVarChar:
    case Kind::Text:
    case Kind::NText:
        return true;
    default:
        return false;
    }
}

bool SqlType::isUnicode() const {
    return m_kind == Kind::NChar || m_kind == Kind::NVarChar || m_kind == Kind::NText;
}

bool SqlType::isBinary() const {
    return m_kind == Kind::Binary || m_kind == Kind::VarBinary || m_kind == Kind::Image;
}

// Example: numeric(10, 0) travels as Integer, numeric(10, 2) as Money, and numeric(10, 6) as
// Float. Unknown maps to Null.
Value::Type SqlType::valueType() const {
    switch (m_kind) {
    case Kind::Unknown:
        return Value::Type::Null;
    case Kind::TinyInt:
    case Kind::SmallInt:
    case Kind::Int:
    case Kind::BigInt:
        return Value::Type::Integer;
    case Kind::Numeric:
        // Whole numbers travel as integers; numerics with decimals as exact money-like values
        // when they fit four decimals, else as floats.
        if (m_scale == 0)
            return Value::Type::Integer;
        return m_scale <= 4 ? Value::Type::Money : Value::Type::Float;
    case Kind::Bit:
        return Value::Type::Boolean;
    case Kind::Money:
    case Kind::SmallMoney:
        return Value::Type::Money;
    case Kind::Float:
    case Kind::Real:
        return Value::Type::Float;
    case Kind::DateTime:
    case Kind::SmallDateTime:
        return Value::Type::DateTime;
    case Kind::Char:
    case Kind::VarChar:
    case Kind::NChar:
    case Kind::NVarChar:
    case Kind::Text:
    case Kind::NText:
        return Value::Type::Text;
    case Kind::Binary:
    case Kind::VarBinary:
    case Kind::Image:
        return Value::Type::Blob;
    }
    return Value::Type::Null;
}

// Synonyms collapse here: integer comes back as int, decimal and dec as numeric, and character as
// char.
QString SqlType::name() const {
    switch (m_kind) {
    case Kind::Unknown:
        return QStringLiteral("unknown");
    case Kind::TinyInt:
        return QStringLiteral("tinyint");
    case Kind::SmallInt:
        return QStringLiteral("smallint");
    case Kind::Int:
        return QStringLiteral("int");
    case Kind::BigInt:
        return QStringLiteral("bigint");
    case Kind::Bit:
        return QStringLiteral("bit");
    case Kind::Numeric:
        return QStringLiteral("numeric");
    case Kind::Money:
        return QStringLiteral("money");
    case Kind::SmallMoney:
        return QStringLiteral("smallmoney");
    case Kind::Float:
        return QStringLiteral("float");
    case Kind::Real:
        return QStringLiteral("real");
    case Kind::DateTime:
        return QStringLiteral("datetime");
    case Kind::SmallDateTime:
        return QStringLiteral("smalldatetime");
    case Kind::Char:
        return QStringLiteral("char");
    case Kind::VarChar:
        return QStringLiteral("varchar");
    case Kind::NChar:
        return QStringLiteral("nchar");
    case Kind::NVarChar:
        return QStringLiteral("nvarchar");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::NText:
        return QStringLiteral("ntext");
    case Kind::Binary:
        return QStringLiteral("binary");
    case Kind::VarBinary:
        return QStringLiteral("varbinary");
    case Kind::Image:
        return QStringLiteral("image");
    }
    return {};
}

// Only the width-bearing kinds print their arguments. text, ntext and image hold MaxLength but
// fall to the default case and print just the name. Example: VarChar with MaxLength prints
// varchar(max), and Numeric 18/0 prints numeric(18, 0).
QString SqlType::toTsql() const {
    switch (m_kind) {
    case Kind::Char:
    case Kind::VarChar:
    case Kind::NChar:
    case Kind::NVarChar:
    case Kind::Binary:
    case Kind::VarBinary:
        return QStringLiteral("%1(%2)").arg(
            name(), m_length == MaxLength ? QStringLiteral("max") : QString::number(m_length));
    case Kind::Numeric:
        return QStringLiteral("numeric(%1, %2)").arg(m_precision).arg(m_scale);
    default:
        return name();
    }
}

int SqlType::precedence() const {
    // Higher wins, as in T-SQL's data type precedence list.
    switch (m_kind) {
    // Example: in a comparison of int with money, money wins, 19 over 16.
    case Kind::DateTime:
        return 24;
    case Kind::SmallDateTime:
        return 23;
    case Kind::Float:
        return 22;
    case Kind::Real:
        return 21;
    case Kind::Numeric:
        return 20;
    case Kind::Money:
        return 19;
    case Kind::SmallMoney:
        return 18;
    case Kind::BigInt:
        return 17;
    case Kind::Int:
        return 16;
    case Kind::SmallInt:
        return 15;
    case Kind::TinyInt:
        return 14;
    case Kind::Bit:
        return 13;
    case Kind::NText:
        return 12;
    case Kind::Text:
        return 11;
    case Kind::Image:
        return 10;
    case Kind::NVarChar:
        return 8;
    case Kind::NChar:
        return 7;
    case Kind::VarChar:
        return 6;
    case Kind::Char:
        return 5;
    case Kind::VarBinary:
        return 4;
    case Kind::Binary:
        return 3;
    // Unknown ranks below every known kind, so any typed side wins over it.
    case Kind::Unknown:
        return 0;
    }
    return 0;
}

} // namespace tvk::server
