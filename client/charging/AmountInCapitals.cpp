/*
 * Converts an amount to capital numerals by walking its fixed two-decimal digits from the fen
 * upward, pairing each digit with its numeral and the unit of its place.
 */
#include "AmountInCapitals.h"

#include "ChargeError.h"

#include <array>

namespace tvk::client {

namespace {

constexpr std::array<QStringView, 10> Numerals = {u"零", u"壹", u"贰", u"叁", u"肆",
                                                  u"伍", u"陆", u"柒", u"捌", u"玖"};

// The unit of each place, from the fen upwards.
constexpr std::array<QStringView, 14> Units = {u"分", u"角", u"元", u"拾", u"佰", u"千", u"万",
                                               u"拾", u"佰", u"千", u"亿", u"十", u"佰", u"千"};

} // namespace

QString AmountInCapitals(Money amount) {
    QString digits = amount.toFixed(2); // "-1234.50"; a sum that rounds to zero has no sign
    const bool negative = digits.startsWith(u'-');
    digits.remove(u'-');
    digits.remove(u'.');
    // At most 14 digits fit the units, so 999999999999.99 is the largest magnitude; "1234.50"
    // becomes "123450", 6 digits.
    if (digits.size() > qsizetype(Units.size()))
        throw ChargeError(QStringLiteral("金额%1超出大写金额的范围。").arg(amount.toFixed(2)));

    QString capitals;
    // For "123450": place 0 gives 零分, place 1 gives 伍角, place 2 gives 肆元, and so on up to 壹千, each
    // prepended.
    for (qsizetype place = 0; place < digits.size(); ++place) {
        const QChar digit = digits.at(digits.size() - 1 - place);
        capitals.prepend(Units[std::size_t(place)]);
        capitals.prepend(Numerals[std::size_t(digit.digitValue())]);
    }
    if (negative)
        capitals.prepend(u"负");
    return capitals;
}

} // namespace tvk::client
