/*
 * Turns millimetres into device pixels by the device's own resolution on each axis times the zoom,
 * and draws each present field's text at its placement. Fonts are scaled by the same zoom, so the
 * text keeps its size relative to the page. The painter holds references to the layout and the
 * device, so both must outlive it.
 */
#include "InvoicePainter.h"

#include "DeviceScale.h"
#include "ReportFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tvk::client {

InvoicePainter::InvoicePainter(const InvoiceLayout &layout, const QPaintDevice &device, double zoom)
    : m_layout(layout)
    , m_device(device)
    , m_pixelsPerMmX(DeviceScale(device).x(1))
    , m_pixelsPerMmY(DeviceScale(device).y(1))
    , m_zoom(zoom) {}

void InvoicePainter::paint(QPainter &painter, const InvoiceContent &content) const {
    // Saving and restoring the painter's state hands it back with the caller's pen and font
    // unchanged.
    painter.save();
    painter.setPen(Qt::black);
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        const std::optional<InvoiceEntry> entry = content.entry(info.field);
        if (!entry)
            continue;
        const QFont fieldFont = font(info.field);
        painter.setFont(fieldFont);
        const FieldPlacement &placement = m_layout.placement(info.field);
        // drawText takes a baseline, while the placement's top is the top of the text, so the
        // font's ascent is added. fieldRect() uses the same top.
        const double baseline =
            pixelsY(placement.top) + QFontMetricsF(fieldFont, &m_device).ascent();
        painter.drawText(QPointF(pixelsX(placement.left), baseline),
                         printedText(info.field, *entry));
    }
    painter.restore();
}

QRectF InvoicePainter::fieldRect(InvoiceField field, const InvoiceEntry &entry) const {
    const FieldPlacement &placement = m_layout.placement(field);
    const QFontMetricsF metrics(font(field), &m_device);
    // Width and height come from the device's font metrics, so the rectangle matches what paint()
    // draws on that device.
    return {pixelsX(placement.left), pixelsY(placement.top),
            metrics.horizontalAdvance(printedText(field, entry)), metrics.height()};
}

QRectF InvoicePainter::pageRect() const {
    return {0, 0, pixelsX(m_layout.pageSize().width()), pixelsY(m_layout.pageSize().height())};
}

QString InvoicePainter::printedText(InvoiceField field, const InvoiceEntry &entry) const {
    if (!m_layout.placement(field).showLabel)
        return entry.text;
    // An entry with no label uses the table's label, and a full-width colon joins label and text.
    const QString label = entry.label.isEmpty() ? InvoiceFields::of(field).label : entry.label;
    return label + QStringLiteral("：") + entry.text;
}

// The layout's family first, then the report fonts' CJK families, so that a workstation
// without the designed family still prints the Chinese text. No shaping, for the reason the
// report fonts give: readers of the PDF get every character back.
QFont InvoicePainter::font(InvoiceField field) const {
    const FieldPlacement &placement = m_layout.placement(field);
    // Points are physical units, so only the zoom scales them: for example, 10 pt at zoom 0.5 asks
    // for 5 pt.
    QFont font = ReportFont::of(placement.pointSize * m_zoom, placement.bold);
    QStringList families = ReportFont::families();
    // Removing the family before prepending it leaves it listed once, at the front.
    families.removeAll(placement.family);
    families.prepend(placement.family);
    font.setFamilies(families);
    return font;
}

double InvoicePainter::pixelsX(double millimetres) const {
    return millimetres * m_pixelsPerMmX * m_zoom;
}

double InvoicePainter::pixelsY(double millimetres) const {
    return millimetres * m_pixelsPerMmY * m_zoom;
}

} // namespace tvk::client
