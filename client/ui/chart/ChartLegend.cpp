/*
 * Builds a legend from a series' points, measuring the widest label and the widest value once.
 * placeIn() then sizes the legend's frame for a side and lays the entries into it row by row. On
 * the left or right the legend is one column and drops the entries it cannot fit. On the top or
 * bottom it uses as many columns as fit. rect() and each entry's rect are valid only after
 * placeIn().
 */
#include "ChartLegend.h"

#include "ChartSeries.h"
#include "ChartText.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tvk::client {

namespace {

constexpr double LargestShareOfWidth = 0.4;

} // namespace

ChartLegend::ChartLegend(const ChartSeries &series) {
    const QFontMetricsF metrics(font());
    for (int i = 0; i < series.pointCount(); ++i) {
        Entry entry{series.pointColor(i), series.point(i).label, series.valueText(i), {}};
        // Each entry gets the width of the widest label and the widest value, so the columns line
        // up.
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(entry.label));
        m_valueWidth = std::max(m_valueWidth, metrics.horizontalAdvance(entry.value));
        m_entries.push_back(std::move(entry));
    }
}

QFont ChartLegend::font() {
    return ChartText::plainFont(12);
}

double ChartLegend::entryWidth() const {
    // Swatch column, label, gap, value, gap. For example, with a label of 60 and a value of 30
    // this is 16 + 60 + 6 + 30 + 6 = 118.
    return swatchColumn() + m_labelWidth + Gap + m_valueWidth + Gap;
}

double ChartLegend::lineHeight() const {
    return std::ceil(QFontMetricsF(font()).height()) + 2;
}

QRectF ChartLegend::placeIn(const QRectF &available, LegendPosition position) {
    // No points means no legend, and an empty rect tells the caller to keep its whole area.
    if (m_entries.empty())
        return m_rect = {};
    if (position == LegendPosition::Left || position == LegendPosition::Right)
        return placeBeside(available, position);
    return placeAcross(available, position);
}

QRectF ChartLegend::placeBeside(const QRectF &available, LegendPosition position) {
    // At most 40% of the available width. Entries narrower than entryWidth() are then squeezed in
    // placeEntries.
    const double width =
        std::min(entryWidth() + 2 * Padding, available.width() * LargestShareOfWidth);
    const int fitting = int((available.height() - 2 * Padding) / lineHeight());
    const int shown = std::clamp(fitting, 0, int(m_entries.size()));
    // This cut is permanent: entries that do not fit vertically are removed, so a later placeIn()
    // cannot bring them back. For example, 100 high with lines of 18 gives (100 - 12) / 18, so 4
    // entries stay.
    m_entries.resize(std::size_t(shown));
    if (shown == 0)
        return m_rect = {};
    const double height = shown * lineHeight() + 2 * Padding;
    const double left =
        position == LegendPosition::Left ? available.left() : available.right() - width;
    m_rect = QRectF(left, available.center().y() - height / 2, width, height);
    placeEntries(1);
    return m_rect;
}

QRectF ChartLegend::placeAcross(const QRectF &available, LegendPosition position) {
    const double room = available.width() - 2 * Padding;
    // At least one column even when none fits, and never more columns than entries. For 5 entries
    // in 3 columns, rows = (5 + 2) / 3 = 2.
    const int columns = std::clamp(int(room / entryWidth()), 1, int(m_entries.size()));
    const int rows = int((m_entries.size() + std::size_t(columns) - 1) / std::size_t(columns));
    const double width = std::min(columns * entryWidth(), room) + 2 * Padding;
    const double height = rows * lineHeight() + 2 * Padding;
    const double top =
        position == LegendPosition::Top ? available.top() : available.bottom() - height;
    m_rect = QRectF(available.center().x() - width / 2, top, width, height);
    placeEntries(columns);
    return m_rect;
}

void ChartLegend::placeEntries(int columns) {
    // Entries are filled row by row. With 3 columns, entry 4 goes to row 1, column 1.
    const double width = std::min(entryWidth(), m_rect.width() - 2 * Padding);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int row = int(i) / columns;
        const int column = int(i) % columns;
        m_entries[i].rect =
            QRectF(m_rect.left() + Padding + column * width,
                   m_rect.top() + Padding + row * lineHeight(), width, lineHeight());
    }
}

} // namespace tvk::client
