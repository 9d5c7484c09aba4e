/*
 * Draws the toolbar pictures in code, with no image files. pixmap scales a painter so that each
 * picture, drawn on the 32-unit grid, fills the size asked for; icon bundles 16, 24 and Size
 * pixels into one QIcon, from which Qt picks per use. draw dispatches each Kind to a picture built
 * from a few shared primitives (person, card, coin, badge and the like). Each primitive sets its
 * own pen and brush, so within a picture the order of the calls alone decides what overlaps what.
 */
#include "ToolBarIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tvk::client {

namespace {

// Every picture is drawn on a 32 by 32 grid; the painter scales it to the size asked for.
const QColor Outline(40, 50, 70);
const QColor Skin(250, 214, 170);
const QColor Blue(52, 112, 200);
const QColor Green(40, 160, 70);
const QColor Red(210, 45, 40);
const QColor Gold(235, 180, 40);

// The width is in grid units and scales with the pixmap: 1.2 units become 0.6 px in a 16 px icon.
QPen outlinePen(qreal width = 1.2) {
    return QPen(Outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QLinearGradient verticalGradient(const QRectF &rect, const QColor &colour) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // The top of each filled shape is the colour lightened to 140 %, fading to 115 % darker at the
    // bottom, which gives the pictures a shaded look.
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour.darker(115));
    return gradient;
}

// A head and shoulders; centre is the middle of the head.
void drawPerson(QPainter &p, QPointF centre, const QColor &shirt, qreal scale = 1.0) {
    // The shoulders form a dome whose top lies one unit below the head. For the login person at
    // (13, 9) the head spans y 4 to 14, and the shoulder rectangle runs x 4 to 22 and y 15 to 31.
    const qreal head = 5.0 * scale;
    QPainterPath body;
    const QRectF shoulders(centre.x() - 9 * scale, centre.y() + head + 1, 18 * scale, 16 * scale);
    body.moveTo(shoulders.left(), shoulders.bottom());
    body.arcTo(shoulders, 180, -180);
    body.closeSubpath();
    p.setPen(outlinePen());
    p.setBrush(verticalGradient(shoulders, shirt));
    p.drawPath(body);
    p.setBrush(Skin);
    // The head is drawn after the body, so it covers the body's outline where the two meet.
    p.drawEllipse(centre, head, head);
}

void drawCard(QPainter &p, const QRectF &rect, const QColor &colour) {
    p.setPen(outlinePen());
    p.setBrush(verticalGradient(rect, colour));
    p.drawRoundedRect(rect, 2.5, 2.5);
    // The chip sits 15 % in and 30 % down, and is 25 % wide and 35 % tall. For the read-card card
    // (7, 2, 18, 22) that is (9.7, 8.6, 4.5, 7.7).
    const QRectF chip(rect.left() + rect.width() * 0.15, rect.top() + rect.height() * 0.3,
                      rect.width() * 0.25, rect.height() * 0.35);
    p.setBrush(Gold);
    p.setPen(QPen(Gold.darker(150), 0.8));
    p.drawRoundedRect(chip, 1, 1);
    p.drawLine(QPointF(chip.left(), chip.center().y()), QPointF(chip.right(), chip.center().y()));
    p.setPen(QPen(Qt::white, 1.5));
    // A white stripe is drawn 20 % above the bottom, running from the middle to 10 % before the
    // right edge.
    const qreal y = rect.bottom() - rect.height() * 0.2;
    p.drawLine(QPointF(rect.left() + rect.width() * 0.5, y),
               QPointF(rect.right() - rect.width() * 0.1, y));
}

void drawTelevision(QPainter &p, const QRectF &rect) {
    p.setPen(QPen(Outline, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The antennae meet at 22 % of the height, the cabinet takes the next 68 % and the stand the
    // last 10 %. For (2, 3, 28, 27) the cabinet runs from y 8.94 to 27.3 and the stand down to 30.
    const QPointF top(rect.center().x(), rect.top() + rect.height() * 0.22);
    p.drawLine(top, QPointF(top.x() - rect.width() * 0.18, rect.top()));
    p.drawLine(top, QPointF(top.x() + rect.width() * 0.18, rect.top()));
    const QRectF cabinet(rect.left(), top.y(), rect.width(), rect.height() * 0.68);
    p.setPen(outlinePen());
    p.setBrush(verticalGradient(cabinet, QColor(90, 90, 100)));
    p.drawRoundedRect(cabinet, 3, 3);
    const QRectF screen = cabinet.adjusted(2.5, 2.5, -2.5, -2.5);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(150, 210, 255));
    glass.setColorAt(1, QColor(30, 90, 190));
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(screen, 2, 2);
    p.setPen(outlinePen());
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(rect.center().x() - rect.width() * 0.2, cabinet.bottom(), rect.width() * 0.4,
                      rect.bottom() - cabinet.bottom()));
}

void drawCoin(QPainter &p, QPointF centre, qreal radius) {
    // The gradient's centre is a third of the radius up and left of the coin's centre, so the
    // highlight sits on the upper left.
    QRadialGradient shine(centre - QPointF(radius / 3, radius / 3), radius * 1.5);
    shine.setColorAt(0, Gold.lighter(150));
    shine.setColorAt(1, Gold.darker(120));
    p.setPen(QPen(Gold.darker(170), 1));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    QFont font = p.font();
    // The sign is 1.5 times the radius, cut to a whole pixel: a radius of 7 gives 10 px, and 7.5
    // gives 11 px.
    font.setPixelSize(int(radius * 1.5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Gold.darker(200));
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
               Qt::AlignCenter, QStringLiteral("¥"));
}

void drawBadge(QPainter &p, QPointF centre, const QColor &colour, const QString &sign) {
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
    p.drawEllipse(centre, 6.5, 6.5);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // Any sign other than "+" gives a diagonal cross.
    if (sign == QStringLiteral("+")) {
        p.drawLine(centre - QPointF(3.5, 0), centre + QPointF(3.5, 0));
        p.drawLine(centre - QPointF(0, 3.5), centre + QPointF(0, 3.5));
    } else {
        p.drawLine(centre - QPointF(3, 3), centre + QPointF(3, 3));
        p.drawLine(centre - QPointF(3, -3), centre + QPointF(3, -3));
    }
}

void drawPencil(QPainter &p, QPointF tip, QPointF end) {
    // The pencil is built in layers along the same line. A wide dark stroke forms the outline, the
    // yellow body covers the last 75 %, the wood covers 8 % to 25 %, and a dark dot marks the tip.
    p.setPen(QPen(Outline, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(tip, end);
    p.setPen(QPen(QColor(250, 200, 60), 4.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(tip + (end - tip) * 0.25, end);
    p.setPen(QPen(QColor(245, 220, 180), 4.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(tip + (end - tip) * 0.08, tip + (end - tip) * 0.25);
    p.setPen(QPen(Outline, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(tip);
}

void drawMagnifier(QPainter &p, QPointF centre, qreal radius) {
    p.setPen(QPen(QColor(120, 70, 30), 4, Qt::SolidLine, Qt::RoundCap));
    // The handle runs from 0.7 to 1.7 radii down and to the right. It is drawn first, so the
    // translucent lens covers where it starts.
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
               centre + QPointF(radius * 1.7, radius * 1.7));
    p.setPen(QPen(Outline, 2));
    p.setBrush(QColor(200, 235, 255, 200));
    p.drawEllipse(centre, radius, radius);
}

void drawDocument(QPainter &p, const QRectF &rect, const QColor &lines) {
    QPainterPath page;
    // The corner fold is 30 % of the width, and the text lines start below it, 3.5 units apart.
    // For the query page (3, 2, 19, 25) the fold is 5.7, and lines fall at y 9.7, 13.2, 16.7, 20.2
    // and 23.7, stopping before 25.
    const qreal fold = rect.width() * 0.3;
    page.moveTo(rect.topLeft());
    page.lineTo(rect.right() - fold, rect.top());
    page.lineTo(rect.right(), rect.top() + fold);
    page.lineTo(rect.bottomRight());
    page.lineTo(rect.bottomLeft());
    page.closeSubpath();
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setPen(QPen(lines, 1.4));
    for (qreal y = rect.top() + fold + 2; y < rect.bottom() - 2; y += 3.5)
        p.drawLine(QPointF(rect.left() + 3, y), QPointF(rect.right() - 3, y));
}

void drawWindowFrame(QPainter &p, const QRectF &rect) {
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawRect(rect);
    // The title bar is a blue band 6 units tall, drawn over the top of the white frame.
    p.setBrush(verticalGradient(QRectF(rect.topLeft(), QSizeF(rect.width(), 6)), Blue));
    p.drawRect(QRectF(rect.topLeft(), QSizeF(rect.width(), 6)));
}

void drawArrow(QPainter &p, QPointF from, QPointF to, const QColor &colour) {
    p.setPen(QPen(colour.darker(140), 5, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 20 % short of the point so the head covers its end. It is stroked twice,
    // wide and dark first, then narrower in the colour, which leaves a dark outline.
    p.drawLine(from, to - (to - from) * 0.2);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to - (to - from) * 0.2);
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    // The head reaches 8 units back from the point and 6 to either side, so it is 12 units wide.
    QPolygonF head({to, to - direction * 8 + normal * 6, to - direction * 8 - normal * 6});
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawPolygon(head);
}

void drawKey(QPainter &p, QPointF ring, QPointF end) {
    p.setPen(QPen(Gold.darker(160), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ring, end);
    // The two teeth hang 3.5 and 3 units below the shaft, one at its end and one 30 % of the shaft
    // back from there.
    p.drawLine(end, end + QPointF(0, 3.5));
    p.drawLine(end - (end - ring) * 0.3, end - (end - ring) * 0.3 + QPointF(0, 3));
    p.setPen(QPen(Gold, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ring, end);
    p.setPen(QPen(Gold.darker(160), 1.2));
    p.setBrush(Gold);
    p.drawEllipse(ring, 4.5, 4.5);
    p.setBrush(Qt::white);
    p.drawEllipse(ring, 1.5, 1.5);
}

void drawExit(QPainter &p) {
    // The arrow starts inside the door and runs to x 30, past the door's right edge at 20.
    const QRectF door(5, 3, 15, 26);
    p.setPen(outlinePen());
    p.setBrush(verticalGradient(door, QColor(160, 100, 50)));
    p.drawRect(door);
    p.setBrush(Gold);
    p.drawEllipse(QPointF(17, 17), 1.4, 1.4);
    drawArrow(p, QPointF(14, 16), QPointF(30, 16), Green);
}

void drawCloseWindow(QPainter &p) {
    drawWindowFrame(p, QRectF(3, 4, 24, 22));
    drawBadge(p, QPointF(23, 23), Red, QStringLiteral("x"));
}

void drawLogin(QPainter &p) {
    drawPerson(p, QPointF(13, 9), Blue);
    drawKey(p, QPointF(21, 22), QPointF(30, 22));
}

void drawReadCard(QPainter &p) {
    p.setPen(outlinePen());
    p.setBrush(verticalGradient(QRectF(2, 18, 28, 11), QColor(110, 110, 120)));
    p.drawRoundedRect(QRectF(2, 18, 28, 11), 2, 2);
    drawCard(p, QRectF(7, 2, 18, 22), QColor(70, 150, 220));
    p.setPen(QPen(Outline, 1.5));
    p.drawLine(QPointF(5, 21), QPointF(27, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 220, 90));
    p.drawEllipse(QPointF(26, 26), 1.5, 1.5);
}

void drawViewingService(QPainter &p) {
    drawTelevision(p, QRectF(2, 2, 24, 24));
    drawCoin(p, QPointF(24, 24), 7);
}

void drawCustomCharge(QPainter &p) {
    drawDocument(p, QRectF(4, 2, 19, 26), QColor(150, 160, 180));
    drawCoin(p, QPointF(23, 23), 7.5);
}

void drawReissue(QPainter &p) {
    drawCard(p, QRectF(2, 4, 20, 14), QColor(150, 150, 160));
    drawCard(p, QRectF(9, 13, 21, 15), QColor(70, 150, 220));
    drawBadge(p, QPointF(25, 8), Green, QStringLiteral("+"));
}

void drawQuery(QPainter &p) {
    drawDocument(p, QRectF(3, 2, 19, 25), QColor(150, 160, 180));
    drawMagnifier(p, QPointF(18, 17), 6);
}

void drawOperators(QPainter &p) {
    drawPerson(p, QPointF(20, 8), QColor(60, 150, 90), 0.85);
    drawPerson(p, QPointF(12, 11), Blue);
    drawKey(p, QPointF(22, 24), QPointF(30, 24));
}

void drawLog(QPainter &p) {
    const QRectF book(5, 2, 21, 27);
    p.setPen(outlinePen());
    p.setBrush(verticalGradient(book, QColor(40, 120, 100)));
    p.drawRoundedRect(book, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 5, 13, 21));
    p.setPen(QPen(QColor(120, 130, 150), 1.2));
    for (qreal y = 9; y < 25; y += 3.5)
        p.drawLine(QPointF(12, y), QPointF(21, y));
    p.setPen(QPen(Outline, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (qreal y = 6; y < 28; y += 5)
        p.drawLine(QPointF(3.5, y), QPointF(7.5, y));
}

void drawHelp(QPainter &p) {
    const QRectF circle(3, 3, 26, 26);
    QRadialGradient ball(QPointF(12, 10), 20);
    ball.setColorAt(0, Blue.lighter(160));
    ball.setColorAt(1, Blue.darker(120));
    p.setPen(outlinePen());
    p.setBrush(ball);
    p.drawEllipse(circle);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
}

void draw(QPainter &p, ToolBarIcons::Kind kind) {
    using Kind = ToolBarIcons::Kind;
    // The switch has no default case: a Kind not listed here returns without drawing, which leaves
    // the pixmap transparent.
    switch (kind) {
    case Kind::Exit:
        return drawExit(p);
    case Kind::CloseWindow:
        return drawCloseWindow(p);
    case Kind::Login:
        return drawLogin(p);
    case Kind::ReadCard:
        return drawReadCard(p);
    case Kind::NewUser:
        drawPerson(p, QPointF(13, 9), Blue);
        return drawBadge(p, QPointF(24, 23), Green, QStringLiteral("+"));
    case Kind::ModifyUser:
        drawPerson(p, QPointF(12, 9), Blue);
        return drawPencil(p, QPointF(17, 29), QPointF(30, 16));
    case Kind::ViewingService:
        return drawViewingService(p);
    case Kind::CustomCharge:
        return drawCustomCharge(p);
    case Kind::Reissue:
        return drawReissue(p);
    case Kind::Query:
        return drawQuery(p);
    case Kind::Operators:
        return drawOperators(p);
    case Kind::Log:
        return drawLog(p);
    case Kind::Help:
        return drawHelp(p);
    case Kind::Document:
        return drawDocument(p, QRectF(6, 3, 20, 26), Blue);
    case Kind::Television:
        return drawTelevision(p, QRectF(2, 3, 28, 27));
    }
}

} // namespace

QPixmap ToolBarIcons::pixmap(Kind kind, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The scale is size / Size on both axes; with the 32-unit grid, a 16 px pixmap draws at 0.5
    // and a 24 px one at 0.75.
    painter.scale(qreal(size) / Size, qreal(size) / Size);
    draw(painter, kind);
    return pixmap;
}

QIcon ToolBarIcons::icon(Kind kind) {
    QIcon icon;
    for (const int size : {16, 24, Size})
        icon.addPixmap(pixmap(kind, size));
    return icon;
}

} // namespace tvk::client
