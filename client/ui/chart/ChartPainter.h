#pragma once

class QPainter;

namespace tvk::client {

class ChartScene;

// Draws a whole chart as its scene lays it out: the white background, the title and the
// foot, the legend, and the series shown (BarPainter, PiePainter).
class ChartPainter {
public:
    explicit ChartPainter(const ChartScene &scene);
    void paint(QPainter &painter) const;

private:
    void paintTexts(QPainter &painter) const;
    void paintLegend(QPainter &painter) const;
    void paintSeries(QPainter &painter) const;

    const ChartScene &m_scene;
};

} // namespace tvk::client
