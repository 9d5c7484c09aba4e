#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

namespace tvk::client {

class ChartSeries;
class ChartView3D;

// Where a pie series goes inside the series area: its centre and radii (an ellipse when seen
// at a slant in 3D, with a side wall below its front half) and one slice per point with a
// value above 0, clockwise from twelve o'clock in the order of the points. Angles are in
// degrees, counter-clockwise from three o'clock, as QPainter takes them.
class PieGeometry {
public:
    struct Slice {
        int index = -1;  // of the point
        double from = 0; // the slice covers from .. from + span
        double span = 0;
        double middle() const { return from + span / 2; }
    };

    static constexpr double Gap = 4;

    PieGeometry(const ChartSeries &series, const ChartView3D &view, const QRectF &area);

    QPointF centre() const { return m_centre; }
    double radiusX() const { return m_radiusX; }
    double radiusY() const { return m_radiusY; }
    double thickness() const { return m_thickness; }
    QRectF topEllipse() const;
    const std::vector<Slice> &slices() const { return m_slices; }

    // The point of the top rim at that angle, dropped by that many pixels (the side wall).
    QPointF rimPoint(double degrees, double drop = 0) const;
    // Where a slice's value mark starts: its rim, at the foot of the wall for the front half.
    QPointF markStart(const Slice &slice) const;

    // The index of the point whose slice (top or side wall) is under a position, -1 for none.
    int pointAt(const QPointF &position) const;

    static double normalized(double degrees); // into 0 .. 360

private:
    void placeSlices(const ChartSeries &series, double startOffset);
    int sliceAt(double degrees) const;

    QPointF m_centre;
    double m_radiusX = 0;
    double m_radiusY = 0;
    double m_thickness = 0;
    std::vector<Slice> m_slices;
};

} // namespace tvk::client
