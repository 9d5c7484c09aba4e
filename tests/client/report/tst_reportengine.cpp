// The banded report engine as the reports use it: rows split into pages under the repeated
// column header, the pages' texts as a PDF reader extracts them (compared with golden files
// kept beside this test), and the print preview from which the operator prints.

#include "PdfText.h"
#include "Report.h"
#include "ReportPagination.h"
#include "ReportPreview.h"
#include "ReportRowSource.h"
#include "ScriptedMessageService.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;
using tvk::test::PdfText;

namespace {

using Rows = QList<QStringList>;

// What the operator does in the print dialog the preview opens.
enum class PrinterAnswer { PdfFile, Cancelled, UnwritableFile };

// Rows held as texts, one list of column texts per row.
class TableRowSource : public ReportRowSource {
public:
    explicit TableRowSource(Rows rows)
        : m_rows(std::move(rows)) {}
    int rowCount() const override { return int(m_rows.size()); }
    QString text(int row, int column) const override { return m_rows.at(row).value(column); }

private:
    Rows m_rows;
};

// A small account listing: texts of every kind a report prints (digits, Chinese, Latin with
// letters that fonts like to join, an ID number ending in X, an amount aligned right, an
// empty cell, an address too long for its column and one typed over two lines).
ReportDesign listingDesign() {
    ReportDesign design;
    design.title.text = QStringLiteral("账户清单");
    design.title.font = ReportFont::of(18, true);
    design.title.background = QColor(Qt::lightGray);
    design.title.height = 14;
    design.columns = {{QStringLiteral("卡号"), 0, 20},
                      {QStringLiteral("姓名"), 20, 25},
                      {QStringLiteral("地址"), 45, 70},
                      {QStringLiteral("金额"), 115, 30, Qt::AlignRight},
                      {QStringLiteral("证件号"), 150, 40}};
    return design;
}

const Rows HandfulOfRows = {
    {"10001", "张三", "北京市海淀区中关村大街1号", "120.00", "110108198001011234"},
    {"10002", "李四", "上海市浦东新区世纪大道", "45.50", "44903619601125975X"},
    {"10003", "Griffin", "广东省深圳市南山区科技园南区高新南一道第十二号大楼二十层", "0.00", ""},
    {"10004", "赵六", "", "1,000.00", "X4490361960112597"},
    {"10005", "二页", "两行\n地址", "7.00", "430102199912310018"},
};

QString pageFooter(int page, int pageCount) {
    return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pageCount);
}

// Rows 20001, 20002, ... with texts that tell them apart.
Rows numberedRows(int count) {
    Rows rows;
    for (int i = 1; i <= count; ++i) {
        rows.append({QString::number(20000 + i), QStringLiteral("用户%1").arg(i),
                     QStringLiteral("幸福路%1号").arg(i), QStringLiteral("%1.00").arg(i), ""});
    }
    return rows;
}

// How many detail lines the first page of a design takes.
int firstPageLines(const ReportDesign &design) {
    return ReportPagination(design).pages(1000).front().rowCount;
}

// Pages written as "T0+25S": T when the page shows the title, its first row, its row count, S
// when it shows the summary; pages separated by blanks.
QString describe(const std::vector<ReportPage> &pages) {
    QStringList described;
    for (const ReportPage &page : pages) {
        described << QStringLiteral("%1%2+%3%4")
                         .arg(page.showsTitle ? "T" : "")
                         .arg(page.firstRow)
                         .arg(page.rowCount)
                         .arg(page.showsSummary ? "S" : "");
    }
    return described.join(QLatin1Char(' '));
}

QString goldenPath(const QString &name) {
    return QStringLiteral(TVK_REPORT_GOLDEN_DIR "/%1.txt").arg(name);
}

// The golden form of a PDF's text: every page under a "--- page n ---" line.
QString goldenForm(const QStringList &pages) {
    QString text;
    for (int i = 0; i < pages.size(); ++i)
        text += QStringLiteral("--- page %1 ---\n%2\n").arg(i + 1).arg(pages[i]);
    return text;
}

QStringList pdfPages(const QString &path) {
    QString error;
    const std::optional<QStringList> pages = PdfText::pages(path, &error);
    if (!pages)
        qWarning("%s", qPrintable(error));
    return pages.value_or(QStringList{QStringLiteral("<no text>")});
}

// The card numbers that start lines, in page order: the rows printed.
QStringList printedCardNumbers(const QStringList &pages) {
    QStringList cardNumbers;
    for (const QString &page : pages) {
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            const QString firstWord = line.simplified().section(QLatin1Char(' '), 0, 0);
            if (firstWord.size() == 5 && firstWord.toInt() > 0)
                cardNumbers << firstWord;
        }
    }
    return cardNumbers;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pagination_data();
    void pagination();
    void goldenText_data();
    void goldenText();
    void preview_data();
    void preview();

private:
    QTemporaryDir m_dir;
};

void TestReportEngine::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestReportEngine::pagination_data() {
    // A4 with 10 mm margins leaves 277 mm; a 17 mm title and a 10 mm header leave 250 mm
    // (25 lines of 10 mm) on the first page and 267 mm (26 lines) on the others. Under a
    // 17.3 mm title, 1.1 mm lines fill the first page exactly, but only up to a rounding error.
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("titleHeight");
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<QString>("pages");
    QTest::addRow("no rows") << 0 << 17.0 << 10.0 << false << false << "T0+0";
    QTest::addRow("one row") << 1 << 17.0 << 10.0 << false << false << "T0+1";
    QTest::addRow("first page full") << 25 << 17.0 << 10.0 << false << false << "T0+25";
    QTest::addRow("one row over") << 26 << 17.0 << 10.0 << false << false << "T0+25 25+1";
    QTest::addRow("third page") << 25 + 26 + 3 << 17.0 << 10.0 << false << false
                                << "T0+25 25+26 51+3";
    QTest::addRow("page filled to a rounding error")
        << 228 << 17.3 << 1.1 << false << false << "T0+227 227+1";
    QTest::addRow("no rows, summary") << 0 << 17.0 << 10.0 << true << false << "T0+0S";
    QTest::addRow("summary fits under the rows") << 24 << 17.0 << 10.0 << true << false << "T0+24S";
    QTest::addRow("summary on a page of its own")
        << 25 << 17.0 << 10.0 << true << false << "T0+25 25+0S";
    QTest::addRow("footer takes its room") << 25 << 17.0 << 10.0 << false << true << "T0+24 24+1";
}

void TestReportEngine::pagination() {
    QFETCH(int, rows);
    QFETCH(double, titleHeight);
    QFETCH(double, detailHeight);
    QFETCH(bool, summary);
    QFETCH(bool, footer);
    QFETCH(QString, pages);
    ReportDesign design;
    design.title.height = titleHeight;
    design.headerHeight = 10;
    design.detailHeight = detailHeight;
    design.summaryHeight = 8;
    if (summary)
        design.summary = QStringList{QStringLiteral("合计")};
    design.footerHeight = 7;
    if (footer)
        design.pageFooter = pageFooter;

    const std::vector<ReportPage> paged = ReportPagination(design).pages(rows);
    QCOMPARE(describe(paged), pages);
    for (int i = 0; i < int(paged.size()); ++i)
        QCOMPARE(paged[std::size_t(i)].number, i + 1);
}

void TestReportEngine::goldenText_data() {
    QTest::addColumn<QString>("golden");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<int>("pageCount");
    QTest::addRow("handful of rows")
        << "listing" << HandfulOfRows << QStringList{"合计", "5 户", "", "1,172.50", ""} << true
        << 1;
    QTest::addRow("no rows") << "listing_empty" << Rows{} << QStringList{} << false << 1;
    QTest::addRow("two pages") << "listing_two_pages"
                               << numberedRows(firstPageLines(listingDesign()) + 3) << QStringList{}
                               << true << 2;
}

// The text of every page as a PDF reader extracts it matches the golden file, and every row
// is printed exactly once, in order, whatever the page breaks. TVK_UPDATE_GOLDEN=1 rewrites
// the golden files from the PDFs instead (check them before keeping them).
void TestReportEngine::goldenText() {
    if (!PdfText::isAvailable())
        QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup installs it");
    QFETCH(QString, golden);
    QFETCH(Rows, rows);
    QFETCH(QStringList, summary);
    QFETCH(bool, footer);
    QFETCH(int, pageCount);
    const TableRowSource source(rows);
    ReportDesign design = listingDesign();
    design.summary = summary;
    if (footer)
        design.pageFooter = pageFooter;
    const Report report(design, source);
    const QString pdf = m_dir.filePath(golden + QStringLiteral(".pdf"));

    QVERIFY(report.writePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), pageCount);
    QCOMPARE(report.pageCount(), pageCount);
    QStringList expectedCardNumbers;
    for (const QStringList &row : rows)
        expectedCardNumbers << row.first();
    QCOMPARE(printedCardNumbers(pages), expectedCardNumbers);

    QFile file(goldenPath(golden));
    if (qEnvironmentVariableIntValue("TVK_UPDATE_GOLDEN") == 1) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(goldenForm(pages).toUtf8());
        QSKIP("golden file rewritten");
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(goldenForm(pages).split(QLatin1Char('\n')), expected);
}

void TestReportEngine::preview_data() {
    QTest::addColumn<PrinterAnswer>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("prompts");
    const QString title = QStringLiteral("账户清单");
    const QString print = QStringLiteral("print");
    QTest::addRow("printed") << PrinterAnswer::PdfFile << int(QDialog::Accepted)
                             << QStringList{title, print};
    QTest::addRow("print dialog cancelled")
        << PrinterAnswer::Cancelled << int(QDialog::Rejected) << QStringList{title, print};
    QTest::addRow("printer fails") << PrinterAnswer::UnwritableFile << int(QDialog::Rejected)
                                   << QStringList{title, print, QStringLiteral("打印失败：%1")};
}

// The preview shows every page of the report and pages through them; "打印" asks for a
// printer and prints the same pages there, then closes; without a printer, or when the
// printer takes nothing, it stays open until "关闭".
void TestReportEngine::preview() {
    QFETCH(PrinterAnswer, answer);
    QFETCH(int, result);
    QFETCH(QStringList, prompts);
    const TableRowSource source(numberedRows(firstPageLines(listingDesign()) + 3));
    ReportDesign design = listingDesign();
    design.pageFooter = pageFooter;
    const Report report(design, source);
    const QString printed =
        answer == PrinterAnswer::UnwritableFile
            ? m_dir.filePath(QStringLiteral("no such folder/printed.pdf"))
            : m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    QFile::remove(printed);
    const bool printerChosen = answer != PrinterAnswer::Cancelled;

    ScriptedMessageService messages;
    messages.queuePrinter(printerChosen, [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    });
    bool driven = false;
    messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        auto *preview = qobject_cast<ReportPreview *>(&dialog);
        QVERIFY(preview);
        QCOMPARE(preview->pageCount(), 2);
        QCOMPARE(preview->currentPage(), 1);
        preview->findChild<QAction *>(QStringLiteral("nextPageAction"))->trigger();
        QCOMPARE(preview->currentPage(), 2);
        preview->findChild<QAction *>(QStringLiteral("previousPageAction"))->trigger();
        QCOMPARE(preview->currentPage(), 1);

        preview->findChild<QAction *>(QStringLiteral("printAction"))->trigger();
        QCOMPARE(preview->isVisible(), result == QDialog::Rejected);
        if (preview->isVisible())
            preview->findChild<QAction *>(QStringLiteral("closeAction"))->trigger();
        driven = true;
    });
    ReportPreview preview(report, messages);

    QCOMPARE(messages.execModal(preview), result);
    QVERIFY(driven);
    if (answer == PrinterAnswer::UnwritableFile)
        prompts.last() = prompts.last().arg(printed);
    QCOMPARE(messages.texts(), prompts);
    QCOMPARE(messages.unanswered(), QStringList{});
    QCOMPARE(QFile::exists(printed), answer == PrinterAnswer::PdfFile);
    if (answer == PrinterAnswer::PdfFile && PdfText::isAvailable()) {
        const QString written = m_dir.filePath(QStringLiteral("written.pdf"));
        QVERIFY(report.writePdf(written));
        QCOMPARE(pdfPages(printed), pdfPages(written));
    }
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
