// The subscriber report on the rows of a real subscriber query: what it prints, in which
// order, over how many pages, and its print preview through the messages service.

#include "DemoClient.h"
#include "PdfText.h"
#include "ReportPreview.h"
#include "TForm34.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace tvk::client;
using tvk::test::PdfText;

namespace {

const QStringList Fields = {"cardno", "username", "usertype", "sfz", "tele", "addr"};
// A PDF reader separates the texts of neighbouring columns by blanks, as many as the gap
// between them takes; lines are compared with single blanks.
const QString ColumnTitles = QStringLiteral("卡号 姓名 用户类型 身份证号 电话 地址");

// The printed line of every row, read through the cursor as a grid shows them; the cursor
// goes back where it stood. Empty texts print nothing, so they take no place in the line.
QStringList rowLines(ClientDataSet &dataSet) {
    QStringList rows;
    if (!dataSet.isActive())
        return rows;
    const int standing = dataSet.recNo();
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        QStringList cells;
        for (const QString &field : Fields) {
            const QString text = dataSet.displayText(field);
            if (!text.isEmpty())
                cells << text;
        }
        rows << cells.join(QLatin1Char(' '));
    }
    dataSet.moveTo(standing);
    return rows;
}

// The lines under the column header on every page.
QStringList printedRows(const QStringList &pages) {
    QStringList rows;
    for (const QString &page : pages) {
        bool underHeader = false;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            const QString words = line.simplified();
            if (underHeader && !words.isEmpty())
                rows << words;
            underHeader = underHeader || words == ColumnTitles;
        }
    }
    return rows;
}

int headerCount(const QString &page) {
    int count = 0;
    for (const QString &line : page.split(QLatin1Char('\n')))
        count += line.simplified() == ColumnTitles ? 1 : 0;
    return count;
}

} // namespace

class TestTForm34 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsTheQueryRows_data();
    void printsTheQueryRows();
    void previewsThroughTheMessagesService();

private:
    ClientDataSet &subscribers() { return *m_client->data().CDSUserquery; }
    // Opens the query's data set on sql as the query screen does; empty sql leaves it closed.
    void openQuery(const QString &sql);

    std::unique_ptr<tvk::test::DemoClient> m_client;
    QTemporaryDir m_dir;
};

void TestTForm34::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_client = std::make_unique<tvk::test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
}

void TestTForm34::cleanupTestCase() {
    m_client.reset();
}

void TestTForm34::openQuery(const QString &sql) {
    subscribers().close();
    if (sql.isEmpty())
        return;
    subscribers().setCommandText(sql);
    subscribers().open();
}

void TestTForm34::printsTheQueryRows_data() {
    // The demo data holds 50 subscribers; a first page takes 42 lines.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addRow("a page of twenty") << "select top 20 * from userinfo where 1=1 " << 20 << 1;
    QTest::addRow("fetched newest first")
        << "select top 20 * from userinfo where 1=1  and cardno<10040 order by cardno DESC" << 20
        << 1;
    QTest::addRow("more than a page") << "select * from userinfo where 1=1 " << 50 << 2;
    QTest::addRow("nothing found")
        << "select top 20 * from userinfo where 1=1  and cardno=-1" << 0 << 1;
    QTest::addRow("query closed") << "" << 0 << 1;
}

// Title and underlined column titles, then every row once in card number order (the data
// set's index) with its display texts, the column titles again on every further page; the
// cursor the grid shows stays where it was.
void TestTForm34::printsTheQueryRows() {
    if (!PdfText::isAvailable())
        QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup installs it");
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(int, pages);
    openQuery(sql);
    QCOMPARE(subscribers().isActive() ? subscribers().recordCount() : 0, rows);
    const QStringList expected = rowLines(subscribers());
    if (rows > 2)
        subscribers().moveTo(2);
    const int standing = subscribers().recNo();
    const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");

    TForm34 form(subscribers());
    QVERIFY(form.writePdf(pdf));

    QString error;
    const std::optional<QStringList> printed = PdfText::pages(pdf, &error);
    QVERIFY2(printed, qPrintable(error));
    QCOMPARE(printed->size(), pages);
    QCOMPARE(form.report().pageCount(), pages);
    QCOMPARE(printed->first().split(QLatin1Char('\n')).first().trimmed(),
             QStringLiteral("用户资料表"));
    for (const QString &page : *printed)
        QCOMPARE(headerCount(page), 1);
    const QStringList lines = printedRows(*printed);
    QCOMPARE(lines, expected);
    QList<qint64> cardNumbers;
    for (const QString &line : lines)
        cardNumbers << line.section(QLatin1Char(' '), 0, 0).toLongLong();
    QVERIFY(std::is_sorted(cardNumbers.begin(), cardNumbers.end()));
    QCOMPARE(subscribers().recNo(), standing);
}

// "打印当前页": the preview of the query's rows opens modally through the messages service,
// titled with the report, and shows the report's pages.
void TestTForm34::previewsThroughTheMessagesService() {
    openQuery(QStringLiteral("select * from userinfo where 1=1 "));
    TForm34 form(subscribers());
    ScriptedMessageService &messages = m_client->messages();
    messages.clear();
    int shownPages = 0;
    messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        auto *preview = qobject_cast<ReportPreview *>(&dialog);
        QVERIFY(preview);
        shownPages = preview->pageCount();
    });

    form.preview(messages);

    QCOMPARE(messages.prompts().size(), std::size_t(1));
    QCOMPARE(messages.prompts().front().kind, ScriptedMessageService::Kind::Modal);
    QCOMPARE(messages.prompts().front().text, QStringLiteral("用户资料表"));
    QCOMPARE(messages.prompts().front().caption, QStringLiteral("ReportPreview"));
    QCOMPARE(messages.unanswered(), QStringList{});
    QCOMPARE(shownPages, 2);
}

QTEST_MAIN(TestTForm34)
#include "tst_tform34.moc"
