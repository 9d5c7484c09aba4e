/*
 * Paints a bar series from the positions its BarGeometry already holds, so this code only measures
 * text. paint() draws fixed layers from back to front, and a later layer covers an earlier one
 * where they overlap. The layers are the 3D walls, the grid, the axes, the tick labels, the bars,
 * the bar labels, the axis titles and, when the series turns them on, the value marks. Pen, brush
 * and font are never restored here; each step sets the ones it uses.
 */
#include "BarPainter.h"

#include "ChartModel.h"
#include "ChartScene.h"
#include "ValueMark.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tvk::client {

namespace {

// Fills for the 3D back wall, left wall and floor, and the pens for grid lines and wall edges.
const QColor WallColor(255, 255, 255);
const QColor SideWallColor(236, 236, 236);
const QColor FloorColor(220, 220, 220);
const QColor GridColor(190, 190, 190);
const QColor EdgeColor(128, 128, 128);

// Turns the text to read upwards inside rect. It draws in a box with width and height swapped,
// centred on rect's centre, and rotates it by -90 degrees so it lands on rect. For example, a rect
// 20 wide and 100 tall is drawn in a 100 by 20 box from (-50, -10); after turning, that box covers
// the original rect.
void drawTurnedText(QPainter &painter, const QRectF &rect, const QString &text, int alignment) {
    painter.save();
    painter.translate(rect.center());
    painter.rotate(-90);
    painter.drawText(QRectF(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width()),
                     alignment, text);
    painter.restore();
}

} // namespace

// Holds the scene's bar geometry and series by reference, so the scene must have both set and must
// outlive this painter.
BarPainter::BarPainter(QPainter &painter, const ChartScene &scene)
    : m_painter(painter)
    , m_scene(scene)
    , m_geometry(*scene.bars())
    , m_series(*scene.series()) {}

// The order is the depth order: walls and grid lie behind the bars, and the labels, titles and
// marks lie in front of them.
void BarPainter::paint() {
    paintWalls();
    paintGrid();
    paintAxes();
    paintTickLabels();
    paintBars();
    paintBarLabels();
    paintAxisTitles();
    if (m_series.marksVisible())
        paintMarks();
}

void BarPainter::paintWalls() {
    // Walls exist only in 3D; in 2D this layer draws nothing.
    if (!m_geometry.is3D())
        return;
    const QRectF plot = m_geometry.plot();
    auto back = [this](const QPointF &point) { return m_geometry.back(point); };
    m_painter.setPen(QPen(EdgeColor, 1));
    m_painter.setBrush(WallColor);
    // The back wall is the plot with each corner shifted by the depth. The left wall and the floor
    // join the plot's left and bottom edges to their shifted copies. The floor lies at the plot's
    // bottom, not at the base line.
    m_painter.drawPolygon(QPolygonF({back(plot.topLeft()), back(plot.topRight()),
                                     back(plot.bottomRight()), back(plot.bottomLeft())}));
    m_painter.setBrush(SideWallColor);
    m_painter.drawPolygon(QPolygonF(
        {plot.topLeft(), back(plot.topLeft()), back(plot.bottomLeft()), plot.bottomLeft()}));
    m_painter.setBrush(FloorColor);
    m_painter.drawPolygon(QPolygonF({plot.bottomLeft(), plot.bottomRight(),
                                     back(plot.bottomRight()), back(plot.bottomLeft())}));
}

void BarPainter::paintGrid() {
    const QRectF plot = m_geometry.plot();
    m_painter.setPen(QPen(GridColor, 1, Qt::DotLine));
    // One dotted line at each tick value, placed through the same yOf() that places the bars.
    for (const double tick : m_geometry.scale().ticks()) {
        const double y = m_geometry.yOf(tick);
        const QPointF left(plot.left(), y);
        const QPointF right(plot.right(), y);
        // In 3D a grid line runs across the back wall and then along the left wall to the front
        // edge, so it never crosses the front plane where the bars stand.
        if (m_geometry.is3D()) {
            m_painter.drawLine(m_geometry.back(left), m_geometry.back(right));
            m_painter.drawLine(left, m_geometry.back(left));
        } else {
            m_painter.drawLine(left, right);
        }
    }
}

void BarPainter::paintAxes() {
    const QRectF plot = m_geometry.plot();
    m_painter.setPen(QPen(Qt::black, 1));
    m_painter.drawLine(plot.topLeft(), plot.bottomLeft());
    // The base line is drawn at value 0, not at the plot's bottom. With negative values it
    // therefore runs through the plot, and bars grow up or down from it.
    const double base = m_geometry.baseline();
    m_painter.drawLine(QPointF(plot.left(), base), QPointF(plot.right(), base));
}

void BarPainter::paintTickLabels() {
    const QRectF plot = m_geometry.plot();
    m_painter.setFont(ChartText::plainFont());
    m_painter.setPen(Qt::black);
    const double height = QFontMetricsF(m_painter.font()).height();
    for (const double tick : m_geometry.scale().ticks()) {
        // The label box is 1000 wide and ends Gap left of the plot. Right alignment makes every
        // label end at that same x, and the box is vertically centred on the tick's y.
        const QRectF rect(plot.left() - BarGeometry::Gap - 1000, m_geometry.yOf(tick) - height / 2,
                          1000, height);
        m_painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter,
                           m_geometry.scale().tickText(tick));
    }
}

void BarPainter::paintBars() {
    m_painter.setPen(QPen(Qt::black, 1));
    // Back to front, so the front face of a nearer bar covers the side face of the bar behind it.
    for (const int i : m_geometry.drawingOrder()) {
        const BarGeometry::Bar &bar = m_geometry.bars()[std::size_t(i)];
        const QColor color = m_series.pointColor(i);
        if (!bar.side.isEmpty()) {
            m_painter.setBrush(color.darker(140));
            m_painter.drawPolygon(bar.side);
        }
        if (!bar.top.isEmpty()) {
            m_painter.setBrush(color.lighter(130));
            m_painter.drawPolygon(bar.top);
        }
        // The front face is drawn last so its outline lies over the edges it shares with the top
        // and side faces. The side face is darker (140) and the top face lighter (130) than the
        // point's colour.
        m_painter.setBrush(color);
        m_painter.drawRect(bar.front);
    }
}

void BarPainter::paintBarLabels() {
    m_painter.setFont(ChartText::plainFont());
    m_painter.setPen(Qt::black);
    const QFontMetricsF metrics(m_painter.font());
    for (int i = 0; i < m_series.pointCount(); ++i) {
        const QRectF rect = m_geometry.labelRect(i);
        const QString &label = m_series.point(i).label;
        // Turned labels are shortened to the rect's height, because that is their length once
        // turned. Right alignment puts the end of the text at the rect's top edge, next to the
        // plot.
        if (m_geometry.verticalLabels())
            drawTurnedText(m_painter, rect,
                           metrics.elidedText(label, Qt::ElideRight, rect.height()),
                           Qt::AlignRight | Qt::AlignVCenter);
        else
            m_painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void BarPainter::paintAxisTitles() {
    const ChartModel &model = m_scene.model();
    // An empty rect means the geometry left no room for that title, so it is skipped.
    if (const QRectF rect = m_geometry.leftTitleRect(); !rect.isEmpty()) {
        m_painter.setFont(model.leftAxisTitle().font());
        m_painter.setPen(model.leftAxisTitle().color);
        drawTurnedText(m_painter, rect, model.leftAxisTitle().text, Qt::AlignCenter);
    }
    if (const QRectF rect = m_geometry.bottomTitleRect(); !rect.isEmpty()) {
        m_painter.setFont(model.bottomAxisTitle().font());
        m_painter.setPen(model.bottomAxisTitle().color);
        m_painter.drawText(rect, Qt::AlignCenter, model.bottomAxisTitle().text);
    }
}

void BarPainter::paintMarks() {
    const double arrow = m_series.markArrowLength();
    for (int i = 0; i < m_series.pointCount(); ++i) {
        const BarGeometry::Bar &bar = m_geometry.bars()[std::size_t(i)];
        // Screen y grows downwards, so a positive bar's arrow goes up (-arrow) and a negative
        // bar's arrow goes down. This loop indexes bars by point index, so the geometry must hold
        // one bar per point.
        const QPointF tip = bar.markPoint + QPointF(0, bar.negative ? arrow : -arrow);
        ValueMark(bar.markPoint, tip, m_series.valueText(i)).paint(m_painter);
    }
}

} // namespace tvk::client
