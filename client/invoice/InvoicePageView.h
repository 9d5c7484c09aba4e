#pragma once

#include "InvoiceContent.h"
#include "InvoiceLayout.h"

#include <QWidget>
#include <optional>

namespace tvk::client {

class InvoicePainter;

// The designer's picture of the invoice page: the page at the scale that fits the widget,
// every field with its sample text, the selected field framed. Pressing a field selects it;
// dragging it moves it in steps of half a millimetre. The view only reports: the designer
// owns the layout and hands every change back with setInvoiceLayout().
class InvoicePageView : public QWidget {
    Q_OBJECT
public:
    static constexpr double DragStep = 0.5; // millimetres

    explicit InvoicePageView(QWidget *parent = nullptr);

    void setInvoiceLayout(const InvoiceLayout &layout);
    void setContent(const InvoiceContent &content);
    void setSelectedField(InvoiceField field);
    std::optional<InvoiceField> selectedField() const { return m_selected; }

    // Where a field's text lies in the widget, for the designer's tests and screenshots.
    QRectF fieldRect(InvoiceField field) const;
    // Widget pixels per millimetre of the page.
    double pixelsPerMm() const;

    QSize sizeHint() const override;

signals:
    void fieldPressed(tvk::client::InvoiceField field);
    // The top left corner, in millimetres, that the dragged field should move to.
    void fieldDragged(tvk::client::InvoiceField field, QPointF topLeft);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The painter for the widget at the zoom that fits the page in.
    InvoicePainter painter() const;
    double zoom() const;
    QPointF pageOrigin() const;
    // A point of the widget in millimetres from the page's corner.
    QPointF toPage(QPointF position) const;
    std::optional<InvoiceField> fieldAt(QPointF position) const;

    InvoiceLayout m_layout = InvoiceLayout::standard();
    InvoiceContent m_content = InvoiceContent::sample();
    std::optional<InvoiceField> m_selected;
    std::optional<InvoiceField> m_dragged;
    QPointF m_grabOffset; // millimetres from the dragged field's corner to the mouse
};

} // namespace tvk::client
