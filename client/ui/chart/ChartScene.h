#pragma once

#include "BarGeometry.h"
#include "ChartLayout.h"
#include "PieGeometry.h"

#include <QRectF>
#include <optional>

namespace tvk::client {

class ChartModel;
class ChartSeries;

// A chart laid out for one size: the frame and the geometry of the series shown. Built
// afresh for each drawing and each hit test, so that both always agree.
class ChartScene {
public:
    ChartScene(const ChartModel &model, const QRectF &bounds);

    const ChartModel &model() const { return m_model; }
    const ChartLayout &layout() const { return m_layout; }
    const ChartSeries *series() const { return m_series; }
    const BarGeometry *bars() const { return m_bars ? &*m_bars : nullptr; }
    const PieGeometry *pie() const { return m_pie ? &*m_pie : nullptr; }

    // The index of the point under a position, -1 for none.
    int pointAt(const QPointF &position) const;

private:
    const ChartModel &m_model;
    ChartLayout m_layout;
    const ChartSeries *m_series;
    std::optional<BarGeometry> m_bars;
    std::optional<PieGeometry> m_pie;
};

} // namespace tvk::client
