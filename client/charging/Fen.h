#pragma once

#include "Money.h"

#include <cstdint>

// The counter takes money in fen (hundredths of a yuan): charge line amounts, shares of a sum
// and the capitals of an invoice are whole fen, while fees may carry four decimals.
namespace tvk::client::fen {

constexpr std::int64_t UnitsPerFen = Money::Scale / 100;

inline bool isWhole(Money amount) {
    return amount.units() % UnitsPerFen == 0;
}

// The nearest whole fen, half away from zero (as the "0.00" format rounds).
inline Money rounded(Money amount) {
    const std::int64_t half = UnitsPerFen / 2;
    const std::int64_t units = amount.units();
    const std::int64_t fen =
        units >= 0 ? (units + half) / UnitsPerFen : -((-units + half) / UnitsPerFen);
    return Money::fromUnits(fen * UnitsPerFen);
}

} // namespace tvk::client::fen
