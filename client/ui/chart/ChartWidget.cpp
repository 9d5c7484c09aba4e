/*
 * Owns the chart model and repaints whenever it changes. Painting, image export and hit tests each
 * build a fresh ChartScene for the rectangle at hand, so clicks and cursor shapes match a drawing
 * at the widget's size.
 */
#include "ChartWidget.h"

#include "ChartPainter.h"
#include "ChartScene.h"

#include <QMouseEvent>
#include <QPainter>

namespace tvk::client {

ChartWidget::ChartWidget(QWidget *parent)
    : QWidget(parent) {
    // Needed for move events without a pressed button, which switch the cursor.
    setMouseTracking(true);
    // Tells Qt the paint event covers the whole widget, so Qt does not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_model, &ChartModel::changed, this, qOverload<>(&QWidget::update));
}

int ChartWidget::pointAt(const QPoint &position) const {
    return ChartScene(m_model, rect()).pointAt(position);
}

void ChartWidget::render(QPainter &painter, const QRectF &target) const {
    ChartPainter(ChartScene(m_model, target)).paint(painter);
}

QImage ChartWidget::toImage() const {
    // No alpha channel: the white fill shows wherever the chart paints nothing.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    return image;
}

bool ChartWidget::saveImage(const QString &fileName, const char *format) const {
    return toImage().save(fileName, format);
}

QSize ChartWidget::sizeHint() const {
    return {480, 320};
}

QSize ChartWidget::minimumSizeHint() const {
    return {160, 120};
}

void ChartWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    render(painter, rect());
}

void ChartWidget::mousePressEvent(QMouseEvent *event) {
    // Only a left click on a point emits; anything else goes on to QWidget.
    const int index = event->button() == Qt::LeftButton ? pointAt(event->position().toPoint()) : -1;
    if (index >= 0)
        emit pointClicked(index, m_model.shownSeries()->point(index).label);
    else
        QWidget::mousePressEvent(event);
}

void ChartWidget::mouseMoveEvent(QMouseEvent *event) {
    setCursor(pointAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

} // namespace tvk::client
