/*
 * Draws a whole chart from a scene that has already laid it out. The series is drawn first, then
 * the title and foot, then the legend on top. The bar or pie painter is chosen by whichever
 * geometry the scene holds.
 */
#include "ChartPainter.h"

#include "BarPainter.h"
#include "ChartModel.h"
#include "ChartScene.h"
#include "PiePainter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tvk::client {

namespace {

void drawText(QPainter &painter, const QRectF &rect, const ChartText &text) {
    // An empty rect means the layout gave this text no room, so nothing is drawn.
    if (rect.isEmpty())
        return;
    painter.setFont(text.font());
    painter.setPen(text.color);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text.text);
}

} // namespace

ChartPainter::ChartPainter(const ChartScene &scene)
    : m_scene(scene) {}

void ChartPainter::paint(QPainter &painter) const {
    // save() and restore() bracket all drawing, so the render hints, clip, pen, brush and font set
    // here and by the series painters do not reach the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(m_scene.layout().bounds(), Qt::white);
    // Clips to the bounds, so text or shapes that overrun their rects stay inside the chart.
    painter.setClipRect(m_scene.layout().bounds());
    paintSeries(painter);
    paintTexts(painter);
    paintLegend(painter);
    painter.restore();
}

void ChartPainter::paintTexts(QPainter &painter) const {
    const ChartModel &model = m_scene.model();
    drawText(painter, m_scene.layout().titleRect(), model.title());
    drawText(painter, m_scene.layout().footRect(), model.foot());
}

void ChartPainter::paintLegend(QPainter &painter) const {
    const ChartLegend &legend = m_scene.layout().legend();
    if (legend.isEmpty() || legend.rect().isEmpty())
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(legend.rect());
    painter.setFont(ChartLegend::font());
    const QFontMetricsF metrics(painter.font());
    for (const ChartLegend::Entry &entry : legend.entries()) {
        const QRectF &rect = entry.rect;
        // The square swatch is vertically centred in the entry's line, at its left edge.
        const double swatchTop = rect.center().y() - ChartLegend::SwatchSize / 2;
        painter.setBrush(entry.color);
        painter.drawRect(
            QRectF(rect.left(), swatchTop, ChartLegend::SwatchSize, ChartLegend::SwatchSize));
        // The text takes the space after the swatch column, less a trailing Gap. The label is
        // left-aligned in it and the value right-aligned in it.
        const QRectF text = rect.adjusted(legend.swatchColumn(), 0, -ChartLegend::Gap, 0);
        // The label is cut with an ellipsis at the widest label's width, or at the text width when
        // the entry was squeezed narrower.
        const double labelRoom = std::min(legend.labelWidth(), text.width());
        painter.drawText(QRectF(text.left(), text.top(), labelRoom, text.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entry.label, Qt::ElideRight, labelRoom));
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, entry.value);
    }
}

void ChartPainter::paintSeries(QPainter &painter) const {
    // A bar geometry wins over a pie. When the scene holds neither, no series is drawn.
    if (m_scene.bars())
        BarPainter(painter, m_scene).paint();
    else if (m_scene.pie())
        PiePainter(painter, *m_scene.pie(), *m_scene.series()).paint();
}

} // namespace tvk::client
