/*
 * Builds the frame for the bounds, then bar or pie geometry for the shown series inside the
 * frame's series area; hit tests go to whichever geometry was built.
 */
#include "ChartScene.h"

#include "ChartModel.h"

namespace tvk::client {

ChartScene::ChartScene(const ChartModel &model, const QRectF &bounds)
    : m_model(model)
    , m_layout(model, bounds)
    , m_series(model.shownSeries()) {
    // No series or no points: neither geometry exists, so pointAt gives -1.
    if (!m_series || m_series->pointCount() == 0)
        return;
    if (m_series->kind() == ChartSeries::Kind::Bar)
        m_bars.emplace(*m_series, model, m_layout.seriesArea());
    else
        m_pie.emplace(*m_series, model.view3D(), m_layout.seriesArea());
}

int ChartScene::pointAt(const QPointF &position) const {
    if (m_bars)
        return m_bars->pointAt(position);
    if (m_pie)
        return m_pie->pointAt(position);
    return -1;
}

} // namespace tvk::client
