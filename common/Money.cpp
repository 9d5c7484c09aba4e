/*
 * Turns text and floats into a count of ten-thousandths and formats such counts back as decimal
 * text, using only integer arithmetic for parsing and formatting. parse strips an optional yen
 * sign and a sign, skips grouping commas, refuses more than four decimals and checks each step
 * that could overflow.
 */
#include "Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvk {

std::optional<Money> Money::parse(QStringView text) {
    QStringView t = text.trimmed();
    if (t.startsWith(u'￥') || t.startsWith(u'¥'))
        t = t.mid(1).trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool seenDigit = false;
    bool inFraction = false;
    // A whole part above this is refused before it is multiplied by 10, so the digit loop never
    // overflows; the scaling to units is checked again below.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / Scale / 10;
    for (QChar c : t) {
        if (c == u'.') {
            if (inFraction)
                return std::nullopt;
            inFraction = true;
        } else if (c == u',' && !inFraction) {
            // Commas before the decimal point are skipped wherever they stand; a comma after it
            // reaches the refusal branch.
            continue;
        } else if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            const int d = c.unicode() - '0';
            if (inFraction) {
                if (++fractionDigits > 4)
                    return std::nullopt;
                fraction = fraction * 10 + d;
            } else {
                if (whole > limit)
                    return std::nullopt;
                whole = whole * 10 + d;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    // Pads the fraction to four digits: "3.5" gives fraction 5 with one digit, padded to 5000, so
    // units = 3 * 10000 + 5000 = 35000.
    for (int i = fractionDigits; i < 4; ++i)
        fraction *= 10;
    std::int64_t units = 0;
    if (__builtin_mul_overflow(whole, Scale, &units) ||
        __builtin_add_overflow(units, fraction, &units))
        return std::nullopt;
    // The sign is applied after the magnitude has been built.
    return Money(negative ? -units : units);
}

std::optional<Money> Money::fromDouble(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // std::round rounds halves away from zero. The 9.0e18 bound lies below the int64 maximum, so
    // the cast below stays in range.
    const double scaled = std::round(value * Scale);
    if (std::fabs(scaled) > 9.0e18)
        return std::nullopt;
    return Money(static_cast<std::int64_t>(scaled));
}

QString Money::toFixed(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    const bool negative = m_units < 0;
    // Work on the magnitude as unsigned so the most negative amount cannot overflow.
    std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    // Rounds half up on the magnitude: 1234.5678 is 12345678 units, and toFixed(2) gives (12345678
    // + 50) / 100 = 123457, printed as "1234.57".
    magnitude = (magnitude + std::uint64_t(divisor / 2)) / std::uint64_t(divisor);
    std::uint64_t pow = 1;
    for (int i = 0; i < decimals; ++i)
        pow *= 10;
    QString s = QString::number(magnitude / pow);
    if (decimals > 0)
        s += u'.' + QString::number(magnitude % pow).rightJustified(decimals, u'0');
    // No minus sign when rounding reaches zero: -0.0001 with two decimals prints "0.00".
    if (negative && magnitude != 0)
        s.prepend(u'-');
    return s;
}

QString Money::toString() const {
    QString s = toFixed(4);
    // Trailing zeros are trimmed only after a decimal point, so "150" keeps its zero.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

} // namespace tvk
