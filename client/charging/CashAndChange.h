#pragma once

#include "Money.h"

namespace tvk::client {

// "现金：" and "找补：" after Enter in the cash edit (and again before posting): cash below the
// total is taken as the total, so the change is never negative.
struct CashAndChange {
    Money cash;
    Money change;

    static CashAndChange settle(Money total, Money cashHandedOver);

    bool operator==(const CashAndChange &) const = default;
};

} // namespace tvk::client
