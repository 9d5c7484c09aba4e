#pragma once

#include "ChartLegend.h"

#include <QRectF>

namespace tvk::client {

class ChartModel;

// The frame of a chart inside its bounds: the title at the top, the foot at the bottom, the
// legend on its side, and what is left for the series (with its axes) in between.
class ChartLayout {
public:
    static constexpr double Margin = 8;

    ChartLayout(const ChartModel &model, const QRectF &bounds);

    QRectF bounds() const { return m_bounds; }
    QRectF titleRect() const { return m_titleRect; } // empty without a title
    QRectF footRect() const { return m_footRect; }   // empty without a foot
    const ChartLegend &legend() const { return m_legend; }
    QRectF seriesArea() const { return m_seriesArea; }

private:
    QRectF m_bounds;
    QRectF m_titleRect;
    QRectF m_footRect;
    ChartLegend m_legend;
    QRectF m_seriesArea;
};

} // namespace tvk::client
