// Printdirect as the charging screens call it: the field file in the current directory, the
// layout the designer saved, and, with no default printer, a real PDF file in the folder the
// settings name, whose text pdftotext reads back.

#include "ClientError.h"
#include "InvoiceFieldFile.h"
#include "InvoiceLayout.h"
#include "InvoicePrinter.h"
#include "InvoiceTestData.h"
#include "PdfText.h"
#include "Printdirect.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;
using namespace tvk::test;

using FieldTexts = InvoiceFieldFile::FieldTexts;

Q_DECLARE_METATYPE(FieldTexts)
Q_DECLARE_METATYPE(InvoiceLayout)

namespace {

// Texts that fonts like to join or substitute: Latin letters beside digits, an X after digits.
const FieldTexts LatinTexts = {
    {InvoiceField::CardNo, "9"},
    {InvoiceField::ReceiptId, "20240315000043"},
    {InvoiceField::Name, "Griffin O'Neill"},
    {InvoiceField::Item, "VOD fee"},
    {InvoiceField::Cash, "1234.5"},
    {InvoiceField::BigMoney, "壹千贰佰叁拾肆元伍角零分"},
    {InvoiceField::Operator, "admin"},
    {InvoiceField::Date, "2024-03-15"},
    {InvoiceField::Address, "Room 12B, No. 3X Office Park"},
};

InvoiceLayout withoutLabels() {
    InvoiceLayout layout = InvoiceLayout::standard();
    for (const InvoiceFieldInfo &info : InvoiceFields::all()) {
        FieldPlacement placement = layout.placement(info.field);
        placement.showLabel = false;
        layout.setPlacement(info.field, placement);
    }
    return layout;
}

// pdfinfo's "Page size:" line, e.g. "595.276 x 265.039 pts".
QString pageSizeOf(const QString &pdfPath) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdfPath});
    pdfinfo.waitForFinished(30000);
    const QRegularExpression size("Page size:\\s+(.*)\\n");
    return size.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).trimmed();
}

} // namespace

// Every test works in a folder of its own: the settings file (TVK_CONFIG) names a PDF folder
// beside it, the layout lies beside it, and the current directory holds the field file.
class TestInvoicePrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printdirect_data();
    void printdirect();
    void pageFollowsLayout();
    void pdfFileNames_data();
    void pdfFileNames();
    void printdirectRefused_data();
    void printdirectRefused();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QStringList pdfFiles() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
};

void TestInvoicePrinting::initTestCase() {
    if (!PdfText::isAvailable())
        QSKIP("pdftotext (poppler-utils) is not installed");
    m_home = QDir::currentPath();
    // No printer, whatever the machine has: every invoice becomes a PDF file.
    InvoicePrinter::installLookup([] { return QPrinterInfo(); });
}

void TestInvoicePrinting::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(path("counter")));
    writeBytes(path("tvk.ini"), "[invoice]\nPdfFolder=invoices\n");
    qputenv("TVK_CONFIG", path("tvk.ini").toLocal8Bit());
    QVERIFY(QDir::setCurrent(path("counter")));
}

void TestInvoicePrinting::cleanup() {
    QDir::setCurrent(m_home);
    qunsetenv("TVK_CONFIG");
    m_dir.reset();
}

QStringList TestInvoicePrinting::pdfFiles() const {
    return QDir(path("invoices")).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

void TestInvoicePrinting::printdirect_data() {
    QTest::addColumn<FieldTexts>("fields");
    QTest::addColumn<InvoiceLayout>("layout");

    QTest::addRow("a viewing charge") << ViewingCharge << InvoiceLayout::standard();
    QTest::addRow("Latin letters and digits") << LatinTexts << InvoiceLayout::standard();
    QTest::addRow("a form with the labels printed on it") << ViewingCharge << withoutLabels();
}

// One page named after the receipt, with every field's text, labelled as the layout says.
void TestInvoicePrinting::printdirect() {
    QFETCH(FieldTexts, fields);
    QFETCH(InvoiceLayout, layout);
    layout.save(path("invoice-layout.json"));
    InvoiceFieldFile().write(fields);

    Printdirect();

    const QString receiptId = fields[1].second;
    QCOMPARE(pdfFiles(), QStringList{receiptId + ".pdf"});
    QString error;
    const auto pages = PdfText::pages(path("invoices/" + receiptId + ".pdf"), &error);
    QVERIFY2(pages, qPrintable(error));
    QCOMPARE(pages->size(), 1);
    const QString page = pages->first();
    for (const auto &[field, text] : fields) {
        const QString label = InvoiceFields::of(field).label;
        const bool labelled = layout.placement(field).showLabel;
        QVERIFY2(page.contains(labelled ? label + "：" + text : text),
                 qPrintable(text + " missing from\n" + page));
        QVERIFY2(labelled || !page.contains(label), qPrintable(label + " printed\n" + page));
    }
}

// The page has the layout's size, and the fields stand where the layout puts them: the
// address moved to the top is the first line, the receipt number moved to the bottom is the
// last, and the date moved beside the card number shares its line.
void TestInvoicePrinting::pageFollowsLayout() {
    InvoiceLayout layout = InvoiceLayout::standard();
    layout.setPageSize(QSizeF(150, 80));
    auto move = [&layout](InvoiceField field, double left, double top) {
        FieldPlacement placement = layout.placement(field);
        placement.left = left;
        placement.top = top;
        layout.setPlacement(field, placement);
    };
    move(InvoiceField::Address, 10, 2);
    move(InvoiceField::ReceiptId, 10, 70);
    move(InvoiceField::Date, 100, layout.placement(InvoiceField::CardNo).top);
    layout.save(path("invoice-layout.json"));
    InvoiceFieldFile().write(ViewingCharge);

    Printdirect();

    const QString pdf = path("invoices/20240315000042.pdf");
    // 150 × 80 mm is 425.2 × 226.8 points; Qt's PDF writer rounds page sizes to whole points.
    QCOMPARE(pageSizeOf(pdf), QString("425 x 227 pts"));
    const QStringList lines = PdfText::pages(pdf).value().first().split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.first().contains("地址：上海市徐汇区漕溪北路88号3楼"),
             qPrintable(lines.first()));
    QVERIFY2(lines.last().contains("发票编号：20240315000042"), qPrintable(lines.last()));
    const QString cardLine = lines.filter("用户卡号：20017").value(0);
    QVERIFY2(cardLine.contains("收费日期：2024-03-15"), qPrintable(cardLine));
}

void TestInvoicePrinting::pdfFileNames_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("receiptId");
    QTest::addColumn<QString>("expected");

    QTest::addRow("a new receipt") << QStringList() << "20240315000042"
                                   << "20240315000042.pdf";
    QTest::addRow("a reprint") << QStringList{"20240315000042.pdf"} << "20240315000042"
                               << "20240315000042-20240315-093015.pdf";
    QTest::addRow("two reprints in one second")
        << QStringList{"20240315000042.pdf", "20240315000042-20240315-093015.pdf"}
        << "20240315000042"
        << "20240315000042-20240315-093015-2.pdf";
    QTest::addRow("no receipt number") << QStringList() << ""
                                       << "invoice.pdf";
    QTest::addRow("characters a file name cannot hold") << QStringList() << "../a b:c"
                                                        << "___a_b_c.pdf";
}

void TestInvoicePrinting::pdfFileNames() {
    QFETCH(QStringList, existing);
    QFETCH(QString, receiptId);
    QFETCH(QString, expected);
    for (const QString &name : existing)
        writeBytes(path(name), "%PDF");
    const QDateTime printed(QDate(2024, 3, 15), QTime(9, 30, 15));

    QCOMPARE(InvoicePrinter::pdfFilePath(m_dir->path(), receiptId, printed), path(expected));
}

void TestInvoicePrinting::printdirectRefused_data() {
    QTest::addColumn<bool>("writeFieldFile");
    QTest::addColumn<QByteArray>("layoutJson");    // empty: none saved
    QTest::addColumn<QString>("pdfFolderBlocker"); // a file where the PDF folder should be
    QTest::addColumn<QString>("message");          // %1: the temporary folder

    QTest::addRow("no field file")
        << false << QByteArray() << QString() << "找不到发票数据文件：%1/counter/Printpfile.ini";
    QTest::addRow("a damaged layout")
        << true << QByteArray("{") << QString() << "发票布局文件格式不对：%1/invoice-layout.json";
    QTest::addRow("a PDF folder that cannot be made") << true << QByteArray() << "invoices"
                                                      << "无法写入PDF发票：%1/invoices";
}

void TestInvoicePrinting::printdirectRefused() {
    QFETCH(bool, writeFieldFile);
    QFETCH(QByteArray, layoutJson);
    QFETCH(QString, pdfFolderBlocker);
    QFETCH(QString, message);
    if (writeFieldFile)
        InvoiceFieldFile().write(ViewingCharge);
    if (!layoutJson.isEmpty())
        writeBytes(path("invoice-layout.json"), layoutJson);
    if (!pdfFolderBlocker.isEmpty())
        writeBytes(path(pdfFolderBlocker), "not a folder");

    try {
        Printdirect();
        QFAIL("the invoice was printed");
    } catch (const ClientError &error) {
        QCOMPARE(error.message(), message.arg(m_dir->path()));
    }
    QCOMPARE(pdfFiles(), QStringList());
}

QTEST_MAIN(TestInvoicePrinting)
#include "tst_invoiceprinting.moc"
