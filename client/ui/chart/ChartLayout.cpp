/*
 * Splits a chart's bounds into title, foot, legend and series area. Each step cuts its part off a
 * shrinking rectangle, so later parts never overlap earlier ones.
 */
#include "ChartLayout.h"

#include "ChartModel.h"

#include <QFontMetricsF>
#include <cmath>

namespace tvk::client {

namespace {

// The height a text takes, its lines included; 0 for no text.
double textHeight(const ChartText &text, double width) {
    // No text means no strip, and the constructor then leaves that rect empty.
    if (text.isEmpty())
        return 0;
    // Measures the text word-wrapped to the given width, with 10000 as the height limit. The
    // height is rounded up to a whole pixel, so 38.4 becomes 39.
    const QRectF needed = QFontMetricsF(text.font())
                              .boundingRect(QRectF(0, 0, width, 10000),
                                            Qt::AlignHCenter | Qt::TextWordWrap, text.text);
    return std::ceil(needed.height());
}

// The strip a legend at that position leaves for the series.
QRectF besideLegend(const QRectF &area, const QRectF &legend, LegendPosition position) {
    constexpr double Gap = ChartLayout::Margin;
    QRectF rest = area;
    // Cuts the legend's side off the area and leaves one Margin before the legend. For a legend
    // from x 400 to 520 on the right, the area's right edge becomes 392.
    switch (position) {
    case LegendPosition::Left:
        rest.setLeft(legend.right() + Gap);
        break;
    case LegendPosition::Right:
        rest.setRight(legend.left() - Gap);
        break;
    case LegendPosition::Top:
        rest.setTop(legend.bottom() + Gap);
        break;
    case LegendPosition::Bottom:
        rest.setBottom(legend.top() - Gap);
        break;
    }
    return rest;
}

} // namespace

ChartLayout::ChartLayout(const ChartModel &model, const QRectF &bounds)
    : m_bounds(bounds) {
    // The title and the foot are cut first, so the legend is centred in what lies between them.
    QRectF area = bounds.adjusted(Margin, Margin, -Margin, -Margin);
    if (const double height = textHeight(model.title(), area.width()); height > 0) {
        m_titleRect = QRectF(area.left(), area.top(), area.width(), height);
        area.setTop(m_titleRect.bottom() + Margin);
    }
    if (const double height = textHeight(model.foot(), area.width()); height > 0) {
        m_footRect = QRectF(area.left(), area.bottom() - height, area.width(), height);
        area.setBottom(m_footRect.top() - Margin);
    }
    // Without a shown series, or with the legend hidden, m_legend stays default-constructed and
    // therefore empty.
    const ChartSeries *shown = model.shownSeries();
    if (model.isLegendVisible() && shown) {
        m_legend = ChartLegend(*shown);
        const QRectF legendRect = m_legend.placeIn(area, model.legendPosition());
        // A legend with no room for even one entry takes no space, and the series keeps the whole
        // area.
        if (!legendRect.isEmpty())
            area = besideLegend(area, legendRect, model.legendPosition());
    }
    m_seriesArea = area;
}

} // namespace tvk::client
