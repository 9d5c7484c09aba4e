/*
 * Holds the chart's settings and its series. Each setter stores its value and emits changed()
 * without checking whether the value changed. Only one series is shown, picked by m_activeSeries.
 */
#include "ChartModel.h"

namespace tvk::client {

ChartModel::ChartModel(QObject *parent)
    : QObject(parent) {}

void ChartModel::setTitle(const ChartText &title) {
    m_title = title;
    emit changed();
}

void ChartModel::setTitleText(const QString &text) {
    m_title.text = text;
    emit changed();
}

void ChartModel::setFoot(const ChartText &foot) {
    m_foot = foot;
    emit changed();
}

void ChartModel::setLeftAxisTitle(const ChartText &title) {
    m_leftAxisTitle = title;
    emit changed();
}

void ChartModel::setBottomAxisTitle(const ChartText &title) {
    m_bottomAxisTitle = title;
    emit changed();
}

void ChartModel::setLegendVisible(bool visible) {
    m_legendVisible = visible;
    emit changed();
}

void ChartModel::setLegendPosition(LegendPosition position) {
    m_legendPosition = position;
    emit changed();
}

void ChartModel::setView3D(const ChartView3D &view) {
    m_view3D = view;
    emit changed();
}

int ChartModel::addSeries(const ChartSeries &series) {
    m_series.push_back(series);
    // Only the first series added while none is shown becomes shown. After clearSeries() the next
    // series added is shown again.
    if (m_activeSeries < 0)
        m_activeSeries = seriesCount() - 1;
    emit changed();
    return seriesCount() - 1;
}

void ChartModel::setSeries(int index, const ChartSeries &series) {
    // at() throws std::out_of_range for an index outside the list, and setPoints does the same.
    m_series.at(std::size_t(index)) = series;
    emit changed();
}

void ChartModel::setPoints(int seriesIndex, std::vector<ChartPoint> points) {
    m_series.at(std::size_t(seriesIndex)).setPoints(std::move(points));
    emit changed();
}

void ChartModel::clearSeries() {
    m_series.clear();
    m_activeSeries = -1;
    emit changed();
}

void ChartModel::setActiveSeries(int index) {
    // Any index out of range, including the -1 used to deactivate, leaves no series shown.
    m_activeSeries = index >= 0 && index < seriesCount() ? index : -1;
    emit changed();
}

const ChartSeries *ChartModel::shownSeries() const {
    // The pointer points into m_series, so adding a series can move the vector's storage and leave
    // it dangling.
    return m_activeSeries >= 0 ? &m_series[std::size_t(m_activeSeries)] : nullptr;
}

} // namespace tvk::client
