#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace tvk::client {

// A value mark: a small pale box with the value, at the end of a line that leaves its bar
// or slice. The box sits beyond the line's tip, in the line's direction.
class ValueMark {
public:
    ValueMark(QPointF from, QPointF tip, QString text);

    static QFont font();
    static double height(); // of the box
    QRectF box() const;
    void paint(QPainter &painter) const;

private:
    QPointF m_from;
    QPointF m_tip;
    QString m_text;
};

} // namespace tvk::client
