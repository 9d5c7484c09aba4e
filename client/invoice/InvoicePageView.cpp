/*
 * Shows the layout's page scaled to fit the widget, drawn by an InvoicePainter at that zoom with
 * the page's corner at pageOrigin(). Mouse positions go back to millimetres through toPage(),
 * which inverts the painter's scaling. Pressing a field selects it and starts a drag; each later
 * move emits the new corner in half-millimetre steps. The view never changes its own layout while
 * dragging, so the field moves on screen only when setInvoiceLayout() brings the change back.
 */
#include "InvoicePageView.h"

#include "DeviceScale.h"
#include "InvoicePainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tvk::client {

namespace {

constexpr int Margin = 12; // pixels of grey around the page

// Rounds to the nearest step. For example, 12.26 mm is 24.52 steps, which rounds to 25 steps,
// giving 12.5 mm.
double toStep(double millimetres) {
    return std::round(millimetres / InvoicePageView::DragStep) * InvoicePageView::DragStep;
}

} // namespace

InvoicePageView::InvoicePageView(QWidget *parent)
    : QWidget(parent) {
    setMinimumSize(320, 160);
    // Without tracking, move events arrive only while a button is held, which is the only time a
    // drag needs them.
    setMouseTracking(false);
}

void InvoicePageView::setInvoiceLayout(const InvoiceLayout &layout) {
    m_layout = layout;
    update();
}

void InvoicePageView::setContent(const InvoiceContent &content) {
    m_content = content;
    update();
}

void InvoicePageView::setSelectedField(InvoiceField field) {
    m_selected = field;
    update();
}

// A field without an entry gives an empty rectangle, which contains no point, so fieldAt() never
// picks that field.
QRectF InvoicePageView::fieldRect(InvoiceField field) const {
    const std::optional<InvoiceEntry> entry = m_content.entry(field);
    if (!entry)
        return {};
    return painter().fieldRect(field, *entry).translated(pageOrigin());
}

double InvoicePageView::pixelsPerMm() const {
    // This uses the horizontal resolution only.
    return DeviceScale(*this).x(1) * zoom();
}

// The page at two thirds of its real size fits a designer window on a small screen.
QSize InvoicePageView::sizeHint() const {
    const DeviceScale scale(*this);
    const QSizeF page = m_layout.pageSize();
    return QSize(int(scale.x(page.width()) * 2 / 3) + 2 * Margin,
                 int(scale.y(page.height()) * 2 / 3) + 2 * Margin);
}

void InvoicePageView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    // InvoicePainter draws with the page corner at the origin, so the painter is moved to where
    // the page sits in the widget.
    painter.translate(pageOrigin());
    const InvoicePainter invoice = this->painter();
    painter.fillRect(invoice.pageRect(), Qt::white);
    // A pen width of 0 draws a cosmetic line, one pixel wide at any zoom.
    painter.setPen(QPen(Qt::darkGray, 0));
    painter.drawRect(invoice.pageRect());
    invoice.paint(painter, m_content);
    if (!m_selected)
        return;
    if (const std::optional<InvoiceEntry> entry = m_content.entry(*m_selected)) {
        painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        // The frame is widened by 2 pixels and heightened by 1 pixel on each side, so the dashes
        // do not touch the text. It is drawn only when the selected field has an entry.
        painter.drawRect(invoice.fieldRect(*m_selected, *entry).adjusted(-2, -1, 2, 1));
    }
}

void InvoicePageView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<InvoiceField> field = fieldAt(event->position());
    if (!field)
        return;
    m_selected = field;
    m_dragged = field;
    const FieldPlacement &placement = m_layout.placement(*field);
    // The grab offset keeps the field's corner from jumping to the cursor. For example, a press at
    // 20,30 mm on a field whose corner is at 15,24 mm stores 5,6 mm. Each move then subtracts that
    // offset.
    m_grabOffset = toPage(event->position()) - QPointF(placement.left, placement.top);
    update();
    emit fieldPressed(*field);
}

void InvoicePageView::mouseMoveEvent(QMouseEvent *event) {
    // Moves count only after a press that hit a field, and only while the left button is still
    // down.
    if (!m_dragged || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF millimetres = toPage(event->position()) - m_grabOffset;
    const QSizeF page = m_layout.pageSize();
    // The corner is clamped to the page, matching the range InvoiceLayout gives left and top. A
    // signal is emitted on every move, even when the step is unchanged.
    emit fieldDragged(*m_dragged, QPointF(std::clamp(toStep(millimetres.x()), 0.0, page.width()),
                                          std::clamp(toStep(millimetres.y()), 0.0, page.height())));
}

void InvoicePageView::mouseReleaseEvent(QMouseEvent *) {
    // Releasing any button ends the drag; the selection stays.
    m_dragged.reset();
}

InvoicePainter InvoicePageView::painter() const {
    return InvoicePainter(m_layout, *this, zoom());
}

double InvoicePageView::zoom() const {
    const DeviceScale scale(*this);
    const QSizeF page = m_layout.pageSize();
    // The smaller of the two fitting ratios is used, so the whole page fits both across and down,
    // inside the margins.
    return std::min((width() - 2 * Margin) / scale.x(page.width()),
                    (height() - 2 * Margin) / scale.y(page.height()));
}

QPointF InvoicePageView::toPage(QPointF position) const {
    const DeviceScale scale(*this);
    const QPointF onPage = position - pageOrigin();
    // This is the inverse of the painter's millimetres-to-pixels scaling, with the page origin
    // taken off first.
    return {onPage.x() / (scale.x(1) * zoom()), onPage.y() / (scale.y(1) * zoom())};
}

// The page centred in the widget.
QPointF InvoicePageView::pageOrigin() const {
    const DeviceScale scale(*this);
    const QSizeF page = m_layout.pageSize();
    // Half the spare space goes on each side, so along the tighter axis the page sits exactly
    // Margin pixels from each edge.
    return QPointF((width() - scale.x(page.width()) * zoom()) / 2,
                   (height() - scale.y(page.height()) * zoom()) / 2);
}

// The selected field first, so that it can be dragged out from under another one.
std::optional<InvoiceField> InvoicePageView::fieldAt(QPointF position) const {
    if (m_selected && fieldRect(*m_selected).contains(position))
        return m_selected;
    // Otherwise table order decides which of two overlapping fields a press hits.
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        if (fieldRect(info.field).contains(position))
            return info.field;
    }
    return std::nullopt;
}

} // namespace tvk::client
