#pragma once

#include "ChartPoint.h"

#include <QWidget>
#include <vector>

class QTableWidget;

namespace tvk::client {
class ChartWidget;
}

namespace tvk::tools {

// A chart with a table of its figures beside it: one row per point (label, value) and a
// last row with the total. The chart shows its first series.
class ChartTablePane : public QWidget {
    Q_OBJECT
public:
    ChartTablePane(const QString &labelHeader, const QString &valueHeader,
                   QWidget *parent = nullptr);

    client::ChartWidget *chart() const { return m_chart; }
    QTableWidget *table() const { return m_table; }

    void setPoints(const std::vector<client::ChartPoint> &points);

private:
    void fillTable(const std::vector<client::ChartPoint> &points);
    void setRow(int row, const QString &label, double value, bool emphasised);

    client::ChartWidget *m_chart;
    QTableWidget *m_table;
};

} // namespace tvk::tools
