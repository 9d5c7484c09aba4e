#pragma once

#include "ChartModel.h"

#include <QImage>
#include <QWidget>

namespace tvk::client {

// A chart of our own, drawn with QPainter: the bar or pie series its model shows, with
// title, axis titles, legend, value marks and the 3D look. A click on a bar or a slice emits
// pointClicked with the point's index and label; the cursor turns into a hand over them. The
// chart saves itself as an image of its current size on a white background.
//
//     ChartWidget chart;
//     chart.model().setTitleText(QStringLiteral("按用户类型统计"));
//     chart.model().addSeries(ChartSeries(ChartSeries::Kind::Bar, QStringLiteral("用户数")));
//     chart.model().setPoints(0, {{QStringLiteral("普通用户"), 35}, ...});
class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget *parent = nullptr);

    ChartModel &model() { return m_model; }
    const ChartModel &model() const { return m_model; }

    // The index of the point under a position of the widget, -1 for none.
    int pointAt(const QPoint &position) const;

    // The chart drawn into any rectangle of any painter (an image, a printer page).
    void render(QPainter &painter, const QRectF &target) const;
    QImage toImage() const; // the widget's size, white background
    // False when the file could not be written. format: "PNG", "BMP", ...; null takes it
    // from the file name's suffix.
    bool saveImage(const QString &fileName, const char *format = nullptr) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pointClicked(int index, const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    ChartModel m_model;
};

} // namespace tvk::client
