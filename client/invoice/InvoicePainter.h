#pragma once

#include "InvoiceContent.h"
#include "InvoiceLayout.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QPaintDevice;

namespace tvk::client {

// Draws an invoice by its layout on a paint device whose top left corner is the page's: a
// printer, a PDF file, an image, or (at a zoom) the designer's page preview. Millimetres
// become the device's pixels by its resolution; fonts grow with the zoom, so the preview
// shows the page as it prints, only smaller.
class InvoicePainter {
public:
    InvoicePainter(const InvoiceLayout &layout, const QPaintDevice &device, double zoom = 1.0);

    // Every field the content holds, black on whatever background the device has.
    void paint(QPainter &painter, const InvoiceContent &content) const;

    // The rectangle the field's text covers on the device.
    QRectF fieldRect(InvoiceField field, const InvoiceEntry &entry) const;
    // The page in device pixels.
    QRectF pageRect() const;

    // "label：text", or the text alone when the field prints no label. The label is the one
    // the field file gives, or the standard one when the file gives none.
    QString printedText(InvoiceField field, const InvoiceEntry &entry) const;
    QFont font(InvoiceField field) const;

private:
    double pixelsX(double millimetres) const;
    double pixelsY(double millimetres) const;

    const InvoiceLayout &m_layout;
    const QPaintDevice &m_device;
    double m_pixelsPerMmX;
    double m_pixelsPerMmY;
    double m_zoom;
};

} // namespace tvk::client
