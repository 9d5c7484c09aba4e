#pragma once

#include <QPointF>
#include <QRectF>

class QPaintDevice;

namespace tvk::client {

// Millimetres to the pixels of a paint device (a PDF writer, a printer, the preview). The
// painter is not scaled instead, because fonts take their point sizes from the device's
// resolution and would then be scaled twice.
class DeviceScale {
public:
    explicit DeviceScale(const QPaintDevice &device);

    double x(double millimetres) const { return millimetres * m_pixelsPerMmX; }
    double y(double millimetres) const { return millimetres * m_pixelsPerMmY; }
    QPointF point(double left, double top) const { return {x(left), y(top)}; }
    QRectF rect(double left, double top, double width, double height) const;

private:
    double m_pixelsPerMmX;
    double m_pixelsPerMmY;
};

} // namespace tvk::client
