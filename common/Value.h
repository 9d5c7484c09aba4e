#pragma once

#include "Money.h"
#include "SqlDateTime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

namespace tvk {

// One typed value as it travels between client, server and store: the value kinds of the
// wire format. Integers of every SQL width travel as Integer; bit travels as Boolean.
class Value {
public:
    enum class Type { Null, Integer, Float, Money, Text, DateTime, Boolean, Blob };

    Value() = default;
    static Value null() { return Value(); }
    static Value integer(std::int64_t v) { return Value(v); }
    static Value floating(double v) { return Value(v); }
    static Value money(tvk::Money v) { return Value(v); }
    static Value text(QString v) { return Value(std::move(v)); }
    static Value dateTime(SqlDateTime v) { return Value(v); }
    static Value boolean(bool v) { return Value(v); }
    static Value blob(QByteArray v) { return Value(std::move(v)); }

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    std::int64_t asInteger() const { return std::get<std::int64_t>(m_data); }
    double asFloat() const { return std::get<double>(m_data); }
    tvk::Money asMoney() const { return std::get<tvk::Money>(m_data); }
    const QString &asText() const { return std::get<QString>(m_data); }
    SqlDateTime asDateTime() const { return std::get<SqlDateTime>(m_data); }
    bool asBoolean() const { return std::get<bool>(m_data); }
    const QByteArray &asBlob() const { return std::get<QByteArray>(m_data); }

    // A readable text form: NULL as "NULL", money with its shortest decimals, datetimes as
    // "yyyy-MM-dd hh:mm:ss.zzz", booleans as 1/0. For logs, messages and tests.
    QString toDisplayString() const;

    static QString typeName(Type t);

    bool operator==(const Value &) const = default;

private:
    template <typename T>
    explicit Value(T v)
        : m_data(std::move(v)) {}
    // The order of the alternatives is the order of Type.
    std::variant<std::monostate, std::int64_t, double, tvk::Money, QString, SqlDateTime, bool,
                 QByteArray>
        m_data;
};

} // namespace tvk
