#pragma once

class QPainter;

namespace tvk::client {

class BarGeometry;
class ChartScene;
class ChartSeries;

// Draws a bar series as its BarGeometry places it: in 3D the walls and floor behind the
// bars, grid lines at the ticks, the bars with their faces, the bar and tick labels, the axis
// titles and the value marks.
class BarPainter {
public:
    BarPainter(QPainter &painter, const ChartScene &scene);
    void paint();

private:
    void paintWalls();
    void paintGrid();
    void paintAxes();
    void paintTickLabels();
    void paintBars();
    void paintBarLabels();
    void paintAxisTitles();
    void paintMarks();

    QPainter &m_painter;
    const ChartScene &m_scene;
    const BarGeometry &m_geometry;
    const ChartSeries &m_series;
};

} // namespace tvk::client
