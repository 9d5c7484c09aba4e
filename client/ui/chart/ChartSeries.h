#pragma once

#include "ChartPoint.h"

#include <QColor>
#include <QString>
#include <vector>

namespace tvk::client {

// One series of a chart: a bar or a pie over a list of points. A chart holds several and
// shows one of them at a time (ChartModel::activeSeries), as the option panel switches
// between the bar and the pie of the same data.
class ChartSeries {
public:
    enum class Kind { Bar, Pie };

    ChartSeries() = default;
    ChartSeries(Kind kind, QString name);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    const std::vector<ChartPoint> &points() const { return m_points; }
    void setPoints(std::vector<ChartPoint> points) { m_points = std::move(points); }
    int pointCount() const { return int(m_points.size()); }
    const ChartPoint &point(int index) const { return m_points.at(std::size_t(index)); }

    // Bars share this colour unless coloured one by one; pie slices always take the palette.
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    bool colorEachPoint() const { return m_colorEachPoint; }
    void setColorEachPoint(bool each) { m_colorEachPoint = each; }
    QColor pointColor(int index) const;

    // Value marks: a small box with the value, joined to its bar or slice by a line.
    bool marksVisible() const { return m_marksVisible; }
    void setMarksVisible(bool visible) { m_marksVisible = visible; }
    int markArrowLength() const { return m_markArrowLength; }
    void setMarkArrowLength(int pixels) { m_markArrowLength = pixels < 0 ? 0 : pixels; }
    // Decimals of the marks and the legend; -1: none for whole numbers, else two.
    int valueDecimals() const { return m_valueDecimals; }
    void setValueDecimals(int decimals) { m_valueDecimals = decimals; }
    QString valueText(int index) const;

    bool operator==(const ChartSeries &) const = default;

private:
    Kind m_kind = Kind::Bar;
    QString m_name;
    std::vector<ChartPoint> m_points;
    QColor m_color = Qt::red;
    bool m_colorEachPoint = false;
    bool m_marksVisible = true;
    int m_markArrowLength = 8;
    int m_valueDecimals = -1;
};

} // namespace tvk::client
