#include "TIPEdit.h"

#include "TIPFieldEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

namespace tvk::client {

namespace {

constexpr QSize DefaultSize(125, 21);
constexpr int DefaultPointSize = 9;
constexpr int DotPointSize = 18;
constexpr int FieldPadding = 2; // room for the caret
constexpr int GapMargin = 2;

// The parts of an "a.b.c.d" text, a part that is no number in 0..255 taken as 255. Each part
// runs up to the next "."; nullopt when one of the first three has no "." after it. The
// fourth part ends at a further "." or at the end, and whatever follows it is ignored.
std::optional<std::array<int, TIPEdit::FieldCount>> partsOf(const QString &text) {
    std::array<int, TIPEdit::FieldCount> parts{};
    qsizetype start = 0;
    for (int i = 0; i < TIPEdit::FieldCount; ++i) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'), start);
        const bool last = i == TIPEdit::FieldCount - 1;
        if (dot < 0 && !last)
            return std::nullopt;
        const qsizetype end = dot < 0 ? text.size() : dot;
        const QStringView part = QStringView(text).mid(start, end - start);
        parts[i] = TIPFieldEdit::parseValue(part).value_or(TIPFieldEdit::Maximum);
        start = end + 1;
    }
    return parts;
}

} // namespace

TIPEdit::TIPEdit(QWidget *parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // One edit to the eye: the gaps with the dots have the fields' background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setCursor(Qt::IBeamCursor);
    for (int i = 0; i < FieldCount; ++i) {
        m_fields[i] = new TIPFieldEdit(i, this);
        m_fields[i]->setObjectName(QStringLiteral("IPField%1").arg(i + 1));
        connect(m_fields[i], &TIPFieldEdit::valueChanged, this, &TIPEdit::changed);
        connect(m_fields[i], &TIPFieldEdit::error, this, &TIPEdit::error);
    }
    for (int i = 0; i < FieldCount; ++i) {
        m_fields[i]->setNeighbours(i > 0 ? m_fields[i - 1] : nullptr,
                                   i + 1 < FieldCount ? m_fields[i + 1] : nullptr);
    }
    // Entering the control enters its first field.
    setFocusProxy(m_fields[0]);
    QFont bold = font();
    bold.setPointSize(DefaultPointSize);
    bold.setBold(true);
    setFont(bold);
    resize(DefaultSize);
}

QString TIPEdit::IPString() const {
    QStringList parts;
    for (const TIPFieldEdit *field : m_fields)
        parts.append(QString::number(field->value()));
    return parts.join(QLatin1Char('.'));
}

void TIPEdit::setIPString(const QString &text) {
    const auto parts = partsOf(text);
    if (!parts)
        return;
    for (int i = 0; i < FieldCount; ++i)
        m_fields[i]->setText(QString::number((*parts)[i]));
}

bool TIPEdit::hasError() const {
    for (const TIPFieldEdit *field : m_fields) {
        if (field->hasError())
            return true;
    }
    return false;
}

bool TIPEdit::isReadOnly() const {
    return m_fields[0]->isReadOnly();
}

void TIPEdit::setReadOnly(bool readOnly) {
    for (TIPFieldEdit *field : m_fields)
        field->setReadOnly(readOnly);
}

// The default size, or more when the font needs more room.
QSize TIPEdit::sizeHint() const {
    return DefaultSize.expandedTo(minimumSizeHint());
}

QSize TIPEdit::minimumSizeHint() const {
    const Geometry g = naturalGeometry();
    const int frame = 2 * frameWidth();
    return {FieldCount * g.fieldWidth + (FieldCount - 1) * g.gapWidth + frame,
            g.fieldHeight + frame};
}

QFont TIPEdit::dotFont() const {
    QFont dots = font();
    dots.setPointSize(DotPointSize);
    dots.setBold(true);
    return dots;
}

TIPEdit::Geometry TIPEdit::naturalGeometry() const {
    const QFontMetrics metrics(font());
    const QFontMetrics dotMetrics(dotFont());
    Geometry g{};
    g.fieldWidth = metrics.horizontalAdvance(QStringLiteral("888")) + FieldPadding;
    g.fieldHeight = metrics.height();
    g.gapWidth = dotMetrics.horizontalAdvance(QLatin1Char('.')) + GapMargin;
    return g;
}

TIPEdit::Geometry TIPEdit::geometryOfFields() const {
    const QRect area = contentsRect();
    Geometry g = naturalGeometry();
    if (FieldCount * g.fieldWidth + (FieldCount - 1) * g.gapWidth > area.width()) {
        // Narrower than the font wants (the default 125 pixels with a wide font): the gaps
        // shrink to the dot itself and the fields share the rest.
        g.gapWidth =
            QFontMetrics(dotFont()).tightBoundingRect(QStringLiteral(".")).width() + GapMargin;
        g.fieldWidth = std::max(1, (area.width() - (FieldCount - 1) * g.gapWidth) / FieldCount);
    }
    g.fieldHeight = std::min(g.fieldHeight, area.height());
    const int total = FieldCount * g.fieldWidth + (FieldCount - 1) * g.gapWidth;
    g.left = area.left() + (area.width() - total) / 2;
    g.top = area.top() + (area.height() - g.fieldHeight) / 2;
    return g;
}

void TIPEdit::layoutFields() {
    const Geometry g = geometryOfFields();
    for (int i = 0; i < FieldCount; ++i) {
        m_fields[i]->setGeometry(g.left + i * (g.fieldWidth + g.gapWidth), g.top, g.fieldWidth,
                                 g.fieldHeight);
    }
}

void TIPEdit::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    layoutFields();
}

void TIPEdit::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layoutFields();
}

void TIPEdit::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(dotFont());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Geometry g = geometryOfFields();
    const QFontMetrics metrics(font());
    const QFontMetrics dotMetrics(painter.font());
    // On the baseline of the digits, in the middle of the gap.
    const int baseline = g.top + (g.fieldHeight - metrics.height()) / 2 + metrics.ascent();
    const int dotWidth = dotMetrics.horizontalAdvance(QLatin1Char('.'));
    for (int gap = 0; gap < FieldCount - 1; ++gap) {
        const int x = g.left + (gap + 1) * g.fieldWidth + gap * g.gapWidth;
        painter.drawText(QPoint(x + (g.gapWidth - dotWidth) / 2, baseline), QStringLiteral("."));
    }
}

bool TIPEdit::anyFieldHasFocus() const {
    for (const TIPFieldEdit *field : m_fields) {
        if (field->hasFocus())
            return true;
    }
    return false;
}

void TIPEdit::mousePressEvent(QMouseEvent *event) {
    if (!anyFieldHasFocus())
        m_fields[0]->enter(TIPFieldEdit::Caret::End);
    QFrame::mousePressEvent(event);
}

} // namespace tvk::client
