/*
 * Lets the operator edit a copy of an InvoiceLayout and save it to its file. Every editor change
 * or drag goes through setPlacement or PageSizeChange, which update m_layout and hand the whole
 * layout to the page preview. Selection flows one way: a press on the preview sets the list row.
 * The list's row change then selects the field in the preview and loads its placement into the
 * editors with their signals blocked. Only SaveButtonClick writes the file, and the dialog closes
 * through it only after a successful save.
 */
#include "TInvoiceDesigner.h"

#include "ClientError.h"
#include "InvoicePageView.h"
#include "MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

QPushButton *createButton(const QString &text, const char *name, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The families that can print Chinese, and the layout's own even when this workstation
// lacks it, so that showing a field never changes its family.
QStringList fontFamilies(const InvoiceLayout &layout) {
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        const QString &family = layout.placement(info.field).family;
        if (!families.contains(family))
            families.append(family);
    }
    families.sort(Qt::CaseInsensitive);
    return families;
}

} // namespace

TInvoiceDesigner::TInvoiceDesigner(const InvoiceLayout &layout, QString layoutFile,
                                   MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_layoutFile(std::move(layoutFile))
    , m_messages(messages) {
    setObjectName(QStringLiteral("TInvoiceDesigner"));
    setWindowTitle(tr("发票设计"));

    PagePreview = new InvoicePageView(this);
    PagePreview->setObjectName(QStringLiteral("PagePreview"));
    PagePreview->setInvoiceLayout(m_layout);

    auto *editors = new QVBoxLayout;
    editors->addWidget(createFieldPanel(), 1);
    editors->addWidget(createPagePanel());

    SaveButton = createButton(tr("保存"), "SaveButton", this);
    CancelButton = createButton(tr("取消"), "CancelButton", this);
    SaveButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);

    auto *body = new QHBoxLayout;
    body->addLayout(editors);
    body->addWidget(PagePreview, 1);
    auto *layoutOfDialog = new QVBoxLayout(this);
    layoutOfDialog->addLayout(body, 1);
    layoutOfDialog->addLayout(buttons);

    // Connected before the first row is set, so setCurrentRow(0) runs FieldListChange, which
    // selects the first field in the preview and fills the editors with its placement.
    connectEditors();
    FieldList->setCurrentRow(0);
    resize(960, 540);
}

void TInvoiceDesigner::SaveButtonClick() {
    try {
        m_layout.save(m_layoutFile);
    } catch (const ClientError &error) {
        // The designer stays open with the operator's work, so that another try or a
        // cancel is still theirs to choose.
        m_messages.showMessage(error.message());
        return;
    }
    // Accepted only after a successful save, so the Accepted result means the file was written.
    accept();
}

void TInvoiceDesigner::CancelButtonClick() {
    reject();
}

QWidget *TInvoiceDesigner::createFieldPanel() {
    auto *box = new QGroupBox(tr("发票项目"), this);
    FieldList = new QListWidget(box);
    FieldList->setObjectName(QStringLiteral("FieldList"));
    for (const InvoiceFieldInfo &info : InvoiceFields::all())
        FieldList->addItem(info.label);
    // All nine at once, so that no field hides below a scroll bar.
    FieldList->setMinimumHeight(FieldList->sizeHintForRow(0) * InvoiceFields::Count +
                                2 * FieldList->frameWidth() + 4);

    // Positions range from 0 to the largest page side and step by the preview's drag step; the
    // spin box clamps typed values outside that range.
    LeftEdit = createSpinBox("LeftEdit", 0, InvoiceLayout::MaxPageSide, InvoicePageView::DragStep);
    TopEdit = createSpinBox("TopEdit", 0, InvoiceLayout::MaxPageSide, InvoicePageView::DragStep);
    FontBox = new QComboBox(box);
    FontBox->setObjectName(QStringLiteral("FontBox"));
    // Filled once from the layout as it was opened. New families can only come from this list, so
    // by the fontFamilies rule every family a field holds during this dialog is in it.
    FontBox->addItems(fontFamilies(m_layout));
    FontSizeEdit = createSpinBox("FontSizeEdit", InvoiceLayout::MinPointSize,
                                 InvoiceLayout::MaxPointSize, 0.5);
    BoldBox = new QCheckBox(tr("粗体"), box);
    BoldBox->setObjectName(QStringLiteral("BoldBox"));
    LabelBox = new QCheckBox(tr("打印标签"), box);
    LabelBox->setObjectName(QStringLiteral("LabelBox"));

    auto *form = new QFormLayout;
    form->addRow(tr("左边距(毫米)"), LeftEdit);
    form->addRow(tr("上边距(毫米)"), TopEdit);
    form->addRow(tr("字体"), FontBox);
    form->addRow(tr("字号(磅)"), FontSizeEdit);
    form->addRow(BoldBox);
    form->addRow(LabelBox);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(FieldList, 1);
    layout->addLayout(form);
    return box;
}

QWidget *TInvoiceDesigner::createPagePanel() {
    auto *box = new QGroupBox(tr("纸张"), this);
    PageWidthEdit = createSpinBox("PageWidthEdit", InvoiceLayout::MinPageSide,
                                  InvoiceLayout::MaxPageSide, InvoicePageView::DragStep);
    PageHeightEdit = createSpinBox("PageHeightEdit", InvoiceLayout::MinPageSide,
                                   InvoiceLayout::MaxPageSide, InvoicePageView::DragStep);
    // Set before connectEditors, so these initial values run no PageSizeChange.
    PageWidthEdit->setValue(m_layout.pageSize().width());
    PageHeightEdit->setValue(m_layout.pageSize().height());
    auto *form = new QFormLayout(box);
    form->addRow(tr("宽度(毫米)"), PageWidthEdit);
    form->addRow(tr("高度(毫米)"), PageHeightEdit);
    return box;
}

QDoubleSpinBox *TInvoiceDesigner::createSpinBox(const char *name, double low, double high,
                                                double step) {
    auto *spinBox = new QDoubleSpinBox(this);
    spinBox->setObjectName(QString::fromLatin1(name));
    // One decimal: a placement with finer millimetres is shown rounded, and is stored rounded once
    // any of its editors changes.
    spinBox->setDecimals(1);
    spinBox->setRange(low, high);
    spinBox->setSingleStep(step);
    return spinBox;
}

void TInvoiceDesigner::connectEditors() {
    connect(SaveButton, &QPushButton::clicked, this, &TInvoiceDesigner::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInvoiceDesigner::CancelButtonClick);
    connect(FieldList, &QListWidget::currentRowChanged, this, &TInvoiceDesigner::FieldListChange);
    connect(PagePreview, &InvoicePageView::fieldPressed, this,
            &TInvoiceDesigner::PagePreviewFieldPressed);
    connect(PagePreview, &InvoicePageView::fieldDragged, this,
            &TInvoiceDesigner::PagePreviewFieldDragged);
    for (QDoubleSpinBox *edit : {LeftEdit, TopEdit, FontSizeEdit})
        connect(edit, &QDoubleSpinBox::valueChanged, this, &TInvoiceDesigner::PlacementChange);
    connect(FontBox, &QComboBox::currentTextChanged, this, &TInvoiceDesigner::PlacementChange);
    for (QCheckBox *box : {BoldBox, LabelBox})
        connect(box, &QCheckBox::toggled, this, &TInvoiceDesigner::PlacementChange);
    for (QDoubleSpinBox *edit : {PageWidthEdit, PageHeightEdit})
        connect(edit, &QDoubleSpinBox::valueChanged, this, &TInvoiceDesigner::PageSizeChange);
}

InvoiceField TInvoiceDesigner::currentField() const {
    // A list with no current row (-1) falls back to the first field, so the index into
    // InvoiceFields::all() is never negative.
    const int row = std::max(FieldList->currentRow(), 0);
    return InvoiceFields::all()[row].field;
}

void TInvoiceDesigner::FieldListChange() {
    PagePreview->setSelectedField(currentField());
    showPlacement(currentField());
}

void TInvoiceDesigner::PagePreviewFieldPressed(InvoiceField field) {
    // Changing the row fires FieldListChange through currentRowChanged; pressing the field already
    // selected changes no row and does nothing.
    FieldList->setCurrentRow(InvoiceFields::indexOf(field));
}

void TInvoiceDesigner::PagePreviewFieldDragged(InvoiceField field, QPointF topLeft) {
    FieldPlacement placement = m_layout.placement(field);
    placement.left = topLeft.x();
    placement.top = topLeft.y();
    setPlacement(field, placement);
    // The editors show only the current field, so dragging an unselected field leaves them as they
    // are.
    if (field == currentField())
        showPlacement(field);
}

void TInvoiceDesigner::PlacementChange() {
    // Every editor's value is written back at once, so any single change stores the whole editor
    // state as the current field's placement.
    FieldPlacement placement = m_layout.placement(currentField());
    placement.left = LeftEdit->value();
    placement.top = TopEdit->value();
    placement.family = FontBox->currentText();
    placement.pointSize = FontSizeEdit->value();
    placement.bold = BoldBox->isChecked();
    placement.showLabel = LabelBox->isChecked();
    setPlacement(currentField(), placement);
}

void TInvoiceDesigner::PageSizeChange() {
    // Both sides are taken together, so changing one keeps the other as its editor shows it.
    m_layout.setPageSize(QSizeF(PageWidthEdit->value(), PageHeightEdit->value()));
    PagePreview->setInvoiceLayout(m_layout);
}

void TInvoiceDesigner::showPlacement(InvoiceField field) {
    const FieldPlacement &placement = m_layout.placement(field);
    // Without blocking, the first setValue would run PlacementChange while the other editors still
    // held the previous field's values, and those values would be stored into this field.
    const QSignalBlocker blockLeft(LeftEdit), blockTop(TopEdit), blockFont(FontBox),
        blockSize(FontSizeEdit), blockBold(BoldBox), blockLabel(LabelBox);
    LeftEdit->setValue(placement.left);
    TopEdit->setValue(placement.top);
    FontBox->setCurrentText(placement.family);
    FontSizeEdit->setValue(placement.pointSize);
    BoldBox->setChecked(placement.bold);
    LabelBox->setChecked(placement.showLabel);
}

void TInvoiceDesigner::setPlacement(InvoiceField field, const FieldPlacement &placement) {
    m_layout.setPlacement(field, placement);
    // The preview gets the whole layout after every change, not only the changed field.
    PagePreview->setInvoiceLayout(m_layout);
}

} // namespace tvk::client
