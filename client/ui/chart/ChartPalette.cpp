#include "ChartPalette.h"

#include <array>

namespace tvk::client {

namespace {

constexpr std::array<QRgb, 12> Colors = {
    0xff0000, // red
    0x00a000, // green
    0xffd700, // gold
    0x1e64dc, // blue
    0xff8c00, // orange
    0x8c8c8c, // gray
    0xdc00dc, // fuchsia
    0x008c8c, // teal
    0x000080, // navy
    0x800000, // maroon
    0x80c800, // lime
    0x800080, // purple
};

} // namespace

QColor ChartPalette::colorAt(int index) {
    const int count = int(Colors.size());
    return QColor::fromRgb(Colors[((index % count) + count) % count]);
}

int ChartPalette::size() {
    return int(Colors.size());
}

} // namespace tvk::client
