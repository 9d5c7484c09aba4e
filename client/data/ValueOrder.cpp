/*
 * Implements ValueOrder::compare by settling NULLs first, then sending any pair of numeric kinds
 * to compareNumbers, then ordering other mismatched kinds by their Type enumerator, and finally
 * comparing text, date-time and blob values of the same kind by their own order. Every helper
 * returns -1, 0 or 1 through threeWay, which needs only operator<.
 */
#include "ValueOrder.h"

#include "TextWidth.h"

namespace tvk::client::ValueOrder {

namespace {

template <typename T> int threeWay(const T &a, const T &b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isNumber(Value::Type type) {
    return type == Value::Type::Integer || type == Value::Type::Money ||
           type == Value::Type::Float || type == Value::Type::Boolean;
}

std::int64_t wholeOf(const Value &v) {
    // Boolean counts as a number here, so true equals the integer 1 and false equals 0.
    return v.type() == Value::Type::Boolean ? (v.asBoolean() ? 1 : 0) : v.asInteger();
}

double doubleOf(const Value &v) {
    switch (v.type()) {
    case Value::Type::Money:
        return v.asMoney().toDouble();
    case Value::Type::Float:
        return v.asFloat();
    default:
        return double(wholeOf(v));
    }
}

// Exact where no float is involved: whole numbers compare as integers, with money as
// ten-thousandths.
int compareNumbers(const Value &a, const Value &b) {
    const bool aMoney = a.type() == Value::Type::Money;
    const bool bMoney = b.type() == Value::Type::Money;
    // When either side is a float, both sides become doubles, so a money value loses its exactness
    // in this case.
    if (a.type() == Value::Type::Float || b.type() == Value::Type::Float)
        return threeWay(doubleOf(a), doubleOf(b));
    if (!aMoney && !bMoney)
        return threeWay(wholeOf(a), wholeOf(b));
    // The widening to __int128 keeps a whole number times Money::Scale from overflowing; for
    // example, integer 5 becomes 5 × Scale units and so equals money 5.0000.
    const __int128 aUnits = aMoney ? a.asMoney().units() : __int128(wholeOf(a)) * Money::Scale;
    const __int128 bUnits = bMoney ? b.asMoney().units() : __int128(wholeOf(b)) * Money::Scale;
    return threeWay(aUnits, bUnits);
}

// Characters outside the code page sort after every character in it.
int orderOf(QChar c, bool caseInsensitive) {
    if (caseInsensitive)
        c = c.toCaseFolded();
    const std::uint16_t code = gbkCode(c.unicode());
    // The 0x10000 offset lifts every character without a code above any 16-bit code, and such
    // characters still order among themselves by their Unicode value.
    return code != 0 ? code : 0x10000 + c.unicode();
}

int compareText(QStringView a, QStringView b, bool caseInsensitive) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int order = threeWay(orderOf(a[i], caseInsensitive), orderOf(b[i], caseInsensitive));
        if (order != 0)
            return order;
    }
    // With an equal common prefix, the shorter text sorts first, so "ab" comes before "abc".
    return threeWay(a.size(), b.size());
}

} // namespace

int compare(const Value &a, const Value &b, bool caseInsensitive) {
    if (a.isNull() || b.isNull())
        return threeWay(!a.isNull(), !b.isNull());
    if (isNumber(a.type()) && isNumber(b.type()))
        return compareNumbers(a, b);
    if (a.type() != b.type())
        return threeWay(int(a.type()), int(b.type()));
    switch (a.type()) {
    case Value::Type::Text:
        return compareText(a.asText(), b.asText(), caseInsensitive);
    case Value::Type::DateTime:
        return threeWay(a.asDateTime(), b.asDateTime());
    case Value::Type::Blob:
        return threeWay(a.asBlob(), b.asBlob());
    // Kinds with no order of their own compare equal when both sides share the kind.
    default:
        return 0;
    }
}

} // namespace tvk::client::ValueOrder
