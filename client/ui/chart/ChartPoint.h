#pragma once

#include <QString>

namespace tvk::client {

// One point of a series: the text shown under its bar or beside its slice, and its value.
struct ChartPoint {
    QString label;
    double value = 0;
    bool operator==(const ChartPoint &) const = default;
};

} // namespace tvk::client
