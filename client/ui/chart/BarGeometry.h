#pragma once

#include "AxisScale.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <vector>

namespace tvk::client {

class ChartModel;
class ChartSeries;

// Where everything of a bar series goes inside the series area: the axis titles at the left
// and the bottom, the tick labels, the plot (the front plane of the drawing, with the base
// line at value 0), one bar per point with its faces, and the bar labels under the plot.
// Painting and hit-testing both read it, so a click finds exactly what was drawn.
class BarGeometry {
public:
    struct Bar {
        QRectF front;      // the front face; no height for a value of 0
        QPolygonF top;     // the face at the value's end, seen in 3D (empty in 2D)
        QPolygonF side;    // the side face seen in 3D (empty in 2D or when seen face on)
        QPointF markPoint; // where the value mark's line starts
        bool negative = false;
    };

    static constexpr double BarShareOfSlot = 0.7;
    static constexpr double Gap = 4;

    BarGeometry(const ChartSeries &series, const ChartModel &model, const QRectF &area);

    const AxisScale &scale() const { return m_scale; }
    QRectF plot() const { return m_plot; }
    double yOf(double value) const;
    double baseline() const { return yOf(0); }
    // The depth shift of the drawing, and a point of the front plane moved to the back.
    QPointF depth() const { return m_depth; }
    QPointF back(const QPointF &front) const;
    bool is3D() const { return !m_depth.isNull(); }

    const std::vector<Bar> &bars() const { return m_bars; }
    // The bars from the back to the front: a bar's side face hides behind its neighbour in
    // the direction the depth goes.
    std::vector<int> drawingOrder() const;
    double slotWidth() const { return m_slotWidth; }
    // The bar labels stand upright when they are wider than a bar's slot.
    bool verticalLabels() const { return m_verticalLabels; }
    QRectF labelRect(int index) const;
    QRectF leftTitleRect() const { return m_leftTitleRect; }
    QRectF bottomTitleRect() const { return m_bottomTitleRect; }

    // The index of the bar under a position, -1 for none.
    int pointAt(const QPointF &position) const;

private:
    void placeTitles(const ChartModel &model, QRectF &area);
    QRectF framePlot(const ChartSeries &series, const ChartModel &model, const QRectF &area);
    void placeBars(const ChartSeries &series);
    Bar makeBar(double left, double width, double value) const;

    AxisScale m_scale;
    QRectF m_plot;
    QPointF m_depth;
    double m_backScale = 1;
    std::vector<Bar> m_bars;
    double m_slotWidth = 0;
    double m_labelHeight = 0;
    bool m_verticalLabels = false;
    QRectF m_leftTitleRect;
    QRectF m_bottomTitleRect;
};

} // namespace tvk::client
