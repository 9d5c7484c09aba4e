/*
 * Colours the points of a series and formats their values as text.
 */
#include "ChartSeries.h"

#include "ChartPalette.h"

#include <QLocale>
#include <cmath>

namespace tvk::client {

ChartSeries::ChartSeries(Kind kind, QString name)
    : m_kind(kind)
    , m_name(std::move(name)) {}

QColor ChartSeries::pointColor(int index) const {
    // Pie slices take the palette even when the bars shared one colour.
    if (m_kind == Kind::Pie || m_colorEachPoint)
        return ChartPalette::colorAt(index);
    return m_color;
}

QString ChartSeries::valueText(int index) const {
    const double value = point(index).value;
    int decimals = m_valueDecimals;
    // Automatic decimals: 3.0 gives "3" and 2.5 gives "2.50"; the C locale always writes a dot.
    if (decimals < 0)
        decimals = value == std::floor(value) ? 0 : 2;
    return QLocale::c().toString(value, 'f', decimals);
}

} // namespace tvk::client
