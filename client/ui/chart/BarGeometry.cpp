/*
 * Lays out a bar chart of one series inside a rectangle. The constructor fits the value scale
 * first, then cuts the axis titles off the area, then frames the plot, and only then places the
 * bars, because each step reads fields the one before it set: m_scale, m_plot, m_slotWidth,
 * m_depth and m_backScale. Each bar gets a front rectangle and, in 3D, top and side polygons.
 * Their back corners come from back(), which shifts a point by the depth vector and scales it
 * about the plot centre. pointAt walks drawingOrder backwards, so hit testing agrees with what is
 * painted on top.
 */
#include "BarGeometry.h"

#include "ChartModel.h"
#include "ChartText.h"
#include "ValueMark.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tvk::client {

namespace {

constexpr double MinimumHitHeight = 6; // a bar of 0 can still be clicked
constexpr double LargestLabelShare = 0.3;
constexpr double DeepestPerSlot = 4; // at 100 percent, a bar is at most four slots deep

bool allWhole(const ChartSeries &series) {
    return std::all_of(series.points().begin(), series.points().end(), [](const ChartPoint &point) {
        // An empty series counts as whole numbers, so its scale uses the integral step.
        return point.value == std::floor(point.value);
    });
}

AxisScale scaleFor(const ChartSeries &series) {
    // Starting both values at zero keeps zero inside the range even when every value is positive.
    double lowest = 0;
    double highest = 0;
    for (const ChartPoint &point : series.points()) {
        lowest = std::min(lowest, point.value);
        highest = std::max(highest, point.value);
    }
    return AxisScale::fit(lowest, highest, allWhole(series));
}

double widestTick(const AxisScale &scale, const QFontMetricsF &metrics) {
    double widest = 0;
    for (const double tick : scale.ticks())
        widest = std::max(widest, metrics.horizontalAdvance(scale.tickText(tick)));
    return widest;
}

double widestLabel(const ChartSeries &series, const QFontMetricsF &metrics) {
    double widest = 0;
    for (const ChartPoint &point : series.points())
        widest = std::max(widest, metrics.horizontalAdvance(point.label));
    return widest;
}

// The room above the plot that the marks of the highest bars need.
double roomAbove(const ChartSeries &series) {
    if (!series.marksVisible())
        return BarGeometry::Gap * 2;
    return series.markArrowLength() + ValueMark::height() + BarGeometry::Gap;
}

QRectF zoomed(const QRectF &plot, const ChartView3D &view) {
    const double factor = view.zoomPercent() / 100.0;
    QRectF result(0, 0, plot.width() * factor, plot.height() * factor);
    // Zooming scales about the plot's centre, shifted by the view's offsets.
    result.moveCenter(plot.center() + QPointF(view.horizontalOffset(), view.verticalOffset()));
    return result;
}

// Never a plot of no or negative size: a tiny widget still draws something sane.
QRectF atLeastOnePixel(QRectF rect) {
    rect.setWidth(std::max(rect.width(), 1.0));
    rect.setHeight(std::max(rect.height(), 1.0));
    return rect;
}

} // namespace

BarGeometry::BarGeometry(const ChartSeries &series, const ChartModel &model, const QRectF &area)
    : m_scale(scaleFor(series)) {
    QRectF rest = area;
    placeTitles(model, rest);
    m_plot = framePlot(series, model, rest);
    placeBars(series);
}

void BarGeometry::placeTitles(const ChartModel &model, QRectF &area) {
    if (const ChartText &left = model.leftAxisTitle(); !left.isEmpty()) {
        // The left title gets a strip as wide as one line of its font is high.
        const double height = std::ceil(QFontMetricsF(left.font()).height());
        m_leftTitleRect = QRectF(area.left(), area.top(), height, area.height());
        area.setLeft(m_leftTitleRect.right() + Gap);
    }
    if (const ChartText &bottom = model.bottomAxisTitle(); !bottom.isEmpty()) {
        const double height = std::ceil(QFontMetricsF(bottom.font()).height());
        m_bottomTitleRect = QRectF(area.left(), area.bottom() - height, area.width(), height);
        area.setBottom(m_bottomTitleRect.top() - Gap);
    }
}

QRectF BarGeometry::framePlot(const ChartSeries &series, const ChartModel &model,
                              const QRectF &area) {
    const QFontMetricsF metrics(ChartText::plainFont());
    const double tickWidth = widestTick(m_scale, metrics) + Gap;
    QRectF plot(area.left() + tickWidth, area.top() + roomAbove(series), area.width() - tickWidth,
                0);
    // This bottom is provisional, allowing one line of labels. It is set again once it is known
    // whether the labels stand vertical.
    plot.setBottom(area.bottom() - metrics.height() - Gap);
    plot = atLeastOnePixel(plot);

    // The depth follows the drawing's size, so that the look stays the same when it grows,
    // but many narrow bars get a shallower one, so that they do not turn into deep slabs.
    const ChartView3D &view = model.view3D();
    const int slotCount = std::max(1, series.pointCount());
    const double fullDepth =
        std::min({plot.width() / 2, plot.height() / 2, plot.width() / slotCount * DeepestPerSlot});
    const double depth = view.isEnabled() ? fullDepth * view.depthPercent() / 100.0 : 0;
    const QPointF shift = view.depthVector(depth);
    // The plot gives up room on the sides toward which the back faces reach, so the shifted back
    // stays inside the area.
    plot.setLeft(plot.left() + std::max(-shift.x(), 0.0));
    plot.setRight(plot.right() - std::max(shift.x(), 0.0));
    plot.setTop(plot.top() + std::max(-shift.y(), 0.0));

    const double widest = widestLabel(series, metrics);
    // Labels stand vertical once the widest one does not fit a slot less a gap. Their height is
    // then capped at 30 percent of the area's height.
    m_verticalLabels = widest > plot.width() / slotCount - Gap;
    m_labelHeight = m_verticalLabels ? std::min(widest, area.height() * LargestLabelShare)
                                     : std::ceil(metrics.height());
    plot.setBottom(area.bottom() - m_labelHeight - Gap - std::max(shift.y(), 0.0));
    // Zoom is applied after the layout is done, so a zoomed plot can reach past the area.
    plot = zoomed(atLeastOnePixel(plot), view);

    const double zoom = view.zoomPercent() / 100.0;
    // The depth is scaled by the same zoom as the plot, so the bars keep their look at any zoom.
    m_depth = shift * zoom;
    m_backScale = view.perspectiveScale(depth * zoom, std::max(plot.width(), plot.height()));
    m_slotWidth = plot.width() / slotCount;
    return plot;
}

void BarGeometry::placeBars(const ChartSeries &series) {
    const double width = m_slotWidth * BarShareOfSlot;
    for (int i = 0; i < series.pointCount(); ++i) {
        // Each bar is centred in its slot and takes BarShareOfSlot of the slot's width.
        const double left = m_plot.left() + i * m_slotWidth + (m_slotWidth - width) / 2;
        m_bars.push_back(makeBar(left, width, series.point(i).value));
    }
}

BarGeometry::Bar BarGeometry::makeBar(double left, double width, double value) const {
    Bar bar;
    const double base = baseline();
    const double end = yOf(value);
    bar.front =
        QRectF(QPointF(left, std::min(base, end)), QPointF(left + width, std::max(base, end)));
    bar.negative = value < 0;
    const QRectF &front = bar.front;
    if (is3D()) {
        bar.top = QPolygonF(
            {front.topLeft(), front.topRight(), back(front.topRight()), back(front.topLeft())});
        // The side face is drawn on the side the depth reaches toward; with no sideways depth
        // there is none.
        if (m_depth.x() > 0)
            bar.side = QPolygonF({front.topRight(), front.bottomRight(), back(front.bottomRight()),
                                  back(front.topRight())});
        else if (m_depth.x() < 0)
            bar.side = QPolygonF({front.topLeft(), front.bottomLeft(), back(front.bottomLeft()),
                                  back(front.topLeft())});
    }
    const QPointF edge(front.center().x(), bar.negative ? front.bottom() : front.top());
    // The mark sits halfway between the front and back edges at the bar's outer end: its top when
    // positive, its bottom when negative.
    bar.markPoint = (edge + back(edge)) / 2;
    return bar;
}

double BarGeometry::yOf(double value) const {
    // Screen y grows downward, so fraction 0 lies at the plot's bottom and 1 at its top.
    return m_plot.bottom() - m_scale.fraction(value) * m_plot.height();
}

QPointF BarGeometry::back(const QPointF &front) const {
    const QPointF centre = m_plot.center();
    // With m_backScale 1 the back point is just the front point plus the depth. A smaller scale
    // pulls it toward the plot centre.
    return centre + (front + m_depth - centre) * m_backScale;
}

QRectF BarGeometry::labelRect(int index) const {
    const double centre = m_plot.left() + (index + 0.5) * m_slotWidth;
    // Labels start below the plot and also below any depth that reaches downward.
    const double top = m_plot.bottom() + std::max(m_depth.y(), 0.0) + Gap;
    return QRectF(centre - m_slotWidth / 2, top, m_slotWidth, m_labelHeight);
}

std::vector<int> BarGeometry::drawingOrder() const {
    std::vector<int> order(m_bars.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // When the depth reaches left, bars are painted from right to left, so each bar is painted
    // after the one to its right.
    if (m_depth.x() < 0)
        std::reverse(order.begin(), order.end());
    return order;
}

int BarGeometry::pointAt(const QPointF &position) const {
    // A bar drawn later covers those drawn before it, so the last one hit is the one seen.
    const std::vector<int> order = drawingOrder();
    for (auto i = order.rbegin(); i != order.rend(); ++i) {
        const Bar &bar = m_bars[std::size_t(*i)];
        QRectF hit = bar.front;
        // A bar of zero height, for example, becomes a 6-pixel band centred on the baseline.
        if (hit.height() < MinimumHitHeight)
            hit = QRectF(hit.left(), hit.center().y() - MinimumHitHeight / 2, hit.width(),
                         MinimumHitHeight);
        if (hit.contains(position) || bar.top.containsPoint(position, Qt::WindingFill) ||
            bar.side.containsPoint(position, Qt::WindingFill))
            return *i;
    }
    // The result is -1 when the position hits no bar.
    return -1;
}

} // namespace tvk::client
