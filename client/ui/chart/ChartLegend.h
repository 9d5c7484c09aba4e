#pragma once

#include "LegendPosition.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

namespace tvk::client {

class ChartSeries;

// The legend of the series shown: one entry per point, a colour swatch, the point's label
// and its value. Beside the drawing (left, right) the entries stand one under the other;
// above or below it they run in rows. Entries that do not fit are left out.
class ChartLegend {
public:
    struct Entry {
        QColor color;
        QString label;
        QString value;
        QRectF rect; // where the entry is drawn, once placed
    };

    static constexpr double Padding = 6;
    static constexpr double SwatchSize = 10;
    static constexpr double Gap = 6;

    ChartLegend() = default;
    explicit ChartLegend(const ChartSeries &series);

    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<Entry> &entries() const { return m_entries; }
    static QFont font();

    // The room the legend takes at that position inside the available rectangle, and
    // placing the entries in it.
    QRectF placeIn(const QRectF &available, LegendPosition position);
    QRectF rect() const { return m_rect; }

    double swatchColumn() const { return SwatchSize + Gap; }
    double labelWidth() const { return m_labelWidth; }

private:
    double entryWidth() const;
    double lineHeight() const;
    QRectF placeBeside(const QRectF &available, LegendPosition position);
    QRectF placeAcross(const QRectF &available, LegendPosition position);
    void placeEntries(int columns);

    std::vector<Entry> m_entries;
    double m_labelWidth = 0;
    double m_valueWidth = 0;
    QRectF m_rect;
};

} // namespace tvk::client
