#include "PiePainter.h"

#include "ChartSeries.h"
#include "PieGeometry.h"
#include "ValueMark.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tvk::client {

namespace {

constexpr double WallStep = 2; // degrees between the points of a wall's curve
constexpr int QtAngleUnit = 16;

// The front half of the rim, once and once more a full turn on, so that a slice's range
// (which may run past 360) meets it either way.
constexpr std::array<std::pair<double, double>, 2> FrontHalves = {{{180, 360}, {540, 720}}};

} // namespace

PiePainter::PiePainter(QPainter &painter, const PieGeometry &geometry, const ChartSeries &series)
    : m_painter(painter)
    , m_geometry(geometry)
    , m_series(series) {}

void PiePainter::paint() {
    if (m_geometry.thickness() > 0)
        paintWalls();
    paintSlices();
    if (m_series.marksVisible())
        paintMarks();
}

void PiePainter::paintWalls() {
    for (const PieGeometry::Slice &slice : m_geometry.slices()) {
        for (const auto &[low, high] : FrontHalves) {
            const double from = std::max(slice.from, low);
            const double to = std::min(slice.from + slice.span, high);
            if (to > from)
                paintWall(slice.index, from, to);
        }
    }
}

// The wall below the rim between two angles: the rim's curve, and the same curve dropped.
void PiePainter::paintWall(int index, double from, double to) {
    QPolygonF top;
    QPolygonF bottom;
    const int steps = std::max(1, int(std::ceil((to - from) / WallStep)));
    for (int i = 0; i <= steps; ++i) {
        const double angle = from + (to - from) * i / steps;
        top << m_geometry.rimPoint(angle);
        bottom.prepend(m_geometry.rimPoint(angle, m_geometry.thickness()));
    }
    const QColor color = m_series.pointColor(index).darker(150);
    m_painter.setPen(QPen(color.darker(120), 1));
    m_painter.setBrush(color);
    m_painter.drawPolygon(top + bottom);
}

void PiePainter::paintSlices() {
    m_painter.setPen(QPen(Qt::black, 1));
    const QRectF ellipse = m_geometry.topEllipse();
    for (const PieGeometry::Slice &slice : m_geometry.slices()) {
        m_painter.setBrush(m_series.pointColor(slice.index));
        m_painter.drawPie(ellipse, int(std::lround(slice.from * QtAngleUnit)),
                          int(std::lround(slice.span * QtAngleUnit)));
    }
}

void PiePainter::paintMarks() {
    const double arrow = m_series.markArrowLength();
    for (const PieGeometry::Slice &slice : m_geometry.slices()) {
        const double angle = slice.middle() * std::numbers::pi / 180.0;
        const QPointF start = m_geometry.markStart(slice);
        const QPointF tip = start + QPointF(std::cos(angle), -std::sin(angle)) * arrow;
        ValueMark(start, tip, m_series.valueText(slice.index)).paint(m_painter);
    }
}

} // namespace tvk::client
