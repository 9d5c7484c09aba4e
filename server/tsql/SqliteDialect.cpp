/*
 * Turns engine operations into SQLite SQL text: quoted names and literals, numbered parameters,
 * conversions between storage representations, and range or width checks on values written to
 * columns. Money and numerics of scale up to 4 are held as integers scaled by 10000, datetimes as
 * milliseconds since the epoch, and bits and booleans as 0 or 1. representationOf maps each
 * SqlType to one of these storage forms, and convert and fitToColumn pick their SQL from the
 * source and target forms. Most T-SQL behaviour is emitted as calls to functions named tsql_*,
 * such as tsql_fit, tsql_div and tsql_tomoney.
 */
#include "SqlDialect.h"

#include "SqliteFunctions.h"

#include <limits>

namespace tvk::tsql {

using server::FitPad;
using server::FitUnicode;

// The checks run in order, so text, binary and datetime win over the numeric tests. Bit counts as
// Integer. numeric(10,2) becomes Scaled, while numeric(10,6) falls through to Real.
Representation representationOf(const SqlType &type) {
    if (type.isUnknown())
        return Representation::Unknown;
    if (type.isText())
        return Representation::Text;
    if (type.isBinary())
        return Representation::Blob;
    if (type.isDateTime())
        return Representation::DateTime;
    if (type.isIntegral() || type.kind() == SqlType::Kind::Bit)
        return Representation::Integer;
    if (type.isMoney() || (type.kind() == SqlType::Kind::Numeric && type.scale() <= 4))
        return Representation::Scaled;
    return Representation::Real;
}

QString SqliteDialect::quoteIdentifier(const QString &name) const {
    QString q = name;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString SqliteDialect::parameter(int index) const {
    return u'?' + QString::number(index);
}

// Single quotes are doubled, so O'Brien becomes 'O''Brien'.
QString SqliteDialect::stringLiteral(const QString &text) {
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString SqliteDialect::constant(const Value &value, const SqlType &type) const {
    // The literal follows the value's own type; the target type is ignored.
    Q_UNUSED(type);
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("NULL");
    case Value::Type::Integer:
        return QString::number(value.asInteger());
    case Value::Type::Float: {
        // 17 significant digits keep the double exact. The ".0" makes SQLite read 3.0, printed as
        // "3", as a real rather than an integer; the 'n' and 'i' tests leave the nan and inf
        // spellings alone.
        QString s = QString::number(value.asFloat(), 'g', 17);
        if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
            s += QStringLiteral(".0");
        return s;
    }
    case Value::Type::Money:
        // Money is written as its integer units, the same scaled form that convert multiplies and
        // divides by 10000.
        return QString::number(value.asMoney().units());
    case Value::Type::Text:
        return stringLiteral(value.asText());
    case Value::Type::DateTime:
        return QString::number(value.asDateTime().msSinceEpoch());
    case Value::Type::Boolean:
        return value.asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Type::Blob:
        return QStringLiteral("X'") + QString::fromLatin1(value.asBlob().toHex()) + u'\'';
    }
    // Reached only for a Value type the switch does not list.
    return QStringLiteral("NULL");
}

QString SqliteDialect::now() const {
    return QStringLiteral("tsql_now()");
}

QString SqliteDialect::datePart(const QString &part, const QString &dateTime) const {
    // The part name becomes part of the function name, so "year" gives tsql_year(expression).
    return QStringLiteral("tsql_%1(%2)").arg(part, dateTime);
}

QString SqliteDialect::collateText(const QString &expression) const {
    return expression + QStringLiteral(" COLLATE tsql_ci");
}

QString SqliteDialect::like(const QString &value, const QString &pattern, const QString &escape,
                            bool negated) const {
    // like() is replaced on every connection by T-SQL's LIKE.
    QString s = value + QStringLiteral(" LIKE ") + pattern;
    if (!escape.isEmpty())
        s += QStringLiteral(" ESCAPE ") + escape;
    // Parentheses wrap the ESCAPE clause as well, so NOT applies to the whole match.
    return negated ? QStringLiteral("NOT (") + s + u')' : u'(' + s + u')';
}

QString SqliteDialect::convert(const QString &e, const SqlType &from, const SqlType &to) const {
    const Representation f = representationOf(from);
    const Representation t = representationOf(to);
    // An Unknown type on either side, and any pair no case below handles, leaves the expression
    // unchanged.
    if (t == Representation::Unknown || f == Representation::Unknown)
        return e;
    // NULL stays NULL and any non-zero integer becomes 1. Non-integer sources fall through to the
    // general Integer cases below.
    if (t == Representation::Integer && to.kind() == SqlType::Kind::Bit) {
        if (f == Representation::Integer)
            return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN %1 <> 0 THEN 1 ELSE 0 END)")
                .arg(e);
    }
    switch (t) {
    case Representation::Integer:
        switch (f) {
        case Representation::Integer:
            return e;
        case Representation::Scaled: // T-SQL rounds money to the nearest whole number
            // For example 123456 units (12.3456) gives round(12.3456), which is 12.
            return QStringLiteral("CAST(round((%1) / 10000.0) AS INTEGER)").arg(e);
        case Representation::Real:
            // SQLite's CAST truncates toward zero, so 2.7 becomes 2.
            return QStringLiteral("CAST(%1 AS INTEGER)").arg(e);
        case Representation::Text:
            // Text is checked against the full qint64 range under the type name 'bigint'.
            return QStringLiteral("tsql_fitint(%1, %2, %3, 'bigint')")
                .arg(e)
                .arg(std::numeric_limits<qint64>::min())
                .arg(std::numeric_limits<qint64>::max());
        default:
            break;
        }
        break;
    case Representation::Scaled:
        switch (f) {
        case Representation::Integer:
            // For example 5 becomes 50000, which is 5.0000 in scaled form.
            return QStringLiteral("((%1) * 10000)").arg(e);
        case Representation::Scaled:
            return e;
        case Representation::Real:
        case Representation::Text:
            return QStringLiteral("tsql_tomoney(%1)").arg(e);
        default:
            break;
        }
        break;
    case Representation::Real:
        switch (f) {
        case Representation::Integer:
            return QStringLiteral("CAST(%1 AS REAL)").arg(e);
        case Representation::Scaled:
            return QStringLiteral("((%1) / 10000.0)").arg(e);
        case Representation::Real:
            return e;
        case Representation::Text:
            return QStringLiteral("tsql_tofloat(%1)").arg(e);
        default:
            break;
        }
        break;
    case Representation::Text:
        switch (f) {
        case Representation::Text:
            return e;
        case Representation::DateTime:
            return QStringLiteral("tsql_datetext(%1)").arg(e);
        case Representation::Scaled:
            return QStringLiteral("tsql_moneytext(%1)").arg(e);
        case Representation::Integer:
        case Representation::Real:
            return QStringLiteral("CAST(%1 AS TEXT)").arg(e);
        default:
            break;
        }
        break;
    case Representation::DateTime:
        switch (f) {
        case Representation::DateTime:
            return e;
        case Representation::Text:
            return QStringLiteral("tsql_todatetime(%1)").arg(e);
        case Representation::Integer:
            // T-SQL counts whole numbers as days from 1900-01-01.
            return QStringLiteral("(-2208988800000 + (%1) * 86400000)").arg(e);
        default:
            break;
        }
        break;
    case Representation::Blob:
        if (f == Representation::Blob)
            return e;
        // Every other source is cast to BLOB as it is.
        return QStringLiteral("CAST(%1 AS BLOB)").arg(e);
    default:
        break;
    }
    return e;
}

QString SqliteDialect::fitToColumn(const QString &e, const SqlType &valueType,
                                   const SqlType &columnType, const QString &columnName) const {
    // The check is skipped when the value already fits: same Unicode kind, both bounded, value
    // length between 1 and the column length, and same fixed-char kind. It is also skipped when
    // the column is MAX and the Unicode kind matches. A varchar(10) value into varchar(20) passes
    // unchanged, while char(10) into varchar(20) still goes through tsql_fit because the
    // fixed-char kind differs.
    if (columnType.isText()) {
        // A value from a column of the same kind and no greater width needs no check.
        const bool sameWidthRule =
            valueType.isText() && valueType.isUnicode() == columnType.isUnicode();
        const bool fits = sameWidthRule && columnType.length() != SqlType::MaxLength &&
                          valueType.length() != SqlType::MaxLength && valueType.length() > 0 &&
                          valueType.length() <= columnType.length() &&
                          valueType.isFixedChar() == columnType.isFixedChar();
        const bool unbounded = columnType.length() == SqlType::MaxLength;
        if (fits || (unbounded && sameWidthRule))
            return e;
        int flags = 0;
        if (columnType.isUnicode())
            flags |= FitUnicode;
        if (columnType.isFixedChar())
            flags |= FitPad;
        return QStringLiteral("tsql_fit(%1, %2, %3, %4)")
            .arg(e)
            .arg(unbounded ? 0 : columnType.length())
            .arg(flags)
            .arg(stringLiteral(columnName));
    }
    const auto range = [&](qint64 lo, qint64 hi) {
        return QStringLiteral("tsql_fitint(%1, %2, %3, '%4')")
            .arg(e)
            .arg(lo)
            .arg(hi)
            .arg(columnType.name());
    };
    // Only an integral, non-Numeric value whose precedence is no higher than the column type's
    // skips the range check.
    const auto wider = [&](SqlType::Kind k) {
        return valueType.isIntegral() && valueType.precedence() <= SqlType(k).precedence() &&
               valueType.kind() != SqlType::Kind::Numeric;
    };
    switch (columnType.kind()) {
    case SqlType::Kind::TinyInt:
        // Only a tinyint value skips the 0 to 255 check; a smallint holding 300 is checked.
        return valueType.kind() == SqlType::Kind::TinyInt ? e : range(0, 255);
    case SqlType::Kind::SmallInt:
        return wider(SqlType::Kind::SmallInt) ? e : range(-32768, 32767);
    case SqlType::Kind::Int:
        return wider(SqlType::Kind::Int) ? e : range(-2147483648LL, 2147483647LL);
    default:
        // Other column types, bigint among them, get no check here.
        return e;
    }
}

QString SqliteDialect::cutText(const QString &e, const SqlType &type) const {
    // The last argument is 1 for a Unicode type and 0 otherwise.
    return QStringLiteral("tsql_cut(%1, %2, %3)")
        .arg(e)
        .arg(type.length())
        .arg(type.isUnicode() ? 1 : 0);
}

QString SqliteDialect::divide(const QString &a, const QString &b) const {
    return QStringLiteral("tsql_div(%1, %2)").arg(a, b);
}

QString SqliteDialect::concat(const QString &a, const QString &b) const {
    // The parentheses keep the concatenation one operand wherever it is embedded.
    return u'(' + a + QStringLiteral(" || ") + b + u')';
}

QString SqliteDialect::limit(const QString &count) const {
    // The leading space lets the clause be appended directly to a query.
    return QStringLiteral(" LIMIT ") + count;
}

QString SqliteDialect::pwdEncrypt(const QString &clear) const {
    return QStringLiteral("tsql_pwdencrypt(%1)").arg(clear);
}

QString SqliteDialect::pwdCompare(const QString &clear, const QString &hash) const {
    return QStringLiteral("tsql_pwdcompare(%1, %2)").arg(clear, hash);
}

QString SqliteDialect::multiplyScaled(const QString &a, const QString &b) const {
    // Both operands carry the 10000 scale, so the product is divided once: 2.0 * 3.0 gives 20000 *
    // 30000 / 10000 = 60000, which is 6.0.
    return QStringLiteral("((%1) * (%2) / 10000)").arg(a, b);
}

QString SqliteDialect::divideScaled(const QString &a, const QString &b) const {
    // The dividend is scaled up before dividing, so 6.0 / 2.0 gives 60000 * 10000 / 20000 = 30000,
    // which is 3.0.
    return QStringLiteral("tsql_div((%1) * 10000, %2)").arg(a, b);
}

} // namespace tvk::tsql
