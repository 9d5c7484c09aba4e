#pragma once

#include "ChartSeries.h"
#include "ChartText.h"
#include "ChartView3D.h"
#include "LegendPosition.h"

#include <QObject>
#include <vector>

namespace tvk::client {

// What a chart shows: its texts, legend, 3D view and series, of which one at a time is
// shown (the option panel deactivates every series and activates the one chosen). Every
// change emits changed(), which the widget answers by drawing again.
class ChartModel : public QObject {
    Q_OBJECT
public:
    explicit ChartModel(QObject *parent = nullptr);

    const ChartText &title() const { return m_title; }
    void setTitle(const ChartText &title);
    void setTitleText(const QString &text); // keeps the title's look
    const ChartText &foot() const { return m_foot; }
    void setFoot(const ChartText &foot);
    const ChartText &leftAxisTitle() const { return m_leftAxisTitle; }
    void setLeftAxisTitle(const ChartText &title); // drawn turned 270 degrees
    const ChartText &bottomAxisTitle() const { return m_bottomAxisTitle; }
    void setBottomAxisTitle(const ChartText &title);

    bool isLegendVisible() const { return m_legendVisible; }
    void setLegendVisible(bool visible);
    LegendPosition legendPosition() const { return m_legendPosition; }
    void setLegendPosition(LegendPosition position);

    const ChartView3D &view3D() const { return m_view3D; }
    void setView3D(const ChartView3D &view);

    int seriesCount() const { return int(m_series.size()); }
    const ChartSeries &series(int index) const { return m_series.at(std::size_t(index)); }
    // Returns the new series' index; the first series added becomes the shown one.
    int addSeries(const ChartSeries &series);
    void setSeries(int index, const ChartSeries &series);
    // New data for one series, its look kept.
    void setPoints(int seriesIndex, std::vector<ChartPoint> points);
    void clearSeries();

    // The index of the series shown; -1 when none is (an index out of range shows none).
    int activeSeries() const { return m_activeSeries; }
    void setActiveSeries(int index);
    // The series shown, or null.
    const ChartSeries *shownSeries() const;

signals:
    void changed();

private:
    ChartText m_title{{}, Qt::blue, 16, true, false, QStringLiteral("Arial")};
    ChartText m_foot;
    ChartText m_leftAxisTitle;
    ChartText m_bottomAxisTitle;
    bool m_legendVisible = true;
    LegendPosition m_legendPosition = LegendPosition::Right;
    ChartView3D m_view3D;
    std::vector<ChartSeries> m_series;
    int m_activeSeries = -1;
};

} // namespace tvk::client
