/*
 * Turns millimetres into device pixels from the device's logical resolution, each axis on its own.
 */
#include "DeviceScale.h"

#include <QPaintDevice>

namespace tvk::client {

namespace {

constexpr double MillimetresPerInch = 25.4;

} // namespace

// Example: 300 dpi gives about 11.8 pixels per millimetre.
DeviceScale::DeviceScale(const QPaintDevice &device)
    : m_pixelsPerMmX(device.logicalDpiX() / MillimetresPerInch)
    , m_pixelsPerMmY(device.logicalDpiY() / MillimetresPerInch) {}

QRectF DeviceScale::rect(double left, double top, double width, double height) const {
    return {x(left), y(top), x(width), y(height)};
}

} // namespace tvk::client
