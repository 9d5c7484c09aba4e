#pragma once

#include "Value.h"

#include <QString>
#include <optional>

namespace tvk::tsql {
struct DataType;
}

namespace tvk::server {

// A column or expression type of the T-SQL type system, as far as the server keeps one.
class SqlType {
public:
    enum class Kind {
        Unknown, // an expression whose type cannot be told (NULL literal, mixed results)
        TinyInt,
        SmallInt,
        Int,
        BigInt,
        Bit,
        Numeric, // numeric/decimal(p, s)
        Money,
        SmallMoney,
        Float,
        Real,
        DateTime,
        SmallDateTime,
        Char,
        VarChar,
        NChar,
        NVarChar,
        Text,
        NText,
        Binary,
        VarBinary,
        Image,
    };

    SqlType() = default;
    explicit SqlType(Kind kind, int length = 0, int precision = 0, int scale = 0)
        : m_kind(kind)
        , m_length(length)
        , m_precision(precision)
        , m_scale(scale) {}
    static SqlType unknown() { return SqlType(); }
    static SqlType integer() { return SqlType(Kind::Int); }
    static SqlType bigint() { return SqlType(Kind::BigInt); }
    static SqlType money() { return SqlType(Kind::Money); }
    static SqlType dateTime() { return SqlType(Kind::DateTime); }
    static SqlType varchar(int length) { return SqlType(Kind::VarChar, length); }
    static SqlType floating() { return SqlType(Kind::Float); }
    static SqlType bit() { return SqlType(Kind::Bit); }

    // From a type as written in DECLARE or CREATE TABLE; nullopt with a message for a type
    // the server does not know or a width out of range.
    static std::optional<SqlType> fromDataType(const tsql::DataType &type, QString *error);

    Kind kind() const { return m_kind; }
    // Characters or bytes of char/varchar/nchar/nvarchar/binary/varbinary; MaxLength for (max)
    // and for text/ntext/image.
    int length() const { return m_length; }
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }
    static constexpr int MaxLength = -1;

    bool isUnknown() const { return m_kind == Kind::Unknown; }
    bool isIntegral() const; // tinyint..bigint, and numeric(p, 0)
    bool isExactInteger() const { return isIntegral(); }
    bool isNumeric() const; // integral, numeric, money, float, real, bit
    bool isMoney() const { return m_kind == Kind::Money || m_kind == Kind::SmallMoney; }
    bool isFloat() const { return m_kind == Kind::Float || m_kind == Kind::Real; }
    bool isDecimal() const { return m_kind == Kind::Numeric && m_scale > 0; }
    bool isDateTime() const { return m_kind == Kind::DateTime || m_kind == Kind::SmallDateTime; }
    bool isText() const; // char, varchar, nchar, nvarchar, text, ntext
    bool isFixedChar() const { return m_kind == Kind::Char || m_kind == Kind::NChar; }
    bool isUnicode() const; // nchar, nvarchar, ntext: widths count characters
    bool isBinary() const;
    bool hasWidthLimit() const { return (isText() || isBinary()) && m_length > 0; }

    // The value kind this type travels as.
    Value::Type valueType() const;
    // Lower-case T-SQL name: "varchar".
    QString name() const;
    // As T-SQL writes it: "varchar(20)", "numeric(18, 0)", "money".
    QString toTsql() const;
    // T-SQL data type precedence (higher wins an implicit conversion).
    int precedence() const;

    bool operator==(const SqlType &) const = default;

private:
    Kind m_kind = Kind::Unknown;
    int m_length = 0;
    int m_precision = 0;
    int m_scale = 0;
};

} // namespace tvk::server
