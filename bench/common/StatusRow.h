#pragma once

#include "SqlDateTime.h"

#include <array>
#include <optional>

namespace tvk::bench {

// The part of a subscriber's userstatus row a booking depends on: for each class the end of
// its paid time (endday1..16) and whether it is stopped (Sta1..16 above zero).
struct StatusRow {
    static constexpr int Classes = 16;
    std::array<std::optional<SqlDateTime>, Classes> endDay;
    std::array<qint64, Classes> stopped{};
};

} // namespace tvk::bench
