#pragma once

#include "Money.h"

#include <QString>

namespace tvk::client {

// The sum in Chinese capital numerals for the invoice field "大写金额": the amount rounded to
// the fen (half away from zero), then every digit with the unit of its place, zeros included:
// 1234.5 gives 壹千贰佰叁拾肆元伍角零分, 100 gives 壹佰零拾零元零角零分. The units are the
// invoice's own: 千 for thousands and 十 for the ten of 亿.
// A negative amount gets a leading "负" before the capitals of its magnitude. Throws
// ChargeError for 10^12 yuan or more, which the units do not reach.
QString AmountInCapitals(Money amount);

} // namespace tvk::client
