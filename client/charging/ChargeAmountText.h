#pragma once

#include "Money.h"

#include <QString>

namespace tvk::client {

// The text of the amount edit "交费金额：" as the computation by amount reads it: a leading
// "￥" is dropped and the rest is read as a decimal number; the edit's own display format may
// have put thousands separators in ("￥1,234.0").
class ChargeAmountText {
public:
    // Throws ChargeError when the text is not a number (or has more than four decimals).
    static Money parse(const QString &text);
};

} // namespace tvk::client
