#pragma once

#include "InvoiceLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace tvk::client {

class InvoicePageView;
class MessageService;

// The invoice layout designer ("发票设计"): the nine fields in a list, the page with sample
// texts, and the selected field's position (millimetres), font, size, weight and label. A
// field moves by dragging it on the page or by typing its position. "保存" writes the layout
// to its file and closes; "取消" closes and leaves the file as it was.
class TInvoiceDesigner : public QDialog {
    Q_OBJECT
public:
    TInvoiceDesigner(const InvoiceLayout &layout, QString layoutFile, MessageService &messages,
                     QWidget *parent = nullptr);

    const InvoiceLayout &invoiceLayout() const { return m_layout; }

    QListWidget *FieldList;
    InvoicePageView *PagePreview;
    QDoubleSpinBox *LeftEdit;
    QDoubleSpinBox *TopEdit;
    QComboBox *FontBox;
    QDoubleSpinBox *FontSizeEdit;
    QCheckBox *BoldBox;
    QCheckBox *LabelBox;
    QDoubleSpinBox *PageWidthEdit;
    QDoubleSpinBox *PageHeightEdit;
    QPushButton *SaveButton;
    QPushButton *CancelButton;

    void SaveButtonClick();
    void CancelButtonClick();

private:
    QWidget *createFieldPanel();
    QWidget *createPagePanel();
    QDoubleSpinBox *createSpinBox(const char *name, double low, double high, double step);
    void connectEditors();

    InvoiceField currentField() const;
    void FieldListChange();
    void PagePreviewFieldPressed(InvoiceField field);
    void PagePreviewFieldDragged(InvoiceField field, QPointF topLeft);
    void PlacementChange();
    void PageSizeChange();
    // Puts the field's placement into the editors without running their handlers.
    void showPlacement(InvoiceField field);
    void setPlacement(InvoiceField field, const FieldPlacement &placement);

    InvoiceLayout m_layout;
    QString m_layoutFile;
    MessageService &m_messages;
};

} // namespace tvk::client
