/*
 * Sizes and draws a value mark: a black line from its start to its tip, then a pale box with the
 * text placed by the line's direction. The box height depends only on the font, so layout can
 * reserve room before any text is known.
 */
#include "ValueMark.h"

#include "ChartText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tvk::client {

namespace {

constexpr double Padding = 2;
const QColor BoxColor(255, 255, 225);

} // namespace

ValueMark::ValueMark(QPointF from, QPointF tip, QString text)
    : m_from(from)
    , m_tip(tip)
    , m_text(std::move(text)) {}

QFont ValueMark::font() {
    return ChartText::plainFont(11);
}

double ValueMark::height() {
    return std::ceil(QFontMetricsF(font()).height()) + 2 * Padding;
}

QRectF ValueMark::box() const {
    const double width = std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)) + 2 * Padding;
    QRectF box(0, 0, width, height());
    const QPointF direction = m_tip - m_from;
    // Mostly vertical lines put the box above or below the tip, centred across it; mostly
    // horizontal ones put it left or right, centred up and down.
    if (std::abs(direction.y()) >= std::abs(direction.x())) {
        box.moveCenter(m_tip);
        box.moveTop(direction.y() <= 0 ? m_tip.y() - box.height() : m_tip.y());
    } else {
        box.moveCenter(m_tip);
        box.moveLeft(direction.x() > 0 ? m_tip.x() : m_tip.x() - box.width());
    }
    return box;
}

void ValueMark::paint(QPainter &painter) const {
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(m_from, m_tip);
    const QRectF frame = box();
    painter.setBrush(BoxColor);
    painter.drawRect(frame);
    painter.setFont(font());
    painter.drawText(frame, Qt::AlignCenter, m_text);
}

} // namespace tvk::client
