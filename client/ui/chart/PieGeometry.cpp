/*
 * Sizes the pie to the series area less the room its value marks need, applies the 3D aspect, wall
 * and zoom, then places one slice per positive value. Drawing and hit tests read the same centre,
 * radii and slice angles, so a click finds the slice drawn under it.
 */
#include "PieGeometry.h"

#include "ChartSeries.h"
#include "ChartView3D.h"
#include "ValueMark.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvk::client {

namespace {

constexpr double SmallestRadius = 4;
constexpr double TwelveOClock = 90;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// The room around the pie its value marks need, across and up and down.
QPointF markRoom(const ChartSeries &series) {
    // Without marks only a small gap is kept on each side.
    if (!series.marksVisible())
        return {PieGeometry::Gap, PieGeometry::Gap};
    const QFontMetricsF metrics(ValueMark::font());
    double widest = 0;
    for (int i = 0; i < series.pointCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(series.valueText(i)));
    const double arrow = series.markArrowLength();
    // Across: line, widest value text and gaps; up and down: line and one box height.
    return {arrow + widest + 4 * PieGeometry::Gap, arrow + ValueMark::height() + PieGeometry::Gap};
}

} // namespace

PieGeometry::PieGeometry(const ChartSeries &series, const ChartView3D &view, const QRectF &area) {
    const QPointF room = markRoom(series);
    const double aspect = view.pieAspect();
    const double wallPerRadius = view.pieThickness(1);
    const double across = (area.width() - 2 * room.x()) / 2;
    // The height must hold two vertical radii plus the wall, all proportional to the horizontal
    // radius: 160 free pixels, aspect 0.26 and wall 0.145 give 160 / 0.665, about 241.
    const double upDown = (area.height() - 2 * room.y()) / (2 * aspect + wallPerRadius);
    const double zoom = view.zoomPercent() / 100.0;
    // The tighter limit wins, never below 4 pixels; zoom applies after it, so a zoomed pie may
    // reach past the area.
    m_radiusX = std::max(SmallestRadius, std::min(across, upDown)) * zoom;
    m_radiusY = m_radiusX * aspect;
    m_thickness = m_radiusX * wallPerRadius;
    m_centre = area.center() + QPointF(view.horizontalOffset(), view.verticalOffset()) -
               QPointF(0, m_thickness / 2);
    placeSlices(series, view.pieStartOffset());
}

void PieGeometry::placeSlices(const ChartSeries &series, double startOffset) {
    double total = 0;
    for (const ChartPoint &point : series.points())
        total += std::max(point.value, 0.0);
    // No positive total: no slices, so nothing is drawn and every hit test gives -1.
    if (total <= 0)
        return;
    // Example: offset 15 with values 1 and 3 gives a slice from 345 spanning 90 (running past 360)
    // and one from 75 spanning 270.
    double start = TwelveOClock - startOffset; // slices run clockwise, so angles fall
    for (int i = 0; i < series.pointCount(); ++i) {
        const double value = series.point(i).value;
        // Zero and negative values get no slice, but later slices keep their own point index.
        if (value <= 0)
            continue;
        const double span = value / total * 360.0;
        start -= span;
        m_slices.push_back({i, normalized(start), span});
    }
}

QRectF PieGeometry::topEllipse() const {
    return QRectF(m_centre.x() - m_radiusX, m_centre.y() - m_radiusY, 2 * m_radiusX, 2 * m_radiusY);
}

QPointF PieGeometry::rimPoint(double angle, double drop) const {
    return {m_centre.x() + m_radiusX * std::cos(radians(angle)),
            m_centre.y() - m_radiusY * std::sin(radians(angle)) + drop};
}

QPointF PieGeometry::markStart(const Slice &slice) const {
    const double angle = slice.middle();
    // A negative sine is the lower, front half of the rim, where the wall hangs, so the mark
    // starts at its foot.
    const bool front = std::sin(radians(angle)) < 0;
    return rimPoint(angle, front ? m_thickness : 0);
}

double PieGeometry::normalized(double angle) {
    const double result = std::fmod(angle, 360.0);
    return result < 0 ? result + 360.0 : result;
}

int PieGeometry::sliceAt(double angle) const {
    for (const Slice &slice : m_slices) {
        // Measured from each slice's start modulo 360, so a slice running past 360 also matches
        // angles just after 0.
        if (normalized(angle - slice.from) < slice.span)
            return slice.index;
    }
    return -1;
}

int PieGeometry::pointAt(const QPointF &position) const {
    if (m_slices.empty())
        return -1;
    // Scaled so the top ellipse becomes the unit circle.
    const double x = (position.x() - m_centre.x()) / m_radiusX;
    const double y = (m_centre.y() - position.y()) / m_radiusY;
    if (x * x + y * y <= 1)
        return sliceAt(degrees(std::atan2(y, x)));
    // The side wall hangs below the front half of the rim.
    if (m_thickness <= 0 || std::abs(x) > 1)
        return -1;
    // The front rim lies this far below the centre at this x; the wall spans from there down by
    // the thickness.
    const double rimDrop = m_radiusY * std::sqrt(1 - x * x); // below the centre
    const double below = position.y() - (m_centre.y() + rimDrop);
    if (below < 0 || below > m_thickness)
        return -1;
    // The angle of the front rim point straight above the position, always in the lower half.
    return sliceAt(degrees(std::atan2(-rimDrop / m_radiusY, x)));
}

} // namespace tvk::client
