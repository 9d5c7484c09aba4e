/*
 * Paints the start-up splash entirely in code: paintEvent lays the picture, then the title, then
 * the version line, each step painting over the one before. The title's glow, the line under it
 * and the version line are all placed from titleRect, so moving that rectangle moves all of them
 * together. showNow centres the window and paints it at once.
 */
#include "TForm36.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

namespace tvk::client {

namespace {

// The families are a fallback list: the serif family is used only for characters the sans family
// lacks. The size is set in pixels, so the text keeps its size relative to the fixed 500 by 274
// picture.
QFont chineseFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Text drawn as if raised from the picture: a dark edge below and right, a light one above
// and left, the face on top.
void drawRaisedText(QPainter &painter, const QRect &rect, int flags, const QString &text,
                    const QColor &face) {
    // The order matters: the shadow at (2, 2) goes down first, then the highlight at (-1, -1), and
    // the face last, so only thin edges of the first two stay visible around the face.
    painter.setPen(QColor(0, 0, 0, 150));
    painter.drawText(rect.translated(2, 2), flags, text);
    painter.setPen(QColor(160, 200, 255, 180));
    painter.drawText(rect.translated(-1, -1), flags, text);
    painter.setPen(face);
    painter.drawText(rect, flags, text);
}

} // namespace

TForm36::TForm36(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form36"));
    setFixedSize(Width, Height);
    // This is sound only because paintPicture fills the whole rectangle before anything else, so
    // Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TForm36::titleText() {
    return tr("数字电视用户管理系统");
}

QString TForm36::versionText() {
    return tr("Version：2.02");
}

void TForm36::showNow() {
    // availableGeometry leaves out task bars; without a primary screen the window keeps its
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint paints straight away, where update would wait for an event loop to deliver the
    // paint.
    repaint();
}

void TForm36::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPicture(painter);
    paintTitle(painter);
    paintVersion(painter);
}

// A night-blue sky with a glow behind the title and the waves of a broadcast rising from
// the lower left corner.
void TForm36::paintPicture(QPainter &painter) const {
    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0.0, QColor(8, 30, 86));
    sky.setColorAt(0.55, QColor(20, 72, 150));
    sky.setColorAt(1.0, QColor(64, 24, 110));
    painter.fillRect(rect(), sky);

    // The glow's radius is 0.45 of the width, so 225 px for the 500 px splash, centred on the
    // title.
    QRadialGradient glow(titleRect().center(), width() * 0.45);
    glow.setColorAt(0.0, QColor(120, 190, 255, 110));
    glow.setColorAt(1.0, QColor(120, 190, 255, 0));
    painter.fillRect(rect(), glow);

    // For the 274 px height the source lies at (40, 244). The six arcs have radii of 40 to 240 and
    // alphas of 130 down to 30. Angles are given in sixteenths of a degree: each arc starts at 10°
    // and spans 70° counter-clockwise, towards the upper right.
    const QPointF source(40, height() - 30);
    for (int wave = 1; wave <= 6; ++wave) {
        const qreal radius = 40.0 * wave;
        painter.setPen(QPen(QColor(170, 220, 255, 150 - wave * 20), 2.5));
        painter.drawArc(QRectF(source.x() - radius, source.y() - radius, 2 * radius, 2 * radius),
                        10 * 16, 70 * 16);
    }
    painter.setBrush(QColor(230, 240, 255));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(source, 7, 7);

    // titleRect is (0, 68, 500, 91), so its bottom is 158 and the line is drawn at y 160.
    const qreal underTitle = titleRect().bottom() + 2;
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.drawLine(QPointF(30, underTitle), QPointF(width() - 30, underTitle));
}

QRect TForm36::titleRect() const {
    return QRect(0, height() / 4, width(), height() / 3);
}

// Large, but never wider than the picture: a translated title may be longer.
void TForm36::paintTitle(QPainter &painter) const {
    // The room is 460 px. The size shrinks one pixel at a time from 36, and it stops at 12 even if
    // the title is still too wide.
    const int room = width() - 40;
    int pixelSize = 36;
    while (pixelSize > 12 &&
           QFontMetrics(chineseFont(pixelSize, true)).horizontalAdvance(titleText()) > room)
        --pixelSize;
    painter.setFont(chineseFont(pixelSize, true));
    drawRaisedText(painter, titleRect(), Qt::AlignCenter, titleText(), Qt::white);
}

void TForm36::paintVersion(QPainter &painter) const {
    painter.setFont(chineseFont(13, false));
    painter.setPen(Qt::white);
    // The box starts 8 px under the title (y 166) and ends 36 px before the right edge, which is
    // where the right-aligned version text ends.
    const QRect below(0, titleRect().bottom() + 8, width() - 36, 24);
    painter.drawText(below, Qt::AlignRight | Qt::AlignVCenter, versionText());
}

} // namespace tvk::client
