/*
 * Turns parsed T-SQL statements into SQL text for a backing store, which a SqlDialect spells out.
 * It resolves names against the catalog and gives each expression the type T-SQL would give it.
 * Each public Binder call builds a fresh Impl, whose expression() walks the tree recursively and
 * returns Emitted pieces (text, type, folded constant, column link) that the statement builders
 * join into one BoundStatement. Scope chains carry the FROM sources that correlated subqueries can
 * see and whether an aggregate may appear at that point. Constants, variables and system variables
 * become numbered parameters gathered in m_parameters, which each finished top-level statement
 * copies. Errors are thrown as TsqlError: name and shape errors stop the batch, and value errors
 * such as overflow or truncation stop only the statement.
 */
#include "Binder.h"

#include "AstPrinter.h"
#include "Parser.h"
#include "TsqlError.h"

#include "Money.h"
#include "SqlDateTime.h"
#include "TextWidth.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>

namespace tvk::tsql {

using server::ColumnDef;
using server::DatabaseId;
using server::TableDef;
using Kind = SqlType::Kind;

// Copies each result column's type in select-list order, so the vector lines up index for index
// with columns.
std::vector<SqlType> BoundStatement::resultTypes() const {
    std::vector<SqlType> types;
    types.reserve(columns.size());
    for (const ResultColumn &c : columns)
        types.push_back(c.type);
    return types;
}

// ---- emitted expressions and scopes ----------------------------------------------------

struct Binder::Emitted {
    // Text for the store, with any conversion, collation or parameter placeholders already spelled
    // out; builders such as predicate() and arithmetic() wrap their output in parentheses, so it
    // can be embedded without regard to operator precedence.
    QString sql;
    SqlType type;
    std::optional<Value> constant;     // set when the expression is a constant (after folding)
    // Cleared by convert(), because a converted value is no longer the column itself;
    // selectStatement uses it to report nullability and defaults.
    const ColumnDef *column = nullptr; // set for a plain column reference
    // key and identity are copied from the referenced column so that a plain column item can pass
    // them on to its ResultColumn.
    bool key = false;
    bool identity = false;
    // asCondition() accepts only values with this flag (or a NULL constant), and select items and
    // scalar statements refuse values that have it.
    bool predicate = false; // a comparison or logical expression (true/false)
};

struct Binder::Source {
    // columnRef() and qualified "*" match the qualifier against this name, without regard to case,
    // so an alias hides the table's own name.
    QString name;     // alias, or the table's name
    QString sqlAlias; // t0, t1, ...
    const TableDef *table = nullptr;
    // For a table these are its catalog columns in order; for a derived table, the inner select's
    // result columns with key cleared.
    std::vector<ResultColumn> columns; // the columns it offers
};

struct Binder::Scope {
    // Filled step by step while FROM binds, so an ON clause sees only the sources to its left and
    // its own join's operands.
    std::vector<Source> sources;
    // Set for subqueries so that names not found here are looked up in the enclosing query; a null
    // outer ends the search.
    const Scope *outer = nullptr;
    // Callers switch this on for the select list, HAVING and (when grouped) ORDER BY, and off for
    // WHERE, ON, GROUP BY, TOP and aggregate arguments; aggregate() throws error 147 when it is
    // off.
    bool aggregatesAllowed = false;
    // Set by aggregate(); selectStatement reads it after binding the select list to decide whether
    // the query is aggregated.
    bool sawAggregate = false;
};

namespace {

// Statement-scope error: used for value problems (overflow, conversion, truncation), which stop
// the current statement only.
[[noreturn]] void fail(int number, const QString &message,
                       TsqlError::Scope scope = TsqlError::Scope::Statement) {
    throw TsqlError(number, message, scope);
}

// Binding errors stop the batch, as T-SQL's compile errors do.
[[noreturn]] void failBatch(int number, const QString &message) {
    throw TsqlError(number, message, TsqlError::Scope::Batch);
}

// Limits quoted text in error messages to its first 60 characters plus "...", so a 100-character
// value shows as 63 characters.
QString shortText(const QString &s) {
    return s.size() > 60 ? s.left(60) + QStringLiteral("...") : s;
}

// Digits after the decimal point: for "12.345" the point is at index 2 and the size is 6, so 6 - 2
// - 1 = 3; with no point the count is 0.
int fractionDigits(const QString &decimal) {
    const int point = decimal.indexOf(u'.');
    return point < 0 ? 0 : int(decimal.size()) - point - 1;
}

// Counts only digit characters, skipping the sign and the point: "-12.345" gives 5.
int digitCount(const QString &number) {
    int n = 0;
    for (QChar c : number)
        n += c.isDigit() ? 1 : 0;
    return n;
}

// Type of a text constant: N'...' is nvarchar of its character count, and plain text is varchar of
// its gbkByteLength, or twice the character count when that has no answer. Both have a floor of 1,
// so '' becomes varchar(1).
SqlType textTypeOf(const QString &value, bool national) {
    if (national)
        return SqlType(Kind::NVarChar, std::max<int>(1, int(value.size())));
    return SqlType(Kind::VarChar,
                   std::max(1, gbkByteLength(value).value_or(int(value.size()) * 2)));
}

// The eight operators that unify() and comparable() handle; all other non-logical operators go to
// arithmetic().
bool isComparison(BinaryOp op) {
    switch (op) {
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual:
    case BinaryOp::NotLess:
    case BinaryOp::NotGreater:
        return true;
    default:
        return false;
    }
}

// !< (NotLess) and !> (NotGreater) are written as >= and <=, their equivalents; any non-comparison
// falls back to " = ", which binary() never asks for.
QString comparisonOperator(BinaryOp op) {
    switch (op) {
    case BinaryOp::Equal:
        return QStringLiteral(" = ");
    case BinaryOp::NotEqual:
        return QStringLiteral(" <> ");
    case BinaryOp::Less:
        return QStringLiteral(" < ");
    case BinaryOp::LessEqual:
    case BinaryOp::NotGreater:
        return QStringLiteral(" <= ");
    case BinaryOp::Greater:
        return QStringLiteral(" > ");
    case BinaryOp::GreaterEqual:
    case BinaryOp::NotLess:
        return QStringLiteral(" >= ");
    default:
        return QStringLiteral(" = ");
    }
}

// Converts a constant to a type at bind time. Returns nullopt when the conversion would lose
// information (5.5 to int) and lossy is false; throws the T-SQL conversion error when the
// value cannot be converted at all ('abc' to int).
std::optional<Value> convertConstant(const Value &v, const SqlType &from, const SqlType &to,
                                     bool lossy) {
    // NULL stays NULL in any type, and an unknown target leaves the value as it is; the rest is
    // chosen by how the target type is represented.
    if (v.isNull() || to.isUnknown())
        return v;
    const Representation target = representationOf(to);
    switch (target) {
    case Representation::Integer: {
        qint64 result = 0;
        switch (v.type()) {
        case Value::Type::Integer:
            result = v.asInteger();
            break;
        case Value::Type::Boolean:
            result = v.asBoolean() ? 1 : 0;
            break;
        case Value::Type::Money: {
            const qint64 units = v.asMoney().units();
            // A money or numeric value with a fraction returns nullopt unless loss is allowed;
            // unify() uses that answer to keep the constant on its side.
            if (units % Money::Scale != 0 && !lossy)
                return std::nullopt;
            // T-SQL rounds money, truncates numeric when converting to an integer type.
            result =
                from.isMoney() ? std::llround(double(units) / Money::Scale) : units / Money::Scale;
            break;
        }
        case Value::Type::Float: {
            // A float with a fraction refuses lossless conversion; magnitudes above 9.2e18 are
            // near the qint64 limit and raise overflow before the cast to qint64.
            const double d = v.asFloat();
            if (d != std::trunc(d) && !lossy)
                return std::nullopt;
            if (std::fabs(d) > 9.2e18)
                fail(TsqlError::ArithmeticOverflow,
                     QStringLiteral("Arithmetic overflow error converting float to "
                                    "data type %1.")
                         .arg(to.name()));
            result = qint64(d);
            break;
        }
        case Value::Type::Text: {
            bool ok = false;
            // Surrounding spaces are ignored, so ' 42 ' converts to 42, while '4.2' or 'abc' raise
            // the conversion error at bind time, never at run time.
            result = v.asText().trimmed().toLongLong(&ok);
            if (!ok)
                fail(TsqlError::ConversionFailed,
                     QStringLiteral("Conversion failed when converting the %1 value "
                                    "'%2' to data type %3.")
                         .arg(from.isUnknown() ? QStringLiteral("varchar") : from.name(),
                              shortText(v.asText()), to.name()));
            break;
        }
        default:
            fail(529, QStringLiteral("Explicit conversion from data type %1 to %2 is "
                                     "not allowed.")
                          .arg(from.name(), to.name()));
        }
        // bit takes any non-zero value as 1 and skips the range check, so converting 300 to bit
        // gives 1.
        if (to.kind() == Kind::Bit)
            return Value::boolean(result != 0);
        // Ranges of the narrower integer types; bigint and the other integer kinds keep the full
        // qint64 range. Example: 256 to tinyint exceeds hi = 255 and raises overflow.
        qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        if (to.kind() == Kind::Int)
            lo = -2147483648LL, hi = 2147483647LL;
        else if (to.kind() == Kind::SmallInt)
            lo = -32768, hi = 32767;
        else if (to.kind() == Kind::TinyInt)
            lo = 0, hi = 255;
        if (result < lo || result > hi)
            fail(TsqlError::ArithmeticOverflow,
                 QStringLiteral("Arithmetic overflow error converting expression to "
                                "data type %1.")
                     .arg(to.name()));
        return Value::integer(result);
    }
    case Representation::Scaled: {
        switch (v.type()) {
        case Value::Type::Integer:
            // Refuses whole numbers whose scaled form would not fit in qint64, before
            // Money::fromWhole scales them.
            if (std::llabs(v.asInteger()) > std::numeric_limits<qint64>::max() / Money::Scale)
                fail(TsqlError::ArithmeticOverflow,
                     QStringLiteral("Arithmetic overflow error converting expression "
                                    "to data type %1.")
                         .arg(to.name()));
            return Value::money(Money::fromWhole(v.asInteger()));
        case Value::Type::Boolean:
            return Value::money(Money::fromWhole(v.asBoolean() ? 1 : 0));
        case Value::Type::Money:
            return v;
        case Value::Type::Float: {
            // fromDouble reports a value that does not fit as empty, which raises overflow here.
            const auto m = Money::fromDouble(v.asFloat());
            if (!m)
                fail(TsqlError::ArithmeticOverflow,
                     QStringLiteral("Arithmetic overflow error converting float to "
                                    "data type %1.")
                         .arg(to.name()));
            // Lossless only when the money value reads back as the same double; unify() relies on
            // this to avoid changing the value of a float constant.
            if (!lossy && m->toDouble() != v.asFloat())
                return std::nullopt;
            return Value::money(*m);
        }
        case Value::Type::Text: {
            // Text must parse as a money literal; on failure the error is 235, as T-SQL gives for
            // char to money conversion.
            const auto m = Money::parse(v.asText());
            if (!m)
                fail(235, QStringLiteral("Cannot convert a char value to %1. The char "
                                         "value '%2' has incorrect syntax.")
                              .arg(to.name(), shortText(v.asText())));
            return Value::money(*m);
        }
        default:
            fail(529, QStringLiteral("Explicit conversion from data type %1 to %2 is "
                                     "not allowed.")
                          .arg(from.name(), to.name()));
        }
    }
    case Representation::Real:
        switch (v.type()) {
        case Value::Type::Integer:
            // Every representation except blob and datetime turns into a double; text uses the
            // same trimmed parse as the integer case, so ' 1.5 ' works.
            return Value::floating(double(v.asInteger()));
        case Value::Type::Boolean:
            return Value::floating(v.asBoolean() ? 1 : 0);
        case Value::Type::Money:
            return Value::floating(v.asMoney().toDouble());
        case Value::Type::Float:
            return v;
        case Value::Type::Text: {
            bool ok = false;
            const double d = v.asText().trimmed().toDouble(&ok);
            if (!ok)
                fail(8114,
                     QStringLiteral("Error converting data type varchar to %1.").arg(to.name()));
            return Value::floating(d);
        }
        default:
            fail(529, QStringLiteral("Explicit conversion from data type %1 to %2 is "
                                     "not allowed.")
                          .arg(from.name(), to.name()));
        }
    case Representation::Text:
        switch (v.type()) {
        case Value::Type::Text:
            return v;
        case Value::Type::Integer:
            return Value::text(QString::number(v.asInteger()));
        case Value::Type::Money:
            // A money type prints two decimals; a numeric prints its own scale, capped at 4
            // (numeric(10,6) prints 4 places).
            return Value::text(from.isMoney() ? v.asMoney().toFixed(2)
                                              : v.asMoney().toFixed(std::min(from.scale(), 4)));
        case Value::Type::Float:
            // Fifteen significant digits, in 'g' format, so 0.1 prints as "0.1" rather than a full
            // binary expansion.
            return Value::text(QString::number(v.asFloat(), 'g', 15));
        case Value::Type::DateTime:
            return Value::text(v.asDateTime().toString());
        case Value::Type::Boolean:
            return Value::text(v.asBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
        default:
            fail(529, QStringLiteral("Explicit conversion from data type %1 to %2 is "
                                     "not allowed.")
                          .arg(from.name(), to.name()));
        }
    case Representation::DateTime:
        switch (v.type()) {
        case Value::Type::DateTime:
            return v;
        case Value::Type::Text: {
            const auto dt = SqlDateTime::parse(v.asText());
            if (!dt)
                fail(TsqlError::ConversionFailedDateTime,
                     QStringLiteral("Conversion failed when converting date and/or "
                                    "time from character string '%1'.")
                         .arg(shortText(v.asText())));
            return Value::dateTime(*dt);
        }
        case Value::Type::Integer:
            // A whole number counts days from 1900-01-01, so 1 converts to the day after.
            return Value::dateTime(SqlDateTime::fromParts(1900, 1, 1)->addDays(v.asInteger()));
        default:
            fail(529, QStringLiteral("Explicit conversion from data type %1 to %2 is "
                                     "not allowed.")
                          .arg(from.name(), to.name()));
        }
    case Representation::Blob:
        // Text becomes its UTF-8 bytes; every other value type raises error 529.
        if (v.type() == Value::Type::Blob)
            return v;
        if (v.type() == Value::Type::Text)
            return Value::blob(v.asText().toUtf8());
        fail(529, QStringLiteral("Explicit conversion from data type %1 to %2 is not "
                                 "allowed.")
                      .arg(from.name(), to.name()));
    // Unknown was already returned at the top of the function; this case keeps the switch
    // complete.
    case Representation::Unknown:
        return v;
    }
    return v;
}

bool sameRepresentation(const SqlType &a, const SqlType &b) {
    return representationOf(a) == representationOf(b);
}

// The type an arithmetic expression of two numeric operands has in T-SQL.
SqlType arithmeticType(const SqlType &a, const SqlType &b) {
    // A NULL operand (unknown type) takes the other side's type, and two NULLs give int.
    if (a.isUnknown())
        return b.isUnknown() ? SqlType::integer() : b;
    if (b.isUnknown())
        return a;
    // A ladder, highest first: float, then money, then numeric with a fraction, then bigint (which
    // also covers numeric without a fraction), then int.
    if (a.isFloat() || b.isFloat())
        return SqlType::floating();
    if (a.isMoney() || b.isMoney())
        return SqlType::money();
    const auto scaled = [](const SqlType &t) { return t.kind() == Kind::Numeric && t.scale() > 0; };
    if (scaled(a) || scaled(b)) {
        // The scale is the larger of the two, capped at 4, with precision 38: numeric(5,3) +
        // numeric(10,2) gives numeric(38,3), and a scale-6 operand still gives scale 4.
        const int scale = std::min(4, std::max(a.scale(), b.scale()));
        return SqlType(Kind::Numeric, 0, 38, scale);
    }
    if (a.kind() == Kind::BigInt || b.kind() == Kind::BigInt || a.kind() == Kind::Numeric ||
        b.kind() == Kind::Numeric)
        return SqlType::bigint();
    return SqlType::integer();
}

// Expects a name already lower-cased; callers lower-case FunctionCall names before calling it.
bool isAggregateName(const QString &lower) {
    return lower == u"count" || lower == u"sum" || lower == u"min" || lower == u"max" ||
           lower == u"avg" || lower == u"count_big";
}

// Visits the direct children of an expression, skipping null pointers (a LIKE with no ESCAPE, a
// CASE with no ELSE). The SELECT inside a subquery, EXISTS or IN (SELECT ...) is never visited.
void forEachChild(const Expr &e, const std::function<void(const Expr &)> &fn) {
    const auto visit = [&](const ExprPtr &p) {
        if (p)
            fn(*p);
    };
    switch (e.kind) {
    case ExprKind::Unary:
        visit(e.as<Unary>().operand);
        break;
    case ExprKind::Binary:
        visit(e.as<Binary>().left);
        visit(e.as<Binary>().right);
        break;
    case ExprKind::Between:
        visit(e.as<Between>().operand);
        visit(e.as<Between>().low);
        visit(e.as<Between>().high);
        break;
    case ExprKind::InList:
        visit(e.as<InList>().operand);
        for (const auto &i : e.as<InList>().items)
            visit(i);
        break;
    // Only the left operand; the subquery has its own scope and grouping.
    case ExprKind::InSubquery:
        visit(e.as<InSubquery>().operand);
        break;
    case ExprKind::Like:
        visit(e.as<Like>().operand);
        visit(e.as<Like>().pattern);
        visit(e.as<Like>().escape);
        break;
    case ExprKind::IsNull:
        visit(e.as<IsNull>().operand);
        break;
    case ExprKind::FunctionCall:
        for (const auto &a : e.as<FunctionCall>().args)
            visit(a);
        break;
    case ExprKind::Case:
        visit(e.as<Case>().operand);
        for (const auto &w : e.as<Case>().whens) {
            visit(w.when);
            visit(w.then);
        }
        visit(e.as<Case>().elseResult);
        break;
    case ExprKind::Cast:
        visit(e.as<Cast>().operand);
        visit(e.as<Cast>().style);
        break;
    default:
        break;
    }
}

// Searches the whole tree for an aggregate call, stopping at subqueries because forEachChild does
// not enter them.
bool containsAggregate(const Expr &e) {
    if (e.kind == ExprKind::FunctionCall && isAggregateName(e.as<FunctionCall>().name.toLower()))
        return true;
    bool found = false;
    forEachChild(e, [&](const Expr &child) { found = found || containsAggregate(child); });
    return found;
}

} // namespace

// ---- the binder proper ----------------------------------------------------------------

class Binder::Impl {
public:
    // Holds only references to the caller's context and dialect, so an Impl must not outlive the
    // Binder call that created it.
    Impl(const BindContext &context, const SqlDialect &dialect)
        : m_context(context)
        , m_dialect(dialect) {}

    const BindContext &m_context;
    const SqlDialect &m_dialect;
    // In placeholder order: entry i is parameter i + 1. Nested selects add to the same list, and
    // each finished statement copies all of it.
    std::vector<ParameterRef> m_parameters;
    // Numbers table aliases t0, t1, ... across the whole statement, subqueries included, so the
    // aliases of an inner query never clash with an outer one.
    int m_aliasCounter = 0;

    // ---- names ----

    const TableDef &table(const ObjectName &name) const {
        // Resolution first splits the name into database and table relative to the current
        // database, then looks the pair up in the catalog; a failure at either step stops the
        // batch with InvalidObject.
        QString error;
        const auto resolved = server::resolveTableName(name, m_context.currentDatabase(),
                                                       m_context.databaseNames(), &error);
        if (!resolved)
            failBatch(TsqlError::InvalidObject, error);
        const TableDef *def = m_context.catalog().find(resolved->database, resolved->table);
        if (!def)
            failBatch(TsqlError::InvalidObject,
                      QStringLiteral("Invalid object name '%1'.").arg(name.parts.join(u'.')));
        return *def;
    }

    // Every identifier goes through the dialect's quoting, including the generated aliases and the
    // c1.. output names.
    QString id(const QString &name) const { return m_dialect.quoteIdentifier(name); }

    // Builds a source for a catalog table with its next generated alias; without an alias the
    // table's own name is what qualifiers must match.
    Source tableSource(const TableDef &def, const QString &alias) {
        Source s;
        s.table = &def;
        s.name = alias.isEmpty() ? def.name : alias;
        s.sqlAlias = QStringLiteral("t%1").arg(m_aliasCounter++);
        for (int i = 0; i < int(def.columns.size()); ++i) {
            const ColumnDef &c = def.columns[i];
            ResultColumn rc;
            rc.name = c.name;
            rc.type = c.type;
            rc.nullable = c.nullable;
            // Key-ness comes from the table definition by column index, not from the column
            // itself.
            rc.key = def.isKeyColumn(i);
            rc.identity = c.identity;
            rc.hasDefault = c.hasDefault();
            s.columns.push_back(rc);
        }
        return s;
    }

    // ---- parameters ----

    QString parameter(ParameterRef::Kind kind, const QString &name, const SqlType &type) {
        // Variables and system variables are looked up by kind and name without regard to case, so
        // @X and @x in one statement share one placeholder; the placeholder number is the 1-based
        // position.
        for (int i = 0; i < int(m_parameters.size()); ++i) {
            if (m_parameters[i].kind == kind &&
                m_parameters[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return m_dialect.parameter(i + 1);
        }
        // A new entry has an empty Value; its value is supplied when the statement runs, not here.
        m_parameters.push_back({kind, name, type, Value()});
        return m_dialect.parameter(int(m_parameters.size()));
    }

    // A constant goes to the store as a bound parameter, so statements that differ only in
    // their values share one prepared statement (a lookup by card number, a page of a
    // query). NULL stays in the text; beyond a few thousand constants (a long VALUES list)
    // the rest are written inline.
    QString constantSql(const Value &value, const SqlType &type) {
        // NULL is always written inline. Once the list holds MaxBoundConstants entries, constants
        // are written inline too, though variables still get placeholders.
        if (value.isNull() || m_parameters.size() >= MaxBoundConstants)
            return m_dialect.constant(value, type);
        // No reuse: equal constants each get their own placeholder, unlike variables.
        m_parameters.push_back({ParameterRef::Kind::Constant, QString(), type, value});
        return m_dialect.parameter(int(m_parameters.size()));
    }
    // The count includes variables and system variables already in the list, not just constants.
    static constexpr std::size_t MaxBoundConstants = 2000;

    // ---- conversions ----

    Emitted convert(Emitted e, const SqlType &to, bool lossy = true) {
        // With an unknown on either side there is no conversion to write. A constant still gets a
        // fresh placeholder typed as the target (unless it is NULL, which stays inline), and the
        // type is taken from the target when it is known.
        if (to.isUnknown() || e.type.isUnknown()) {
            if (e.constant && !to.isUnknown())
                e.sql = constantSql(*e.constant, to);
            e.type = to.isUnknown() ? e.type : to;
            return e;
        }
        // Constants convert at bind time through convertConstant, so bad values fail before the
        // store sees them; the result is a fresh Emitted, which drops any column link.
        if (e.constant) {
            const auto v = convertConstant(*e.constant, e.type, to, lossy);
            Emitted out;
            out.constant = v;
            out.type = to;
            out.sql = constantSql(*v, to);
            return out;
        }
        // Implicit conversions never cut text: a value too wide for a column is refused by
        // the width check; only an explicit CAST cuts (see cast()).
        if (!sameRepresentation(e.type, to))
            e.sql = m_dialect.convert(e.sql, e.type, to);
        // bit shares its representation with the other integers, yet a non-bit value still needs a
        // conversion to bit; it goes through an integer first, so that a converted 5 becomes 1.
        if (to.kind() == Kind::Bit && e.type.kind() != Kind::Bit)
            e.sql = m_dialect.convert(e.sql, SqlType::integer(), to);
        e.type = to;
        e.column = nullptr;
        return e;
    }

    // Brings two operands to one type for a comparison, as T-SQL's precedence decides. A
    // constant takes the other side's type when that loses nothing, so that a column keeps
    // its index ("cardno = '123'", "payday < '2005-06-30 23:59:59.999'").
    void unify(Emitted &a, Emitted &b) {
        // Operands that are NULL or already share a representation are left untouched and compared
        // as they are.
        if (a.type.isUnknown() || b.type.isUnknown())
            return;
        if (sameRepresentation(a.type, b.type))
            return;
        // Converts a constant to the other side's type. Loss is allowed only when the constant's
        // type ranks no higher in precedence, which is when T-SQL itself would convert it. Returns
        // false when the conversion would lose information.
        const auto tryConstant = [&](Emitted &constant, const Emitted &other) {
            if (!constant.constant)
                return false;
            const bool lower = constant.type.precedence() <= other.type.precedence();
            const auto v = convertConstant(*constant.constant, constant.type, other.type, lower);
            if (!v)
                return false;
            constant.constant = v;
            constant.type = other.type;
            constant.sql = constantSql(*v, other.type);
            return true;
        };
        // The right side is tried first, so for "intcol = '12'" the text becomes int 12 and the
        // column keeps its index; '12x' raises the conversion error right away.
        if (tryConstant(b, a) || tryConstant(a, b))
            return;
        // When neither side is a constant that converts, the lower-precedence side converts to the
        // higher one; for equal precedence the right side converts.
        if (a.type.precedence() >= b.type.precedence())
            b = convert(b, a.type);
        else
            a = convert(a, b.type);
    }

    // Text takes the dialect's collation, so comparisons, grouping, ordering and min/max follow
    // one rule for case and trailing spaces.
    QString comparable(const Emitted &e) const {
        return e.type.isText() ? m_dialect.collateText(e.sql) : e.sql;
    }

    // ---- expressions ----

    Emitted literal(const Literal &l) {
        // Every literal except NULL becomes a bound parameter through constantSql at the end.
        Emitted e;
        switch (l.literalKind) {
        // NULL has no type until a context gives it one, through convert(), unify() or the result
        // type of CASE and coalesce.
        case LiteralKind::Null:
            e.constant = Value::null();
            e.type = SqlType::unknown();
            break;
        case LiteralKind::Integer: {
            bool ok = false;
            // Digits that overflow qint64 fail toLongLong and fall back to a float value.
            const qint64 v = l.text.toLongLong(&ok);
            if (!ok) {
                // Beyond bigint T-SQL reads the digits as a numeric; a float keeps the value.
                e.constant = Value::floating(l.text.toDouble());
                e.type = SqlType::floating();
            } else {
                e.constant = Value::integer(v);
                // Values within the int range are int, larger ones bigint: 3000000000 is bigint.
                e.type = (v >= -2147483648LL && v <= 2147483647LL) ? SqlType::integer()
                                                                   : SqlType::bigint();
            }
            break;
        }
        case LiteralKind::Decimal: {
            // Up to four decimals the value is held exactly as money, and with more it is held as
            // a double; either way the type is numeric(max(scale, digits), scale).
            const int scale = fractionDigits(l.text);
            if (scale <= 4) {
                const auto m = Money::parse(l.text);
                if (!m)
                    fail(TsqlError::ArithmeticOverflow,
                         QStringLiteral("Arithmetic overflow error converting %1 to data type "
                                        "numeric.")
                             .arg(l.text));
                e.constant = Value::money(*m);
                // Example: "12.345" has scale 3 and 5 digits, so numeric(5,3); ".5" has scale 1
                // and 1 digit, so numeric(1,1).
                e.type = SqlType(Kind::Numeric, 0, std::max(scale, digitCount(l.text)), scale);
            } else {
                e.constant = Value::floating(l.text.toDouble());
                e.type = SqlType(Kind::Numeric, 0, std::max(scale, digitCount(l.text)), scale);
            }
            break;
        }
        case LiteralKind::Float:
            e.constant = Value::floating(l.text.toDouble());
            e.type = SqlType::floating();
            break;
        case LiteralKind::String:
        case LiteralKind::NString:
            e.constant = Value::text(l.text);
            // Both plain and N'' literals are held as QString text; only the type records which
            // kind was written.
            e.type = textTypeOf(l.text, l.literalKind == LiteralKind::NString);
            break;
        case LiteralKind::Binary: {
            // 0x1F2E: the text keeps the hex digits as written, with or without the prefix.
            QString hex = l.text;
            if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                hex = hex.mid(2);
            // fromHex turns the remaining hex digits into bytes; the type is varbinary of the byte
            // count, at least 1.
            e.constant = Value::blob(QByteArray::fromHex(hex.toLatin1()));
            e.type = SqlType(Kind::VarBinary, std::max<int>(1, int(e.constant->asBlob().size())));
            break;
        }
        }
        e.sql = constantSql(*e.constant, e.type);
        return e;
    }

    Emitted columnRef(const ColumnRef &ref, const Scope &scope) {
        // The last name part is the column; all parts before it form the qualifier, of which only
        // the last part (the table or alias) is compared.
        const QString column = ref.column();
        const QStringList qualifier = ref.parts.mid(0, ref.parts.size() - 1);
        // Scopes are searched from the innermost outward, and the first scope with a match wins,
        // so a local column hides one of the same name in an outer query.
        for (const Scope *s = &scope; s; s = s->outer) {
            const Source *found = nullptr;
            int foundIndex = -1;
            for (const Source &source : s->sources) {
                // With a qualifier, only the source it names is searched; without one, every
                // source in this scope is.
                if (!qualifier.isEmpty() &&
                    source.name.compare(qualifier.last(), Qt::CaseInsensitive) != 0)
                    continue;
                for (int i = 0; i < int(source.columns.size()); ++i) {
                    if (source.columns[i].name.compare(column, Qt::CaseInsensitive) != 0)
                        continue;
                    // A second match within one scope is ambiguous, so an unqualified name that
                    // two joined tables share needs a qualifier.
                    if (found)
                        failBatch(TsqlError::AmbiguousColumn,
                                  QStringLiteral("Ambiguous column name '%1'.").arg(column));
                    found = &source;
                    foundIndex = i;
                }
            }
            // The SQL names the generated alias, never the user's alias, so the text does not
            // depend on how the user named things.
            if (found) {
                const ResultColumn &rc = found->columns[foundIndex];
                Emitted e;
                e.sql = id(found->sqlAlias) + u'.' + id(rc.name);
                e.type = rc.type;
                e.key = rc.key;
                e.identity = rc.identity;
                // Derived tables have no TableDef, so their columns carry no column link and
                // report no nullability or default.
                if (found->table)
                    e.column = &found->table->columns[foundIndex];
                return e;
            }
        }
        // Error 4104 applies when no scope has a source with the qualifier's name; when the source
        // exists but lacks the column, the error is InvalidColumn.
        if (!qualifier.isEmpty()) {
            bool known = false;
            for (const Scope *s = &scope; s && !known; s = s->outer)
                for (const Source &source : s->sources)
                    known =
                        known || source.name.compare(qualifier.last(), Qt::CaseInsensitive) == 0;
            if (!known)
                failBatch(4104, QStringLiteral("The multi-part identifier \"%1\" could not be "
                                               "bound.")
                                    .arg(ref.parts.join(u'.')));
        }
        failBatch(TsqlError::InvalidColumn,
                  QStringLiteral("Invalid column name '%1'.").arg(column));
    }

    Emitted variable(const QString &name) {
        // The type comes from the context's declarations; an undeclared variable stops the batch,
        // like the T-SQL compile error.
        const auto type = m_context.variableType(name);
        if (!type)
            failBatch(TsqlError::MustDeclareVariable,
                      QStringLiteral("Must declare the scalar variable \"%1\".").arg(name));
        Emitted e;
        e.type = *type;
        // The variable's value is left to whoever runs the statement, through the Variable
        // parameter entry.
        e.sql = parameter(ParameterRef::Kind::Variable, name, *type);
        return e;
    }

    Emitted systemVariable(const QString &name) {
        // Matching ignores case, and the lower-cased name is what gets stored, so @@ROWCOUNT and
        // @@rowcount share one placeholder.
        const QString lower = name.toLower();
        static const QSet<QString> known = {
            QStringLiteral("@@error"),     QStringLiteral("@@rowcount"),
            QStringLiteral("@@trancount"), QStringLiteral("@@identity"),
            QStringLiteral("@@version"),   QStringLiteral("@@servername")};
        if (!known.contains(lower))
            failBatch(TsqlError::NotSupported,
                      QStringLiteral("The system variable '%1' is not supported by this server.")
                          .arg(name));
        Emitted e;
        // @@version and @@servername are varchar(256), @@identity is bigint, and the other three
        // are int.
        e.type = (lower == u"@@version" || lower == u"@@servername") ? SqlType::varchar(256)
                 : lower == u"@@identity"                            ? SqlType::bigint()
                                                                     : SqlType::integer();
        e.sql = parameter(ParameterRef::Kind::SystemVariable, lower, e.type);
        return e;
    }

    // Every condition is wrapped in parentheses and typed bit, so AND, OR and NOT can be joined
    // without regard to precedence.
    Emitted predicate(QString sql) {
        Emitted e;
        e.sql = u'(' + sql + u')';
        e.type = SqlType::bit();
        e.predicate = true;
        return e;
    }

    // Binds an expression where T-SQL wants true or false: WHERE, ON, HAVING, the branches of CASE
    // WHEN, the operands of AND, OR and NOT, and conditionStatement.
    Emitted asCondition(const Expr &expr, Scope &scope) {
        Emitted e = expression(expr, scope);
        if (e.predicate)
            return e;
        // A NULL literal counts as a condition and is written as "(NULL)", which matches no row.
        if (e.constant && e.constant->isNull())
            return predicate(QStringLiteral("NULL"));
        // T-SQL wants a condition here and refuses a plain value ("if @x").
        failBatch(4145, QStringLiteral("An expression of non-boolean type specified in a context "
                                       "where a condition is expected, near '%1'.")
                            .arg(shortText(print(expr))));
    }

    Emitted unary(const Unary &u, Scope &scope) {
        // NOT takes a condition, so "NOT 1" stops the batch with error 4145.
        if (u.op == UnaryOp::Not) {
            const Emitted operand = asCondition(*u.operand, scope);
            return predicate(QStringLiteral("NOT ") + operand.sql);
        }
        Emitted operand = expression(*u.operand, scope);
        // Text and datetime operands are refused with error 8117, naming the operator "~" or
        // "minus" (unary plus shares the "minus" wording).
        if (operand.type.isText() || operand.type.isDateTime())
            fail(8117,
                 QStringLiteral("Operand data type %1 is invalid for %2 operator.")
                     .arg(operand.type.name(),
                          u.op == UnaryOp::BitNot ? QStringLiteral("~") : QStringLiteral("minus")));
        // Unary plus changes nothing, not even the type, and keeps any constant or column link.
        if (u.op == UnaryOp::Plus)
            return operand;
        Emitted e;
        // Negating or complementing a bit gives an int, as bit itself holds only 0 and 1.
        e.type = operand.type.kind() == Kind::Bit ? SqlType::integer() : operand.type;
        // Only minus folds, and only for whole, money and float constants; ~ and minus of a NULL
        // are written out as SQL.
        if (operand.constant && !operand.constant->isNull()) {
            const Value &v = *operand.constant;
            if (u.op == UnaryOp::Minus) {
                if (v.type() == Value::Type::Integer)
                    e.constant = Value::integer(-v.asInteger());
                else if (v.type() == Value::Type::Money)
                    e.constant = Value::money(-v.asMoney());
                else if (v.type() == Value::Type::Float)
                    e.constant = Value::floating(-v.asFloat());
                if (e.constant) {
                    // The literal 2147483648 is bigint, being above the int range, but its
                    // negation -2147483648 is the int minimum, so the folded value is typed int
                    // again.
                    if (e.type == SqlType::bigint() && e.constant->asInteger() >= -2147483648LL)
                        e.type = SqlType::integer();
                    e.sql = constantSql(*e.constant, e.type);
                    return e;
                }
            }
        }
        // The non-constant form wraps the operator and operand in parentheses: "(-x)" or "(~x)".
        e.sql = (u.op == UnaryOp::Minus ? QStringLiteral("(-") : QStringLiteral("(~")) +
                operand.sql + u')';
        return e;
    }

    // Chooses the expression's type and SQL: concatenation when both sides are text, date shifts
    // for datetime with a number, and otherwise numeric arithmetic on the type from
    // arithmeticType.
    Emitted arithmetic(BinaryOp op, Emitted a, Emitted b, const Expr &source) {
        // String concatenation.
        if (op == BinaryOp::Add && a.type.isText() && b.type.isText()) {
            Emitted e;
            // Two non-NULL text constants fold into one constant whose type is worked out from the
            // joined text.
            if (a.constant && b.constant && !a.constant->isNull() && !b.constant->isNull()) {
                e.constant = Value::text(a.constant->asText() + b.constant->asText());
                e.type = textTypeOf(e.constant->asText(), a.type.isUnicode() || b.type.isUnicode());
                e.sql = constantSql(*e.constant, e.type);
                return e;
            }
            // The length is the sum of both lengths (at least 1 each), capped at 8000: varchar(10)
            // + varchar(5) gives varchar(15). Either side being Unicode gives nvarchar.
            e.type = SqlType(
                a.type.isUnicode() || b.type.isUnicode() ? Kind::NVarChar : Kind::VarChar,
                std::min(8000, std::max(1, a.type.length()) + std::max(1, b.type.length())));
            e.sql = m_dialect.concat(a.sql, b.sql);
            return e;
        }
        // datetime +/- a number of days.
        if (a.type.isDateTime() && (op == BinaryOp::Add || op == BinaryOp::Subtract) &&
            (b.type.isNumeric() || b.type.isUnknown())) {
            // Only datetime on the left with + or -: the number, NULL included, becomes a float
            // count of days.
            const Emitted days = convert(b, SqlType::floating());
            Emitted e;
            e.type = SqlType::dateTime();
            // Days become whole milliseconds, rounded: 1.5 days gives round(1.5 * 86400000) =
            // 129600000.
            e.sql = QStringLiteral("(%1 %2 CAST(round((%3) * 86400000) AS INTEGER))")
                        .arg(a.sql, op == BinaryOp::Add ? QStringLiteral("+") : QStringLiteral("-"),
                             days.sql);
            return e;
        }
        // Any other datetime or binary operand is refused, including a number plus a datetime and
        // one datetime minus another.
        if (a.type.isDateTime() || b.type.isDateTime() || a.type.isBinary() || b.type.isBinary())
            fail(8117, QStringLiteral("Operand data type %1 is invalid for this operator in '%2'.")
                           .arg((a.type.isDateTime() || a.type.isBinary()) ? a.type.name()
                                                                           : b.type.name(),
                                shortText(print(source))));
        // Text meets number: the text converts (numbers have the higher precedence).
        if (a.type.isText())
            a = convert(a, b.type.isUnknown() ? SqlType::integer() : b.type);
        if (b.type.isText())
            b = convert(b, a.type.isUnknown() ? SqlType::integer() : a.type);
        // Text operands are already converted to a number by now, so the type is always numeric or
        // unknown.
        const SqlType type = arithmeticType(a.type, b.type);
        const Representation r = representationOf(type);
        // True only when both operands and the result are fixed-point, which needs the dialect's
        // scaled multiply and divide.
        const bool scaledProduct = r == Representation::Scaled &&
                                   representationOf(a.type) == Representation::Scaled &&
                                   representationOf(b.type) == Representation::Scaled;
        // Multiplying or dividing a fixed-point value by a whole number keeps its scale.
        if (r == Representation::Scaled && (op == BinaryOp::Multiply || op == BinaryOp::Divide)) {
            // In mixed cases exactly one side is fixed-point; "other" is the whole-number or NULL
            // side.
            const Emitted &scaled = representationOf(a.type) == Representation::Scaled ? a : b;
            const Emitted &other = &scaled == &a ? b : a;
            Emitted e;
            e.type = type;
            // Two fixed-point values: multiplyScaled and divideScaled keep the result in the same
            // scaled form.
            if (scaledProduct) {
                e.sql = op == BinaryOp::Multiply ? m_dialect.multiplyScaled(a.sql, b.sql)
                                                 : m_dialect.divideScaled(a.sql, b.sql);
            } else if (representationOf(other.type) == Representation::Integer ||
                       other.type.isUnknown()) {
                // A fixed-point value times a whole number is a plain product, and dividing it by
                // a whole number uses plain division; a whole number divided by a fixed-point
                // value first becomes fixed-point.
                if (op == BinaryOp::Multiply)
                    e.sql = QStringLiteral("(%1 * %2)").arg(scaled.sql, other.sql);
                else if (&scaled == &a)
                    e.sql = m_dialect.divide(a.sql, b.sql);
                else // whole number divided by a fixed-point value
                    e.sql = m_dialect.divideScaled(convert(a, type).sql, b.sql);
            }
            return e;
        }
        // Everything else converts both sides to the common type first, so mixed int and float
        // compute in float.
        Emitted ca = convert(a, type);
        Emitted cb = convert(b, type);
        Emitted e;
        e.type = type;
        switch (op) {
        case BinaryOp::Add:
            e.sql = QStringLiteral("(%1 + %2)").arg(ca.sql, cb.sql);
            break;
        case BinaryOp::Subtract:
            e.sql = QStringLiteral("(%1 - %2)").arg(ca.sql, cb.sql);
            break;
        case BinaryOp::Multiply:
            e.sql = QStringLiteral("(%1 * %2)").arg(ca.sql, cb.sql);
            break;
        case BinaryOp::Divide:
            e.sql = m_dialect.divide(ca.sql, cb.sql);
            break;
        case BinaryOp::Modulo:
            e.sql = QStringLiteral("(%1 % %2)").arg(ca.sql, cb.sql);
            break;
        case BinaryOp::BitAnd:
            e.sql = QStringLiteral("(%1 & %2)").arg(ca.sql, cb.sql);
            break;
        case BinaryOp::BitOr:
            e.sql = QStringLiteral("(%1 | %2)").arg(ca.sql, cb.sql);
            break;
        case BinaryOp::BitXor:
            // Exclusive or built from | and &: 6 ^ 3 gives (6 | 3) - (6 & 3) = 7 - 2 = 5.
            e.sql = QStringLiteral("((%1 | %2) - (%1 & %2))").arg(ca.sql, cb.sql);
            break;
        default:
            break;
        }
        return e;
    }

    Emitted binary(const Binary &b, Scope &scope) {
        // Both sides of AND or OR must be conditions; the result is already parenthesised, so no
        // precedence question arises.
        if (b.op == BinaryOp::And || b.op == BinaryOp::Or) {
            const Emitted l = asCondition(*b.left, scope);
            const Emitted r = asCondition(*b.right, scope);
            return predicate(
                l.sql + (b.op == BinaryOp::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                r.sql);
        }
        Emitted l = expression(*b.left, scope);
        Emitted r = expression(*b.right, scope);
        // Comparison operands are unified first, so that at most one side carries a conversion and
        // a constant takes the column's type.
        if (isComparison(b.op)) {
            unify(l, r);
            // Only the left side takes the collation, which the store applies to the comparison.
            return predicate(comparable(l) + comparisonOperator(b.op) + r.sql);
        }
        return arithmetic(b.op, std::move(l), std::move(r), b);
    }

    Emitted between(const Between &b, Scope &scope) {
        // Each bound unifies with its own copy of the operand, so the operand can take a different
        // conversion for each side.
        Emitted operand = expression(*b.operand, scope);
        Emitted low = expression(*b.low, scope);
        Emitted high = expression(*b.high, scope);
        Emitted operandForLow = operand;
        unify(operandForLow, low);
        Emitted operandForHigh = operand;
        unify(operandForHigh, high);
        QString sql;
        // When neither bound changed the operand the same way, BETWEEN cannot be used, and the
        // test is written as two comparisons that keep each conversion.
        if (operandForLow.sql == operandForHigh.sql) {
            sql = comparable(operandForLow) + QStringLiteral(" BETWEEN ") + low.sql +
                  QStringLiteral(" AND ") + high.sql;
        } else {
            sql = comparable(operandForLow) + QStringLiteral(" >= ") + low.sql +
                  QStringLiteral(" AND ") + comparable(operandForHigh) + QStringLiteral(" <= ") +
                  high.sql;
        }
        // NOT BETWEEN negates the whole form, the two-comparison form included.
        return predicate(b.negated ? QStringLiteral("NOT (") + sql + u')' : sql);
    }

    Emitted inList(const InList &in, Scope &scope) {
        // Binds the operand and every item, then brings all of them to one type so that the
        // operand is converted once, at most.
        Emitted operand = expression(*in.operand, scope);
        QStringList items;
        std::vector<Emitted> emitted;
        for (const auto &item : in.items)
            emitted.push_back(expression(*item, scope));
        // The list converts to the operand's type where it can (constants), else the
        // operand converts to the list's highest type.
        SqlType target = operand.type;
        // Only non-constant items can raise the target: constants are expected to take the
        // operand's type in the loop below.
        for (const Emitted &e : emitted) {
            if (!e.constant && !e.type.isUnknown() && e.type.precedence() > target.precedence())
                target = e.type;
        }
        // If a non-constant item outranks the operand, the operand converts to that type before
        // any item is looked at.
        if (!target.isUnknown() && !sameRepresentation(target, operand.type))
            operand = convert(operand, target);
        for (Emitted &e : emitted) {
            Emitted o = operand;
            unify(o, e);
            // If unify had to convert the operand's copy, the item is converted to the operand's
            // type instead, so every item meets the same operand text.
            if (o.sql != operand.sql)
                e = convert(e, operand.type);
            items << e.sql;
        }
        // The operand with its collation appears once; NOT IN uses the same list.
        const QString sql = comparable(operand) +
                            (in.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                            items.join(QStringLiteral(", ")) + u')';
        return predicate(sql);
    }

    Emitted inSubquery(const InSubquery &in, Scope &scope) {
        // The subquery's single column converts to the operand's type, unless the operand is NULL;
        // no width check applies, since the target name is empty.
        Emitted operand = expression(*in.operand, scope);
        BoundStatement sub =
            subquerySelect(*in.query, scope, operand.type.isUnknown() ? nullptr : &operand.type);
        // The column count is checked after binding, so "*" over a table with more than one column
        // fails here with error 116.
        if (sub.columns.size() != 1)
            failBatch(116, QStringLiteral("Only one expression can be specified in the select list "
                                          "when the subquery is not introduced with EXISTS."));
        const QString sql = comparable(operand) +
                            (in.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                            sub.sql + u')';
        return predicate(sql);
    }

    Emitted like(const Like &l, Scope &scope) {
        // Non-text values and patterns become varchar(8000), so "intcol LIKE '1%'" compares the
        // number's text.
        Emitted value = expression(*l.operand, scope);
        Emitted pattern = expression(*l.pattern, scope);
        if (!value.type.isText() && !value.type.isUnknown())
            value = convert(value, SqlType::varchar(8000));
        if (!pattern.type.isText() && !pattern.type.isUnknown())
            pattern = convert(pattern, SqlType::varchar(8000));
        QString escape;
        // The escape expression goes to the dialect as bound, without any conversion.
        if (l.escape) {
            Emitted e = expression(*l.escape, scope);
            escape = e.sql;
        }
        Emitted out;
        // The dialect writes LIKE and NOT LIKE; the result is a condition like the others, built
        // without predicate().
        out.sql = m_dialect.like(value.sql, pattern.sql, escape, l.negated);
        out.type = SqlType::bit();
        out.predicate = true;
        return out;
    }

    Emitted function(const FunctionCall &f, Scope &scope) {
        // The name is matched in lower case; error messages quote it as it was written.
        const QString name = f.name.toLower();
        const auto argc = f.args.size();
        // Checks the argument count against an inclusive range and stops the batch with error 174,
        // giving "1" or "2 to 3" in the message.
        const auto arity = [&](std::size_t lo, std::size_t hi) {
            if (argc < lo || argc > hi)
                failBatch(174, QStringLiteral("The %1 function requires %2 argument(s).")
                                   .arg(f.name)
                                   .arg(lo == hi ? QString::number(lo)
                                                 : QStringLiteral("%1 to %2").arg(lo).arg(hi)));
        };
        // Binds argument i in the caller's scope, so arguments can refer to columns and outer
        // queries.
        const auto arg = [&](std::size_t i) { return expression(*f.args[i], scope); };
        Emitted e;
        // Aggregates are checked before any argument is bound, as they have their own scope rules.
        if (isAggregateName(name))
            return aggregate(f, name, scope);
        // getdate and current_timestamp both map to the dialect's current time; getutcdate is
        // refused rather than given a meaning.
        if (name == u"getdate" || name == u"current_timestamp" || name == u"getutcdate") {
            arity(0, 0);
            if (name == u"getutcdate")
                failBatch(TsqlError::NotSupported,
                          QStringLiteral("getutcdate() is not supported by this server; business "
                                         "times are the server's local time (getdate())."));
            e.sql = m_dialect.now();
            e.type = SqlType::dateTime();
            return e;
        }
        // The argument converts to datetime first, so a text constant is parsed at bind time.
        if (name == u"year" || name == u"month" || name == u"day") {
            arity(1, 1);
            const Emitted d = convert(arg(0), SqlType::dateTime());
            e.sql = m_dialect.datePart(name, d.sql);
            e.type = SqlType::integer();
            return e;
        }
        // The clear text becomes nvarchar(4000) before hashing; the hash is typed varchar(128).
        if (name == u"pwdencrypt") {
            arity(1, 1);
            const Emitted clear = convert(arg(0), SqlType(Kind::NVarChar, 4000));
            e.sql = m_dialect.pwdEncrypt(clear.sql);
            e.type = SqlType::varchar(128);
            return e;
        }
        if (name == u"pwdcompare") {
            // A third argument is accepted by the count check but is never bound, so it has no
            // effect on the SQL.
            arity(2, 3);
            const Emitted clear = convert(arg(0), SqlType(Kind::NVarChar, 4000));
            const Emitted hash = arg(1);
            e.sql = m_dialect.pwdCompare(clear.sql, hash.sql);
            e.type = SqlType::integer();
            return e;
        }
        // Folded at bind time from the current database, so the text never asks the store for the
        // name.
        if (name == u"db_name") {
            arity(0, 0);
            e.constant = Value::text(m_context.databaseNames().nameOf(m_context.currentDatabase()));
            e.type = SqlType(Kind::NVarChar, 128);
            e.sql = constantSql(*e.constant, e.type);
            return e;
        }
        // Both map to coalesce(). isnull takes exactly two arguments and the type of the first;
        // coalesce takes 2 to 100 and the type of highest precedence among the arguments that are
        // not NULL.
        if (name == u"isnull" || name == u"coalesce") {
            if (name == u"isnull")
                arity(2, 2);
            else
                arity(2, 100);
            std::vector<Emitted> args;
            for (std::size_t i = 0; i < argc; ++i)
                args.push_back(arg(i));
            // Example: coalesce(NULL, intcol, 1.5) keeps int from args[0] only if nothing outranks
            // it; the type is set before any argument is converted, and each argument is then
            // converted to it.
            SqlType type = args[0].type;
            if (name == u"coalesce")
                for (const Emitted &a : args)
                    if (!a.type.isUnknown() && a.type.precedence() > type.precedence())
                        type = a.type;
            QStringList parts;
            for (Emitted &a : args)
                parts << convert(a, type).sql;
            // With isnull(NULL, x) the type stays unknown, so neither argument is converted.
            e.sql = QStringLiteral("coalesce(") + parts.join(QStringLiteral(", ")) + u')';
            e.type = type;
            return e;
        }
        // Trailing spaces are removed before the length is taken, so len('ab  ') is 2, as T-SQL
        // counts it.
        if (name == u"len") {
            arity(1, 1);
            const Emitted s = convert(arg(0), SqlType::varchar(8000));
            e.sql = QStringLiteral("length(rtrim(%1))").arg(s.sql);
            e.type = SqlType::integer();
            return e;
        }
        // The function name passes through in lower case; the type of a text argument is kept,
        // while other values become varchar(8000).
        if (name == u"ltrim" || name == u"rtrim" || name == u"upper" || name == u"lower") {
            arity(1, 1);
            Emitted s = arg(0);
            if (!s.type.isText())
                s = convert(s, SqlType::varchar(8000));
            e.sql = QStringLiteral("%1(%2)").arg(name, s.sql);
            e.type = s.type;
            return e;
        }
        // Written as substr with the same 1-based start and length; start and length convert to
        // int.
        if (name == u"substring") {
            arity(3, 3);
            Emitted s = arg(0);
            if (!s.type.isText())
                s = convert(s, SqlType::varchar(8000));
            const Emitted start = convert(arg(1), SqlType::integer());
            const Emitted length = convert(arg(2), SqlType::integer());
            // Start and length are passed through unchecked, so their edge cases follow the
            // store's substr.
            e.sql = QStringLiteral("substr(%1, %2, %3)").arg(s.sql, start.sql, length.sql);
            e.type = s.type;
            return e;
        }
        // The result type is the argument's, with no conversion.
        if (name == u"abs") {
            arity(1, 1);
            const Emitted v = arg(0);
            e.sql = QStringLiteral("abs(%1)").arg(v.sql);
            e.type = v.type;
            return e;
        }
        // Any other name stops the batch with InvalidFunction.
        failBatch(TsqlError::InvalidFunction,
                  QStringLiteral("'%1' is not a recognized built-in function name.").arg(f.name));
    }

    // Binds count, count_big, sum, min, max and avg; all of them need aggregates to be allowed in
    // the current scope and exactly one argument.
    Emitted aggregate(const FunctionCall &f, const QString &name, Scope &scope) {
        if (!scope.aggregatesAllowed)
            failBatch(147, QStringLiteral("An aggregate may not appear in the WHERE clause unless "
                                          "it is in a subquery contained in a HAVING clause or a "
                                          "select list."));
        // Set before any argument is bound, so even a query whose only aggregate fails later
        // counts as aggregated.
        scope.sawAggregate = true;
        // A missing argument, or a second one, stops the batch with error 174.
        if (f.args.size() != 1)
            failBatch(174, QStringLiteral("The %1 function requires 1 argument(s).").arg(f.name));
        Emitted e;
        const QString distinct = f.distinct ? QStringLiteral("DISTINCT ") : QString();
        // "*" is accepted only by count and count_big, and any DISTINCT is dropped for it; sum(*)
        // and the like fail with error 102.
        if (f.args[0]->kind == ExprKind::Star) {
            if (name != u"count" && name != u"count_big")
                failBatch(SqlTypeStarError,
                          QStringLiteral("Incorrect syntax near '*' in %1(*).").arg(f.name));
            e.sql = QStringLiteral("count(*)");
            e.type = name == u"count" ? SqlType::integer() : SqlType::bigint();
            return e;
        }
        // The argument is evaluated per row: aggregates do not nest.
        scope.aggregatesAllowed = false;
        Emitted v = expression(*f.args[0], scope);
        // Safe to restore to true because this point is reached only when aggregates were allowed;
        // a nested aggregate already threw error 147.
        scope.aggregatesAllowed = true;
        // count is int and count_big is bigint; DISTINCT is passed through.
        if (name == u"count" || name == u"count_big") {
            e.sql = QStringLiteral("count(%1%2)").arg(distinct, v.sql);
            e.type = name == u"count" ? SqlType::integer() : SqlType::bigint();
            return e;
        }
        // min and max compare under the text collation, like every other comparison, and keep the
        // argument's type.
        if (name == u"min" || name == u"max") {
            e.sql = QStringLiteral("%1(%2%3)").arg(name, distinct, comparable(v));
            e.type = v.type;
            return e;
        }
        // sum and avg refuse text and datetime with error 8117; min, max and count accept them.
        if (v.type.isText() || v.type.isDateTime())
            fail(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.")
                           .arg(v.type.name(), name));
        // bit, NULL and integer kinds below bigint sum as int; bigint, numeric, money and float
        // keep their own type.
        if (name == u"sum") {
            e.type = v.type.kind() == Kind::Bit || v.type.isUnknown() ||
                             (v.type.isIntegral() && v.type.kind() != Kind::BigInt &&
                              v.type.kind() != Kind::Numeric)
                         ? SqlType::integer()
                         : v.type;
            e.sql = QStringLiteral("sum(%1%2)").arg(distinct, v.sql);
            return e;
        }
        // avg keeps the argument's type: whole numbers truncate, money rounds to 4 decimals.
        e.type = v.type.isUnknown() ? SqlType::integer() : v.type;
        // The average is cast back to the argument's representation: whole numbers truncate
        // through CAST AS INTEGER, fixed-point values are rounded to a whole stored value, and
        // floats are left as they are.
        switch (representationOf(e.type)) {
        case Representation::Integer:
            e.sql = QStringLiteral("CAST(avg(%1%2) AS INTEGER)").arg(distinct, v.sql);
            break;
        case Representation::Scaled:
            e.sql = QStringLiteral("CAST(round(avg(%1%2)) AS INTEGER)").arg(distinct, v.sql);
            break;
        default:
            e.sql = QStringLiteral("avg(%1%2)").arg(distinct, v.sql);
            break;
        }
        return e;
    }
    // The T-SQL syntax error number used when "*" is given to an aggregate other than count or
    // count_big.
    static constexpr int SqlTypeStarError = 102;

    // The result type is the highest precedence among the THEN and ELSE results that are not NULL,
    // and each branch converts to it. When every branch is NULL the type stays unknown and no
    // branch converts.
    Emitted caseExpression(const Case &c, Scope &scope) {
        std::vector<std::pair<Emitted, Emitted>> whens;
        std::optional<Emitted> operand;
        if (c.operand)
            operand = expression(*c.operand, scope);
        SqlType type;
        for (const CaseWhen &w : c.whens) {
            Emitted when;
            // The simple form compares a copy of the operand with each WHEN value through unify,
            // so each comparison has its own conversion.
            if (operand) {
                Emitted left = *operand;
                Emitted right = expression(*w.when, scope);
                unify(left, right);
                when = predicate(comparable(left) + QStringLiteral(" = ") + right.sql);
            } else {
                when = asCondition(*w.when, scope);
            }
            // THEN results are bound in order, each conversion waiting until the result type is
            // known.
            Emitted then = expression(*w.then, scope);
            if (!then.type.isUnknown() &&
                (type.isUnknown() || then.type.precedence() > type.precedence()))
                type = then.type;
            whens.emplace_back(std::move(when), std::move(then));
        }
        std::optional<Emitted> otherwise;
        if (c.elseResult) {
            otherwise = expression(*c.elseResult, scope);
            if (!otherwise->type.isUnknown() &&
                (type.isUnknown() || otherwise->type.precedence() > type.precedence()))
                type = otherwise->type;
        }
        // Without an ELSE the store's CASE yields NULL when no WHEN matches.
        QString sql = QStringLiteral("CASE");
        for (auto &[when, then] : whens)
            sql += QStringLiteral(" WHEN ") + when.sql + QStringLiteral(" THEN ") +
                   convert(then, type).sql;
        // The whole CASE is wrapped in parentheses so it can sit inside any larger expression.
        if (otherwise)
            sql += QStringLiteral(" ELSE ") + convert(*otherwise, type).sql;
        sql += QStringLiteral(" END");
        Emitted e;
        e.sql = u'(' + sql + u')';
        e.type = type;
        return e;
    }

    // An explicit CAST is where text can be cut: an unknown data type stops the batch with error
    // 243, and after conversion the value is cut to the target's length when it might not fit.
    Emitted cast(const Cast &c, Scope &scope) {
        QString error;
        const auto type = SqlType::fromDataType(c.type, &error);
        if (!type)
            failBatch(243, error);
        Emitted v = expression(*c.operand, scope);
        // Cutting is needed only for a text target of positive length, when the source is not
        // text, is max-length text, or is longer. Example: varchar(10) cast to varchar(5) is cut,
        // and varchar(3) cast to varchar(5) is not.
        const bool cut = type->isText() && type->length() > 0 &&
                         (!v.type.isText() || v.type.length() == SqlType::MaxLength ||
                          v.type.length() > type->length());
        Emitted converted = convert(v, *type);
        // Values that are not constants are cut by the dialect at run time; text constants that
        // are not NULL are cut now by constantText.
        if (cut && !converted.constant)
            converted.sql = m_dialect.cutText(converted.sql, *type);
        else if (cut && !converted.constant->isNull())
            converted = constantText(converted.constant->asText(), *type);
        return converted;
    }

    // A text constant cut to a type's width, as an explicit conversion does.
    Emitted constantText(const QString &text, const SqlType &type) {
        // Unicode types keep the first length characters: 'abcdef' as nvarchar(3) gives 'abc'.
        // Others keep gbkPrefix of the text for the length. The cut text is bound as a new
        // parameter.
        Emitted e;
        e.type = type;
        e.constant = Value::text(type.isUnicode() ? text.left(type.length())
                                                  : gbkPrefix(text, type.length()).toString());
        e.sql = constantSql(*e.constant, type);
        return e;
    }

    // Dispatches on the node kind; every case returns or throws, and the final throw covers any
    // kind not listed.
    Emitted expression(const Expr &expr, Scope &scope) {
        switch (expr.kind) {
        case ExprKind::Literal:
            return literal(expr.as<Literal>());
        case ExprKind::ColumnRef:
            return columnRef(expr.as<ColumnRef>(), scope);
        case ExprKind::Star:
            failBatch(TsqlError::SyntaxError, QStringLiteral("Incorrect syntax near '*'."));
        case ExprKind::Variable:
            return variable(expr.as<Variable>().name);
        case ExprKind::SystemVariable:
            return systemVariable(expr.as<SystemVariable>().name);
        case ExprKind::Unary:
            return unary(expr.as<Unary>(), scope);
        case ExprKind::Binary:
            return binary(expr.as<Binary>(), scope);
        case ExprKind::Between:
            return between(expr.as<Between>(), scope);
        case ExprKind::InList:
            return inList(expr.as<InList>(), scope);
        case ExprKind::InSubquery:
            return inSubquery(expr.as<InSubquery>(), scope);
        case ExprKind::Like:
            return like(expr.as<Like>(), scope);
        // IS NULL and IS NOT NULL accept any value without conversion.
        case ExprKind::IsNull: {
            const auto &n = expr.as<IsNull>();
            const Emitted v = expression(*n.operand, scope);
            return predicate(
                v.sql + (n.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
        }
        // EXISTS allows any number of columns, and its column types are not converted.
        case ExprKind::Exists: {
            const BoundStatement sub = subquerySelect(*expr.as<Exists>().query, scope, nullptr);
            return predicate(QStringLiteral("EXISTS (") + sub.sql + u')');
        }
        case ExprKind::FunctionCall:
            return function(expr.as<FunctionCall>(), scope);
        // A scalar subquery must have exactly one column, and its type becomes the expression's
        // type.
        case ExprKind::Subquery: {
            const BoundStatement sub = subquerySelect(*expr.as<Subquery>().query, scope, nullptr);
            if (sub.columns.size() != 1)
                failBatch(116, QStringLiteral("Only one expression can be specified in the select "
                                              "list when the subquery is not introduced with "
                                              "EXISTS."));
            Emitted e;
            e.sql = u'(' + sub.sql + u')';
            e.type = sub.columns[0].type;
            return e;
        }
        case ExprKind::Case:
            return caseExpression(expr.as<Case>(), scope);
        case ExprKind::Cast:
            return cast(expr.as<Cast>(), scope);
        }
        // Reached only for a node kind with no case above.
        failBatch(TsqlError::NotSupported, QStringLiteral("This expression is not supported."));
    }

    // ---- queries ----

    std::vector<Source> sourcesOf(const std::vector<TableRefPtr> &from, Scope &scope,
                                  QStringList &sqlParts) {
        // Each top-level FROM item (separated by commas) gives one SQL part, while tableRef adds
        // its sources to the scope in order.
        std::vector<Source> sources;
        for (const TableRefPtr &ref : from)
            sqlParts << tableRef(*ref, scope, sources);
        return sources;
    }

    // Writes one FROM item, pushes the sources it defines, and copies the list to scope.sources,
    // so later ON clauses can name them.
    QString tableRef(const TableRef &ref, Scope &scope, std::vector<Source> &sources) {
        switch (ref.kind) {
        case TableRefKind::Named: {
            const auto &named = ref.as<NamedTable>();
            const TableDef &def = table(named.name);
            Source s = tableSource(def, named.alias);
            // The store's name for the table gets the generated alias, so the user's alias never
            // reaches the SQL.
            const QString sql = id(def.storeName()) + QStringLiteral(" AS ") + id(s.sqlAlias);
            sources.push_back(std::move(s));
            scope.sources = sources; // later ON clauses see the sources so far
            return sql;
        }
        case TableRefKind::Derived: {
            const auto &derived = ref.as<DerivedTable>();
            // A derived table cannot see the sources beside it, only the enclosing query's.
            const BoundStatement sub = selectStatement(*derived.query, scope.outer, nullptr, false);
            // A derived source has no TableDef, so columnRef gives its columns no column link and
            // its rows get no primary-key order.
            Source s;
            s.name = derived.alias;
            s.sqlAlias = QStringLiteral("t%1").arg(m_aliasCounter++);
            for (int i = 0; i < int(sub.columns.size()); ++i) {
                ResultColumn c = sub.columns[i];
                // Every column of a derived table needs a name: an expression without an alias
                // stops the batch with error 8155, which counts columns from 1.
                if (c.name.isEmpty())
                    failBatch(8155, QStringLiteral("No column name was specified for column %1 of "
                                                   "'%2'.")
                                        .arg(i + 1)
                                        .arg(derived.alias));
                // Keys are cleared because the inner query can repeat the table's key values.
                c.key = false;
                s.columns.push_back(c);
            }
            const QString sql = u'(' + sub.sql + QStringLiteral(") AS ") + id(s.sqlAlias);
            sources.push_back(std::move(s));
            scope.sources = sources;
            return sql;
        }
        case TableRefKind::Join: {
            const auto &join = ref.as<JoinRef>();
            // Left is bound before right, so sources enter the list in FROM order and the ON
            // clause sees both sides.
            const QString left = tableRef(*join.left, scope, sources);
            const QString right = tableRef(*join.right, scope, sources);
            QString kind;
            switch (join.type) {
            case JoinType::Inner:
                kind = QStringLiteral(" JOIN ");
                break;
            case JoinType::Left:
                kind = QStringLiteral(" LEFT JOIN ");
                break;
            case JoinType::Right:
                kind = QStringLiteral(" RIGHT JOIN ");
                break;
            case JoinType::Full:
                kind = QStringLiteral(" FULL JOIN ");
                break;
            case JoinType::Cross:
                kind = QStringLiteral(" CROSS JOIN ");
                break;
            }
            QString sql = left + kind + right;
            // Aggregates are off while the ON condition binds, and the previous setting is
            // restored afterwards.
            if (join.on) {
                const bool allowed = scope.aggregatesAllowed;
                scope.aggregatesAllowed = false;
                sql += QStringLiteral(" ON ") + asCondition(*join.on, scope).sql;
                scope.aggregatesAllowed = allowed;
            }
            return sql;
        }
        }
        return {};
    }

    // A SELECT inside an expression: its own scope whose outer is the enclosing one.
    BoundStatement subquerySelect(const SelectStatement &s, const Scope &outer,
                                  const SqlType *convertSingleColumnTo) {
        // An empty column name marks the target as a conversion only: selectStatement converts the
        // column but skips fitToColumn.
        std::vector<std::pair<SqlType, QString>> targets;
        if (convertSingleColumnTo)
            targets.emplace_back(*convertSingleColumnTo, QString());
        return selectStatement(s, &outer, convertSingleColumnTo ? &targets : nullptr, false);
    }

    // Validates that a grouped query's select items are grouped or aggregated.
    void checkGrouping(const Expr &e, const ExprList &groupBy) {
        // An item that equals a GROUP BY expression in full is accepted without looking inside it.
        for (const ExprPtr &g : groupBy)
            if (e.equals(*g))
                return;
        if (e.kind == ExprKind::FunctionCall &&
            isAggregateName(e.as<FunctionCall>().name.toLower()))
            return;
        // A bare column that is neither grouped nor inside an aggregate stops the batch with error
        // 8120.
        if (e.kind == ExprKind::ColumnRef)
            failBatch(8120, QStringLiteral("Column '%1' is invalid in the select list because it "
                                           "is not contained in either an aggregate function or "
                                           "the GROUP BY clause.")
                                .arg(e.as<ColumnRef>().parts.join(u'.')));
        // Subqueries are not checked: they have their own scope and grouping.
        if (e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists ||
            e.kind == ExprKind::InSubquery)
            return;
        // Otherwise every child must pass: for "a + 1" with GROUP BY a, the sum is not in the
        // list, but its children a and 1 pass.
        forEachChild(e, [&](const Expr &child) { checkGrouping(child, groupBy); });
    }

    // targets: for INSERT ... SELECT, the target column types (and names, for width
    // errors), each item converted and fitted to its column.
    BoundStatement selectStatement(const SelectStatement &s, const Scope *outer,
                                   const std::vector<std::pair<SqlType, QString>> *targets,
                                   bool topLevel) {
        // The order of steps matters: FROM first, so that names resolve; then the select list,
        // with aggregates allowed; then WHERE, GROUP BY and HAVING; then ORDER BY, which can name
        // select-list aliases.
        Scope scope;
        scope.outer = outer;
        QStringList fromParts;
        // tableRef already filled scope.sources on the way; this assignment stores the same final
        // list.
        scope.sources = sourcesOf(s.from, scope, fromParts);
        BoundStatement out;

        // Items, with "*" expanded in table order.
        struct Item {
            Emitted e;
            QString name;
            QString alias;
            const Expr *source = nullptr;
        };
        std::vector<Item> items;
        // Aggregates are allowed while the select list binds; sawAggregate then tells whether any
        // appeared.
        scope.aggregatesAllowed = true;
        for (const SelectItem &item : s.items) {
            // "*" expands to every column of each source in FROM order, or only of the sources
            // matching the qualifier.
            if (item.expr->kind == ExprKind::Star) {
                const QStringList &qualifier = item.expr->as<Star>().qualifier;
                bool matched = false;
                for (const Source &source : scope.sources) {
                    if (!qualifier.isEmpty() &&
                        source.name.compare(qualifier.last(), Qt::CaseInsensitive) != 0)
                        continue;
                    matched = true;
                    for (int i = 0; i < int(source.columns.size()); ++i) {
                        const ResultColumn &rc = source.columns[i];
                        Item it;
                        it.e.sql = id(source.sqlAlias) + u'.' + id(rc.name);
                        it.e.type = rc.type;
                        it.e.key = rc.key;
                        it.e.identity = rc.identity;
                        if (source.table)
                            it.e.column = &source.table->columns[i];
                        it.name = rc.name;
                        items.push_back(std::move(it));
                    }
                }
                // An unqualified "*" with no FROM stops the batch with error 263; a qualifier that
                // matches no source stops it with error 4104.
                if (!matched)
                    failBatch(qualifier.isEmpty() ? 263 : 4104,
                              qualifier.isEmpty()
                                  ? QStringLiteral("Must specify table to select from.")
                                  : QStringLiteral("The multi-part identifier \"%1\" could not be "
                                                   "bound.")
                                        .arg(qualifier.join(u'.')));
                continue;
            }
            Item it;
            // Expanded "*" items have no source expression, which makes them fail the grouping
            // check below.
            it.e = expression(*item.expr, scope);
            it.source = item.expr.get();
            // A condition is not a value in a select list, so "SELECT a = 1" is refused.
            if (it.e.predicate)
                failBatch(TsqlError::SyntaxError,
                          QStringLiteral("Incorrect syntax near '%1': a condition is not a value.")
                              .arg(shortText(print(*item.expr))));
            // The result column's name is the alias, then a column reference's own name, else
            // empty, which the derived-table check and callers may reject.
            it.name = !item.alias.isEmpty()                    ? item.alias
                      : item.expr->kind == ExprKind::ColumnRef ? item.expr->as<ColumnRef>().column()
                                                               : QString();
            it.alias = item.alias;
            items.push_back(std::move(it));
        }
        // Aggregated means an aggregate appeared in the select list or there is a GROUP BY; an
        // aggregate found only in HAVING does not make the select list aggregated.
        const bool aggregated = scope.sawAggregate || !s.groupBy.empty();

        // WHERE, GROUP BY, HAVING.
        QString where, groupBy, having;
        if (s.where) {
            scope.aggregatesAllowed = false;
            where = QStringLiteral(" WHERE ") + asCondition(*s.where, scope).sql;
        }
        // GROUP BY expressions use the text collation, so grouping agrees with how comparisons
        // treat case.
        if (!s.groupBy.empty()) {
            scope.aggregatesAllowed = false;
            QStringList parts;
            for (const ExprPtr &g : s.groupBy) {
                const Emitted e = expression(*g, scope);
                parts << comparable(e);
            }
            groupBy = QStringLiteral(" GROUP BY ") + parts.join(QStringLiteral(", "));
        }
        // In an aggregated query every item must be grouped or aggregated; an expanded "*" has no
        // source and fails by the name of its column.
        if (aggregated) {
            for (const Item &it : items) {
                if (it.source)
                    checkGrouping(*it.source, s.groupBy);
                else
                    failBatch(8120, QStringLiteral("Column '%1' is invalid in the select list "
                                                   "because it is not contained in either an "
                                                   "aggregate function or the GROUP BY clause.")
                                        .arg(it.name));
            }
        }
        // HAVING allows aggregates again, after WHERE and GROUP BY turned them off.
        if (s.having) {
            scope.aggregatesAllowed = true;
            having = QStringLiteral(" HAVING ") + asCondition(*s.having, scope).sql;
        }

        // Conversion to INSERT target columns.
        if (targets) {
            // For INSERT ... SELECT, the number of select items must equal the number of target
            // columns, counted after "*" is expanded.
            if (targets->size() != items.size())
                fail(TsqlError::ColumnCountMismatch,
                     QStringLiteral("Column name or number of supplied values does not match "
                                    "table definition."));
            for (std::size_t i = 0; i < items.size(); ++i) {
                const auto &[type, column] = (*targets)[i];
                const SqlType valueType = items[i].e.type;
                // The type before conversion goes to fitToColumn, so the dialect knows what it is
                // checking for width.
                Emitted converted = convert(items[i].e, type);
                if (!column.isEmpty())
                    converted.sql = m_dialect.fitToColumn(converted.sql, valueType, type, column);
                items[i].e.sql = converted.sql;
                items[i].e.type = type;
            }
        }

        // The store sees positional names (c1, c2, ...), or the alias where a query outside
        // an INSERT gives one, so ORDER BY can name it.
        std::vector<QString> outputNames;
        // Output names are c1, c2, ... by position unless the query is outside an INSERT and the
        // item has an alias. INSERT ... SELECT with defaults depends on the c names.
        for (std::size_t i = 0; i < items.size(); ++i)
            outputNames.push_back(!targets && !items[i].alias.isEmpty()
                                      ? items[i].alias
                                      : QStringLiteral("c%1").arg(i + 1));

        // ORDER BY: select-list aliases and ordinals first, then columns.
        QStringList order;
        // Each ORDER BY item is tried in turn as an alias, as an ordinal and as an expression; the
        // first that applies is used.
        for (const OrderItem &o : s.orderBy) {
            QString sql;
            // A bare name matches select-list aliases (ignoring case) before columns, so "ORDER BY
            // total" finds "... AS total".
            if (o.expr->kind == ExprKind::ColumnRef && o.expr->as<ColumnRef>().parts.size() == 1) {
                const QString name = o.expr->as<ColumnRef>().column();
                for (std::size_t i = 0; i < items.size() && sql.isEmpty(); ++i) {
                    if (!items[i].alias.isEmpty() &&
                        items[i].alias.compare(name, Qt::CaseInsensitive) == 0)
                        sql = id(outputNames[i]);
                }
            }
            // Only an integer literal is an ordinal: with three items, ORDER BY 2 becomes "2", and
            // 0 or 4 stop the batch with error 108.
            if (sql.isEmpty() && o.expr->kind == ExprKind::Literal &&
                o.expr->as<Literal>().literalKind == LiteralKind::Integer) {
                const int ordinal = o.expr->as<Literal>().text.toInt();
                if (ordinal < 1 || ordinal > int(items.size()))
                    failBatch(108, QStringLiteral("The ORDER BY position number %1 is out of range "
                                                  "of the number of items in the select list.")
                                       .arg(ordinal));
                // The ordinal passes through as a number, and the store reads it against the
                // emitted item list, whose order is the same.
                sql = QString::number(ordinal);
            }
            // Any other ORDER BY expression binds in the query's scope, with aggregates allowed
            // only in an aggregated query.
            if (sql.isEmpty()) {
                scope.aggregatesAllowed = aggregated;
                sql = comparable(expression(*o.expr, scope));
            }
            order << sql + (o.descending ? QStringLiteral(" DESC") : QString());
        }
        // Without ORDER BY, a query of one table reads it in primary-key order, as a scan of
        // its clustered key does; TOP relies on that.
        if (order.isEmpty() && !aggregated && !s.distinct && scope.sources.size() == 1 &&
            scope.sources[0].table) {
            const Source &only = scope.sources[0];
            // Primary-key columns in key order; a table with no key adds nothing here.
            for (int k : only.table->primaryKey)
                order << id(only.sqlAlias) + u'.' + id(only.table->columns[k].name);
            // A keyless view is ordered by its first column, so its row order does not depend on
            // the store.
            if (order.isEmpty() && only.table->isView && !only.columns.empty())
                order << id(only.sqlAlias) + u'.' + id(only.columns[0].name);
        }

        QString limit;
        // TOP converts to bigint with aggregates off; a negative constant fails with error 1060,
        // while a variable's sign is left to the store.
        if (s.top) {
            scope.aggregatesAllowed = false;
            Emitted top = convert(expression(*s.top, scope), SqlType::bigint());
            if (top.constant && !top.constant->isNull() && top.constant->asInteger() < 0)
                fail(1060, QStringLiteral("The number of rows in the TOP clause must be an integer "
                                          "of zero or more."));
            limit = m_dialect.limit(top.sql);
        }

        QStringList itemSql;
        for (std::size_t i = 0; i < items.size(); ++i)
            itemSql << items[i].e.sql + QStringLiteral(" AS ") + id(outputNames[i]);
        // Assembled in SQL clause order: the select list, then FROM, WHERE, GROUP BY, HAVING,
        // ORDER BY, and the dialect's limit at the end.
        out.sql = QStringLiteral("SELECT ") +
                  (s.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                  itemSql.join(QStringLiteral(", "));
        // A select with no FROM omits the clause, as in "SELECT 1".
        if (!fromParts.isEmpty())
            out.sql += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", "));
        out.sql += where + groupBy + having;
        if (!order.isEmpty())
            out.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        out.sql += limit;

        // Key columns are reported only for a single-table query that is not aggregated, where
        // each output row is one table row.
        const bool singleTable = scope.sources.size() == 1 && scope.sources[0].table && !aggregated;
        for (const Item &it : items) {
            ResultColumn rc;
            rc.name = it.name;
            rc.type = it.e.type;
            // Nullability, default, identity and key come only from items that are plain table
            // columns; other items keep the ResultColumn defaults.
            if (it.e.column) {
                rc.nullable = it.e.column->nullable;
                rc.hasDefault = it.e.column->hasDefault();
                rc.identity = it.e.identity;
                rc.key = singleTable && it.e.key;
            }
            out.columns.push_back(rc);
        }
        // Only the outermost select copies the parameters, after every subquery and derived table
        // has added to the shared list.
        if (topLevel)
            out.parameters = m_parameters;
        return out;
    }

    // ---- writes ----

    const TableDef &writableTable(const ObjectName &name) {
        // Writes resolve like reads but refuse views with error 4406.
        const TableDef &def = table(name);
        if (def.isView)
            failBatch(
                4406,
                QStringLiteral("Update or insert of view or function '%1' failed.").arg(def.name));
        return def;
    }

    Emitted defaultValue(const ColumnDef &column) {
        // The column's stored default text is parsed as an expression and bound in an empty scope,
        // so a default that names a column fails with InvalidColumn.
        auto parsed = Parser::parseExpression(column.defaultSql);
        if (std::holds_alternative<ParseError>(parsed))
            fail(TsqlError::ServerError,
                 QStringLiteral("The default of column '%1' cannot be read: %2")
                     .arg(column.name, std::get<ParseError>(parsed).message));
        // Each call binds afresh, so every row and statement gets its own parameters for the
        // default.
        Scope none;
        return expression(*std::get<ExprPtr>(parsed), none);
    }

    QString fitted(Emitted value, const ColumnDef &column, const TableDef &def) {
        // Converts a value to a column's type and checks its width: constants are checked here,
        // and other values are left to the dialect's fitToColumn at run time.
        const SqlType valueType = value.type;
        const Emitted converted = convert(std::move(value), column.type);
        const QString name = def.name + u'.' + column.name;
        if (converted.constant && !converted.constant->isNull() && column.type.isText()) {
            // Constants are checked here, so the statement never reaches the store.
            QString text = converted.constant->asText();
            int length = int(text.size());
            // Non-Unicode columns measure in GBK bytes; a character with no GBK form fails with
            // TextNotRepresentable.
            if (!column.type.isUnicode()) {
                const auto bytes = gbkByteLength(text);
                if (!bytes)
                    fail(TsqlError::TextNotRepresentable,
                         QStringLiteral("The value '%1' for %2 contains characters that the "
                                        "Chinese code page 936 cannot represent.")
                             .arg(shortText(text), name));
                length = *bytes;
            }
            const int width = column.type.length();
            if (width > 0) {
                // Trailing spaces that overflow are dropped before the width check: 'abc  ' fits
                // varchar(3) as 'abc', while 'abcd' fails with "takes 4 bytes, the column holds
                // 3".
                while (length > width && text.endsWith(u' ')) {
                    text.chop(1);
                    --length;
                }
                if (length > width)
                    fail(TsqlError::StringTruncated,
                         QStringLiteral("String or binary data would be truncated in %1: the "
                                        "value takes %2 %3, the column holds %4.")
                             .arg(name)
                             .arg(length)
                             .arg(column.type.isUnicode() ? QStringLiteral("characters")
                                                          : QStringLiteral("bytes"))
                             .arg(width));
                // Fixed-width char columns are padded with spaces: 'ab' in char(5) is stored as
                // 'ab   '.
                if (column.type.isFixedChar() && length < width)
                    text += QString(width - length, u' ');
            }
            // The checked and padded text is bound as a new parameter, replacing the one that
            // convert produced.
            return constantSql(Value::text(text), column.type);
        }
        if (converted.constant)
            return converted.sql;
        // The dialect gets the original type, the column type and the qualified column name for
        // its run-time check and error.
        return m_dialect.fitToColumn(converted.sql, valueType, column.type, name);
    }

    std::vector<int> insertColumns(const InsertStatement &s, const TableDef &def) {
        std::vector<int> columns;
        // Without a column list, the values fill every non-identity column in table order.
        if (s.columns.isEmpty()) {
            for (int i = 0; i < int(def.columns.size()); ++i)
                if (!def.columns[i].identity)
                    columns.push_back(i);
            return columns;
        }
        for (const QString &name : s.columns) {
            const int index = def.columnIndex(name);
            if (index < 0)
                failBatch(TsqlError::InvalidColumn,
                          QStringLiteral("Invalid column name '%1'.").arg(name));
            // Naming a column twice stops the batch with error 264.
            if (std::find(columns.begin(), columns.end(), index) != columns.end())
                failBatch(264, QStringLiteral("The column name '%1' is specified more than once in "
                                              "the SET clause or column list of an INSERT.")
                                   .arg(name));
            // Naming an identity column fails the statement, as explicit identity values are never
            // accepted here.
            if (def.columns[index].identity)
                fail(TsqlError::IdentityInsert,
                     QStringLiteral("Cannot insert explicit value for identity column in table "
                                    "'%1' when IDENTITY_INSERT is set to OFF.")
                         .arg(def.name));
            columns.push_back(index);
        }
        return columns;
    }

    BoundStatement insertStatement(const InsertStatement &s) {
        // Only real tables can be written; resolution errors and views stop the batch.
        const TableDef &def = writableTable(s.table);
        // DEFAULT VALUES supplies no columns, so every column with a default is written through
        // defaulted.
        std::vector<int> columns = s.defaultValues ? std::vector<int>{} : insertColumns(s, def);
        // Columns not given take their defaults, written out here so every store applies
        // them the same way.
        std::vector<int> defaulted;
        // Columns that are neither listed nor given a default are left out of the INSERT, so what
        // they receive is up to the store.
        for (int i = 0; i < int(def.columns.size()); ++i) {
            if (std::find(columns.begin(), columns.end(), i) == columns.end() &&
                def.columns[i].hasDefault())
                defaulted.push_back(i);
        }
        // Listed columns come first, then the defaulted ones, matching the order in which values
        // and defaults are appended.
        QStringList names;
        for (int i : columns)
            names << id(def.columns[i].name);
        for (int i : defaulted)
            names << id(def.columns[i].name);
        // Builds the default expressions each time it is called, so each VALUES row binds its own
        // copies of them.
        const auto defaults = [&]() {
            QStringList parts;
            for (int i : defaulted)
                parts << fitted(defaultValue(def.columns[i]), def.columns[i], def);
            return parts;
        };

        BoundStatement out;
        out.target = &def;
        QString body;
        // INSERT ... SELECT converts each select item to its target column and checks its width
        // through targets.
        if (s.select) {
            std::vector<std::pair<SqlType, QString>> targets;
            for (int i : columns)
                targets.emplace_back(def.columns[i].type, def.name + u'.' + def.columns[i].name);
            BoundStatement select = selectStatement(*s.select, nullptr, &targets, false);
            const QStringList extra = defaults();
            // Without defaults the select is the body, its items already in column order.
            if (extra.isEmpty()) {
                body = select.sql;
            } else {
                // The selected items are named c1..cN; the defaults follow them.
                QStringList outer;
                // The outer select reads the inner one's c1..cN, which holds because a select with
                // targets never uses aliases as output names.
                for (std::size_t i = 1; i <= columns.size(); ++i)
                    outer << id(QStringLiteral("s")) + u'.' + id(QStringLiteral("c%1").arg(i));
                body = QStringLiteral("SELECT ") + (outer + extra).join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM (") + select.sql + QStringLiteral(") AS ") +
                       id(QStringLiteral("s"));
            }
        } else if (s.defaultValues) {
            // With no defaulted columns the store's own DEFAULT VALUES form is written; otherwise
            // the defaults become one VALUES row.
            const QStringList values = defaults();
            body = values.isEmpty()
                       ? QStringLiteral("DEFAULT VALUES")
                       : QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + u')';
        } else {
            QStringList rows;
            Scope none;
            // Each row must match the number of columns: a short or long row fails with
            // ColumnCountMismatch.
            for (const ExprList &row : s.values) {
                if (row.size() != columns.size())
                    fail(TsqlError::ColumnCountMismatch,
                         QStringLiteral("Column name or number of supplied values does not match "
                                        "table definition."));
                QStringList values;
                for (std::size_t i = 0; i < row.size(); ++i) {
                    none.aggregatesAllowed = false;
                    values << fitted(expression(*row[i], none), def.columns[columns[i]], def);
                }
                // Every row gets the defaulted columns' values after its own, in the same order as
                // names.
                values << defaults();
                rows << u'(' + values.join(QStringLiteral(", ")) + u')';
            }
            body = QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
        }
        // The store's table name is used, with no alias.
        out.sql = QStringLiteral("INSERT INTO ") + id(def.storeName());
        if (!names.isEmpty())
            out.sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
        out.sql += u' ' + body;
        // The parameter list is copied once, after all rows, defaults and any select have bound.
        out.parameters = m_parameters;
        return out;
    }

    BoundStatement updateStatement(const UpdateStatement &s) {
        // UPDATE ... FROM is refused before anything else binds; only the target table is in
        // scope.
        if (!s.from.empty())
            failBatch(TsqlError::NotSupported,
                      QStringLiteral("UPDATE ... FROM is not supported by this server."));
        const TableDef &def = writableTable(s.table);
        Scope scope;
        // The target gets a generated alias, so the SET and WHERE expressions can name its
        // columns, unqualified or by the table's own name.
        Source source = tableSource(def, QString());
        scope.sources.push_back(source);
        QStringList sets;
        for (const Assignment &a : s.assignments) {
            const int index = def.columnIndex(a.column);
            if (index < 0)
                failBatch(TsqlError::InvalidColumn,
                          QStringLiteral("Invalid column name '%1'.").arg(a.column));
            // Assigning an identity column stops the statement with error 8102; an unknown column
            // stops the batch.
            if (def.columns[index].identity)
                fail(8102, QStringLiteral("Cannot update identity column '%1'.")
                               .arg(def.columns[index].name));
            scope.aggregatesAllowed = false;
            // Each value is bound in the table's scope, so "SET qty = qty + 1" reads the current
            // row, and it is fitted to the column like an inserted value.
            sets << id(def.columns[index].name) + QStringLiteral(" = ") +
                        fitted(expression(*a.value, scope), def.columns[index], def);
        }
        BoundStatement out;
        out.target = &def;
        // The store's table name with the same alias that the bound expressions use.
        out.sql = QStringLiteral("UPDATE ") + id(def.storeName()) + QStringLiteral(" AS ") +
                  id(source.sqlAlias) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (s.where) {
            scope.aggregatesAllowed = false;
            // WHERE binds after SET, in the same scope and with aggregates off.
            out.sql += QStringLiteral(" WHERE ") + asCondition(*s.where, scope).sql;
        }
        out.parameters = m_parameters;
        return out;
    }

    BoundStatement deleteStatement(const DeleteStatement &s) {
        // Like UPDATE: one aliased table in scope, so WHERE can name its columns; views stop the
        // batch.
        const TableDef &def = writableTable(s.table);
        Scope scope;
        Source source = tableSource(def, QString());
        scope.sources.push_back(source);
        BoundStatement out;
        out.target = &def;
        out.sql = QStringLiteral("DELETE FROM ") + id(def.storeName()) + QStringLiteral(" AS ") +
                  id(source.sqlAlias);
        if (s.where) {
            scope.aggregatesAllowed = false;
            out.sql += QStringLiteral(" WHERE ") + asCondition(*s.where, scope).sql;
        }
        out.parameters = m_parameters;
        return out;
    }

    BoundStatement scalarStatement(const Expr &e, std::optional<SqlType> target) {
        // Binds a single expression with no sources, so a column reference fails; a condition is
        // refused with error 4145.
        Scope none;
        Emitted v = expression(e, none);
        if (v.predicate)
            failBatch(4145,
                      QStringLiteral("A condition is not a value: '%1'.").arg(shortText(print(e))));
        // An optional target type converts the value, so a constant is checked against it at bind
        // time.
        if (target)
            v = convert(v, *target);
        BoundStatement out;
        out.sql = QStringLiteral("SELECT ") + v.sql;
        out.columns.push_back({QString(), v.type});
        out.parameters = m_parameters;
        return out;
    }

    BoundStatement conditionStatement(const Expr &e) {
        // The condition becomes 1 or 0; a NULL or unknown result falls to ELSE and gives 0.
        Scope none;
        const Emitted c = asCondition(e, none);
        BoundStatement out;
        out.sql =
            QStringLiteral("SELECT CASE WHEN ") + c.sql + QStringLiteral(" THEN 1 ELSE 0 END");
        out.columns.push_back({QString(), SqlType::integer()});
        out.parameters = m_parameters;
        return out;
    }
};

// Keeps only references; each call below builds a fresh Impl from them.
Binder::Binder(const BindContext &context, const SqlDialect &dialect)
    : m_context(context)
    , m_dialect(dialect) {}

const TableDef &Binder::table(const ObjectName &name) const {
    // A fresh Impl per call, so parameter numbering and t0, t1 aliases start over for every
    // statement.
    Impl impl(m_context, m_dialect);
    return impl.table(name);
}

BoundStatement Binder::select(const SelectStatement &statement) {
    Impl impl(m_context, m_dialect);
    // Only this entry passes topLevel as true, which makes the select copy its parameters.
    return impl.selectStatement(statement, nullptr, nullptr, true);
}

BoundStatement Binder::insert(const InsertStatement &statement) {
    Impl impl(m_context, m_dialect);
    return impl.insertStatement(statement);
}

BoundStatement Binder::update(const UpdateStatement &statement) {
    Impl impl(m_context, m_dialect);
    return impl.updateStatement(statement);
}

BoundStatement Binder::remove(const DeleteStatement &statement) {
    Impl impl(m_context, m_dialect);
    return impl.deleteStatement(statement);
}

BoundStatement Binder::scalar(const Expr &expression, std::optional<SqlType> target) {
    Impl impl(m_context, m_dialect);
    return impl.scalarStatement(expression, target);
}

BoundStatement Binder::condition(const Expr &condition) {
    Impl impl(m_context, m_dialect);
    return impl.conditionStatement(condition);
}

} // namespace tvk::tsql
