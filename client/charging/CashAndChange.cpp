#include "CashAndChange.h"

#include <algorithm>

namespace tvk::client {

// For a total of 50, handing over 30 gives cash 50 and change 0; handing over 100 gives change 50.
CashAndChange CashAndChange::settle(Money total, Money cashHandedOver) {
    const Money cash = std::max(cashHandedOver, total);
    return {cash, cash - total};
}

} // namespace tvk::client
