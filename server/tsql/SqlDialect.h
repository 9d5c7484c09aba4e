#pragma once

#include "SqlType.h"
#include "Value.h"

#include <QString>

namespace tvk::tsql {

using server::SqlType;

// The pieces of SQL text that differ between stores. The binder decides types and meaning;
// the dialect writes them in its store's SQL. Values of money type are exact ten-thousandths
// and datetimes naive milliseconds in the SQLite store.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    virtual QString quoteIdentifier(const QString &name) const = 0;
    virtual QString parameter(int index) const = 0; // 1-based
    // A constant of the given type in the store's representation.
    virtual QString constant(const Value &value, const SqlType &type) const = 0;
    virtual QString now() const = 0;
    // part: "year", "month" or "day"
    virtual QString datePart(const QString &part, const QString &dateTime) const = 0;
    // Marks a text expression for T-SQL's case-insensitive comparison.
    virtual QString collateText(const QString &expression) const = 0;
    virtual QString like(const QString &value, const QString &pattern, const QString &escape,
                         bool negated) const = 0;
    // Converts an expression of type from to type to (both known, different).
    virtual QString convert(const QString &expression, const SqlType &from,
                            const SqlType &to) const = 0;
    // Checks a value written into a column: width (GBK bytes or characters), padding of
    // char(n), integer ranges. Returns the expression unchanged when nothing is to check.
    virtual QString fitToColumn(const QString &expression, const SqlType &valueType,
                                const SqlType &columnType, const QString &columnName) const = 0;
    // An explicit conversion to char/varchar(n) or nchar/nvarchar(n) cuts to the width.
    virtual QString cutText(const QString &expression, const SqlType &type) const = 0;
    virtual QString divide(const QString &a, const QString &b) const = 0;
    virtual QString concat(const QString &a, const QString &b) const = 0;
    virtual QString limit(const QString &count) const = 0; // appended after ORDER BY
    virtual QString pwdEncrypt(const QString &clear) const = 0;
    virtual QString pwdCompare(const QString &clear, const QString &hash) const = 0;
    // Scaled fixed-point arithmetic: multiplying two values of ten-thousandths.
    virtual QString multiplyScaled(const QString &a, const QString &b) const = 0;
    virtual QString divideScaled(const QString &a, const QString &b) const = 0;
};

class SqliteDialect final : public SqlDialect {
public:
    QString quoteIdentifier(const QString &name) const override;
    QString parameter(int index) const override;
    QString constant(const Value &value, const SqlType &type) const override;
    QString now() const override;
    QString datePart(const QString &part, const QString &dateTime) const override;
    QString collateText(const QString &expression) const override;
    QString like(const QString &value, const QString &pattern, const QString &escape,
                 bool negated) const override;
    QString convert(const QString &expression, const SqlType &from,
                    const SqlType &to) const override;
    QString fitToColumn(const QString &expression, const SqlType &valueType,
                        const SqlType &columnType, const QString &columnName) const override;
    QString cutText(const QString &expression, const SqlType &type) const override;
    QString divide(const QString &a, const QString &b) const override;
    QString concat(const QString &a, const QString &b) const override;
    QString limit(const QString &count) const override;
    QString pwdEncrypt(const QString &clear) const override;
    QString pwdCompare(const QString &clear, const QString &hash) const override;
    QString multiplyScaled(const QString &a, const QString &b) const override;
    QString divideScaled(const QString &a, const QString &b) const override;

    static QString stringLiteral(const QString &text);
};

// How a type is represented in the SQLite store.
enum class Representation { Integer, Scaled, Real, Text, DateTime, Blob, Unknown };
Representation representationOf(const SqlType &type);

} // namespace tvk::tsql
