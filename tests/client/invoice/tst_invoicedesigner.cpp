// The invoice layout designer as the operator uses it from "发票设计": fields dragged on the
// page or typed into the editors, saved to the layout file Printdirect prints with; cancel,
// a damaged layout file, a layout file that cannot be written; and its screenshots.

#include "AppSettings.h"
#include "InvoiceLayout.h"
#include "InvoicePageView.h"
#include "InvoiceScreenshots.h"
#include "InvoiceTestData.h"
#include "OpenPrtDsgFrom.h"
#include "ScriptedMessageService.h"
#include "TInvoiceDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;
using namespace tvk::test;

using Edit = std::function<void(TInvoiceDesigner &)>;

// Registers both types so QTest data columns can hold them and QFETCH can read them back.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(InvoiceLayout)

namespace {

using Kind = ScriptedMessageService::Kind;

// Presses the field's text on the page, drags it by the distance and lets go.
void drag(TInvoiceDesigner &designer, InvoiceField field, QPointF millimetres) {
    InvoicePageView &page = *designer.PagePreview;
    // The press lands on the centre of the field's drawn rectangle, so it picks that field.
    const QPoint from = page.fieldRect(field).center().toPoint();
    // Millimetres become pixels by the page's scale; at 4 pixels per mm a drag of {20, 10} moves
    // 80 by 40 pixels.
    const QPoint to = from + (millimetres * page.pixelsPerMm()).toPoint();
    QTest::mousePress(&page, Qt::LeftButton, {}, from);
    // Two moves, halfway and then to the end, come between press and release.
    QTest::mouseMove(&page, (from + to) / 2);
    QTest::mouseMove(&page, to);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, to);
}

// The expected layout: standard, with only the given field's placement changed, so every other
// field must stay standard.
InvoiceLayout standardWith(InvoiceField field,
                           const std::function<void(FieldPlacement &)> &change) {
    InvoiceLayout layout = InvoiceLayout::standard();
    FieldPlacement placement = layout.placement(field);
    change(placement);
    layout.setPlacement(field, placement);
    return layout;
}

} // namespace

class TestInvoiceDesigner : public QObject {
    Q_OBJECT

private slots:
    void init();
    void design_data();
    void design();
    void cancel();
    void damagedLayoutFile();
    void saveRefused();
    void screenshots();

private:
    // Each test's files live in its own temporary directory, made anew in init.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Opens the designer as "发票设计" does and runs drive in it.
    void openDesigner(const std::function<void(TInvoiceDesigner &)> &drive);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppSettings> m_settings;
    ScriptedMessageService m_messages;
};

void TestInvoiceDesigner::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // The settings file sits in that directory; design expects the layout file beside it.
    m_settings = std::make_unique<AppSettings>(path("tvk.ini"));
    // m_messages is a member kept across tests, so the previous test's messages are cleared.
    m_messages.clear();
}

void TestInvoiceDesigner::openDesigner(const std::function<void(TInvoiceDesigner &)> &drive) {
    // The designer is shown modally; the queued handler waits until it is on screen, then runs
    // drive in it.
    m_messages.queueModal(QDialog::Rejected, [&drive](QDialog &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A dynamic_cast to a reference throws std::bad_cast if the dialog is not the designer.
        drive(dynamic_cast<TInvoiceDesigner &>(dialog));
    });
    OpenPrtDsgFrom(nullptr, *m_settings, m_messages);
    // Every queued answer was used, so the designer really was opened.
    QCOMPARE(m_messages.unanswered(), QStringList());
}

void TestInvoiceDesigner::design_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<InvoiceLayout>("expected");

    QTest::addRow("drag the address 20 mm right and 10 mm down")
        << Edit([](TInvoiceDesigner &designer) {
               drag(designer, InvoiceField::Address, {20, 10});
           })
        << standardWith(InvoiceField::Address, [](FieldPlacement &p) {
               p.left += 20;
               p.top += 10;
           });
    // After a drag the editors act on the dragged field: top becomes 80.5 and bold turns on, while
    // left keeps the drag's -30.
    QTest::addRow("a dragged field is the one the editors change")
        << Edit([](TInvoiceDesigner &designer) {
               drag(designer, InvoiceField::Operator, {-30, 0});
               designer.TopEdit->setValue(80.5);
               designer.BoldBox->click();
           })
        << standardWith(InvoiceField::Operator, [](FieldPlacement &p) {
               p.left -= 30;
               p.top = 80.5;
               p.bold = true;
           });
    QTest::addRow("type the cash field's position, font, size, weight and label")
        << Edit([](TInvoiceDesigner &designer) {
               // Choosing the list row picks the field the editors change; the index follows
               // InvoiceFields' order.
               designer.FieldList->setCurrentRow(InvoiceFields::indexOf(InvoiceField::Cash));
               designer.LeftEdit->setValue(100.5);
               designer.TopEdit->setValue(52);
               designer.FontBox->setCurrentText("Noto Serif CJK SC");
               designer.FontSizeEdit->setValue(14.5);
               // Each box is clicked once; the expected placement gives bold on and label off.
               designer.BoldBox->click();
               designer.LabelBox->click();
           })
        << standardWith(InvoiceField::Cash, [](FieldPlacement &p) {
               // The whole placement in order: left, top, family, size, bold, label.
               p = {100.5, 52, "Noto Serif CJK SC", 14.5, true, false};
           });
    InvoiceLayout smallerPage = InvoiceLayout::standard();
    // Only the page size changes; every field placement stays standard.
    smallerPage.setPageSize(QSizeF(180, 101.5));
    QTest::addRow("the page size") << Edit([](TInvoiceDesigner &designer) {
        designer.PageWidthEdit->setValue(180);
        designer.PageHeightEdit->setValue(101.5);
    }) << smallerPage;
}

// "保存" writes the layout beside the settings file, where Printdirect finds it.
void TestInvoiceDesigner::design() {
    QFETCH(Edit, edit);
    QFETCH(InvoiceLayout, expected);

    // Saving and the hidden check run inside drive, while the modal dialog is still running.
    openDesigner([&edit](TInvoiceDesigner &designer) {
        edit(designer);
        designer.SaveButton->click();
        QVERIFY(!designer.isVisible());
    });

    QCOMPARE(m_messages.texts(Kind::Message), QStringList());
    // Compared as lines, so a failure shows both layouts field by field.
    QCOMPARE(layoutLines(InvoiceLayout::load(path("invoice-layout.json"))), layoutLines(expected));
}

void TestInvoiceDesigner::cancel() {
    InvoiceLayout saved = InvoiceLayout::standard();
    // A page size other than the standard proves the designer loaded the saved file.
    saved.setPageSize(QSizeF(200, 90));
    saved.save(path("invoice-layout.json"));
    const QByteArray before = contentsOf(path("invoice-layout.json"));

    openDesigner([](TInvoiceDesigner &designer) {
        QCOMPARE(designer.PageWidthEdit->value(), 200.0);
        drag(designer, InvoiceField::CardNo, {15, 5});
        designer.CancelButton->click();
    });

    // Byte for byte: cancelling after a drag writes nothing.
    QCOMPARE(contentsOf(path("invoice-layout.json")), before);
}

// The operator is told, and designs on from the standard layout, which saving then stores.
void TestInvoiceDesigner::damagedLayoutFile() {
    // A JSON object cut off before its closing brace.
    writeBytes(path("invoice-layout.json"), "{\"format\": \"tvk-invoice-layout\"");

    openDesigner([](TInvoiceDesigner &designer) {
        QCOMPARE(layoutLines(designer.invoiceLayout()), layoutLines(InvoiceLayout::standard()));
        designer.SaveButton->click();
    });

    QCOMPARE(m_messages.texts(Kind::Message),
             QStringList{"发票布局文件格式不对：" + path("invoice-layout.json")});
    // Saving replaced the damaged file with a standard layout that loads.
    QCOMPARE(layoutLines(InvoiceLayout::load(path("invoice-layout.json"))),
             layoutLines(InvoiceLayout::standard()));
}

// The designer stays open with the operator's work after the message.
void TestInvoiceDesigner::saveRefused() {
    // A plain file named "blocker" stands where the layout's folder would be, so the save cannot
    // succeed.
    writeBytes(path("blocker"), "a file, not a folder");
    writeBytes(path("tvk.ini"), "[invoice]\nLayout=blocker/invoice-layout.json\n");

    openDesigner([](TInvoiceDesigner &designer) {
        designer.SaveButton->click();
        // After the failed save the dialog is still open, so cancel closes it.
        QVERIFY(designer.isVisible());
        designer.CancelButton->click();
    });

    QCOMPARE(m_messages.texts(Kind::Message),
             QStringList{"发票布局无法保存：" + path("blocker/invoice-layout.json")});
}

// The designer on the saved layout, and the sample invoice at 150 dpi: 210 × 93.5 mm.
void TestInvoiceDesigner::screenshots() {
    QVERIFY(renderInvoiceScreenshots(*m_settings, path("shots")));

    const QImage designer(path("shots/TInvoiceDesigner.png"));
    QVERIFY(!designer.isNull());
    const QImage sample(path("shots/Invoice-sample.png"));
    // 210 mm at 150 dpi is 210 / 25.4 × 150 ≈ 1240 pixels, and 93.5 mm ≈ 552.
    QCOMPARE(sample.size(), QSize(1240, 552));
    int inked = 0;
    // Counts pixels darker than mid grey; more than 1000 shows something was drawn on the sample.
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x)
            inked += qGray(sample.pixel(x, y)) < 128;
    }
    QVERIFY2(inked > 1000, "the sample invoice is blank");
}

QTEST_MAIN(TestInvoiceDesigner)
#include "tst_invoicedesigner.moc"
