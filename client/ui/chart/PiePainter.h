#pragma once

class QPainter;

namespace tvk::client {

class ChartSeries;
class PieGeometry;

// Draws a pie series as its PieGeometry places it: in 3D the side wall of the front half
// first, then the slices on top, then the value marks.
class PiePainter {
public:
    PiePainter(QPainter &painter, const PieGeometry &geometry, const ChartSeries &series);
    void paint();

private:
    void paintWalls();
    void paintWall(int index, double from, double to);
    void paintSlices();
    void paintMarks();

    QPainter &m_painter;
    const PieGeometry &m_geometry;
    const ChartSeries &m_series;
};

} // namespace tvk::client
