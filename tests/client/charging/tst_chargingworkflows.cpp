// Viewing charges end to end, through the real screen and the real server: charging by months
// and by amount (the receipt, its lines, the status row, the log, the invoice field file
// against a golden file, the printed PDF), cancelling the latest receipt and then the one
// before, two workstations charging one subscriber with stale lines, and the failures after
// a booking that must never hide it.
#include "AmountInCapitals.h"
#include "ChargeCancellationTab.h"
#include "ChargeSaleTab.h"
#include "ChargingFixture.h"
#include "ClassTreeView.h"
#include "CurrencyEdit.h"
#include "DBGrid.h"
#include "PdfText.h"
#include "TFrame19.h"
#include "TFrame_ProgramTree.h"
#include "TvkApplication.h"
#include "ViewingChargePosting.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using namespace tvk::test;
using ClassState = ChargingFixture::ClassState;

namespace {

// Runs the charging screen end to end against a fresh fixture that init builds and cleanup
// destroys before every test function and every data row, so no test sees another's subscriber,
// receipts or files. Each test creates the subscriber's class status, opens the screen through a
// counter, drives its widgets with typing and clicks, then checks the server with SQL through the
// fixture, whose rows come back tab-separated and newline-joined. The helpers build expected dates
// and lines in that same text form, and golden files are compared after their placeholders are
// filled in.
const QString LogFailedText = QStringLiteral("操作日志录入出错！存储过程运行失败。");
const QString BookingFailedText = QStringLiteral("交费充值过程出错！存储过程运行失败。");
const QString StagingFailedText = QStringLiteral("交费充值过程出错！无法将充值记录提交到临时表。");
const QString InvoiceFailedText = QStringLiteral("交费已记账，发票打印出错！");

// Every query and every opened screen targets this one subscriber.
constexpr qint64 Subscriber = ChargingFixture::Subscriber;

QString day(int daysFromToday) {
    return ChargingFixture::date(daysFromToday);
}

// QDate::addMonths clamps to the month's last day, so the expected end dates follow the same rule.
// An unparsable start gives an empty string.
QString dayAfterMonths(const QString &start, int months) {
    return QDate::fromString(start, Qt::ISODate).addMonths(months).toString(Qt::ISODate);
}

QString plusDays(const QString &date, int days) {
    return QDate::fromString(date, Qt::ISODate).addDays(days).toString(Qt::ISODate);
}

// A datetime as the server's rows show it.
QString midnight(const QString &date) {
    // The milliseconds suffix matches how the server renders datetime columns, so expected and
    // fetched text compare equal.
    return date + QStringLiteral(" 00:00:00.000");
}

// "1\t40\t20\t<start>\t<end>": a chargereg line as the server's rows show it.
QString chargeLine(int classId, const QString &money, const QString &fee, const QString &start,
                   const QString &end) {
    // The column order matches the chargereg query in charge(): classid, money, monthfee,
    // startdate, enddate.
    return QStringList{QString::number(classId), money, fee, midnight(start), midnight(end)}.join(
        u'\t');
}

// A missing golden file stops the whole run with qFatal rather than failing one row. The two
// placeholders are replaced so that the expected file carries this run's receipt id and today's
// date.
QByteArray golden(const QString &name, const QString &receiptId) {
    QFile file(QStringLiteral(TVK_CHARGING_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    return file.readAll()
        .replace("@RECEIPT@", receiptId.toLatin1())
        .replace("@TODAY@", day(0).toLatin1());
}

QByteArray contentsOf(const QString &path) {
    QFile file(path);
    // An unreadable file yields an empty array, so the comparison fails instead of the test
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the class node whose text gives the class number, then returns the text of its first child
// that has the end-date prefix. It returns an empty string when there is no such class or child.
QString endDateNode(TFrame_ProgramTree &tree, int classId) {
    for (QTreeWidgetItem *node : tree.TreeView1->classNodes()) {
        if (ClassTreeView::classNumber(node->text(0)) != classId)
            continue;
        for (int child = 0; child < node->childCount(); ++child)
            if (node->child(child)->text(0).startsWith(QStringLiteral("截至日期:")))
                return node->child(child)->text(0);
    }
    return QString();
}

} // namespace

// Each slot is a workflow. The private helpers open the screen, charge by months and read the
// receipt and end dates back from the server for the single subscriber.
class TestChargingWorkflows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void charge_data();
    void charge();
    void cancelLatestThenPrevious();
    void twoWorkstationsWithStaleLines();
    void failuresAroundTheBooking_data();
    void failuresAroundTheBooking();

private:
    // The screen pointer may be null, so each caller checks it with QVERIFY before use.
    TFrame19 *open(ChargingCounter &counter);
    // Ticks exactly the classes, computes by months and posts.
    void chargeByMonths(ChargingCounter &counter, const QList<int> &classes, int months,
                        bool print = false);
    // The receipt id begins with the date, so the string maximum is the newest receipt. Only
    // chargetype 0 is counted, which leaves out the custom-service receipt that the cancel test
    // inserts. The result is empty when there is none.
    QString latestReceipt();
    // The column name is built from the class id, so class 3 reads endday3.
    QString endDay(int classId);

    // Recreated in init for each function and row, and released in cleanup.
    std::unique_ptr<ChargingFixture> m_fixture;
};

void TestChargingWorkflows::init() {
    m_fixture = std::make_unique<ChargingFixture>();
    // A fixture that fails to start aborts this test with its error text.
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

void TestChargingWorkflows::cleanup() {
    // Destroying the fixture here means the next init never finds an earlier server or folders
    // still in use.
    m_fixture.reset();
}

TFrame19 *TestChargingWorkflows::open(ChargingCounter &counter) {
    counter.showSubscriber(Subscriber);
    return counter.openScreen();
}

// Unlike charge(), this posts without entering a tendered amount. The months are computed with
// SpeedButton1 before the print box is set and BitBtn1 posts.
void TestChargingWorkflows::chargeByMonths(ChargingCounter &counter, const QList<int> &classes,
                                           int months, bool print) {
    TFrame19 *screen = counter.screen();
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, classes);
    ChargingCounter::typeInto(sale.cxSpinEdit1, QString::number(months));
    ChargingCounter::click(sale.SpeedButton1);
    sale.CheckBox1->setChecked(print);
    ChargingCounter::click(sale.BitBtn1);
}

QString TestChargingWorkflows::latestReceipt() {
    const Value id = m_fixture->scalar(
        QStringLiteral("select max(receiptid) from receiptreg where cardno=%1 and chargetype=0")
            .arg(Subscriber));
    return id.isNull() ? QString() : id.asText();
}

QString TestChargingWorkflows::endDay(int classId) {
    return m_fixture
        ->scalar(QStringLiteral("select endday%1 from userstatus where cardno=%2")
                     .arg(classId)
                     .arg(Subscriber))
        .asDateTime()
        .toDateString();
}

// ---- charging -------------------------------------------------------------------------------

// Class 1 ends ten days ahead, class 2 ended five days ago, class 3 ends today, class 4 is
// stopped.
void TestChargingWorkflows::charge_data() {
    // Columns are listed in the order each row streams its values.
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<QString>("typed"); // months, or the amount
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("golden");

    // Class 1 ends at day(10), so it starts at day(11). Class 2 ended five days ago and restarts
    // today. Stopped class 4 gets no line even though it is ticked. Money is 2×20 + 2×10 = 60.
    QTest::addRow("by months, printed")
        << false << "2" << QList<int>{1, 2, 4} << true << "60"
        << QStringList{chargeLine(1, "40", "20", day(11), dayAfterMonths(day(11), 2)),
                       chargeLine(2, "20", "10", day(0), dayAfterMonths(day(0), 2))}
        << "viewing-charge-by-months.ini";
    // 105 × 30.5 / 35 = 91.5: 92 days; 105 shared as 60 and 45.
    QTest::addRow("by amount, not printed")
        << true << "105" << QList<int>{1, 3} << false << "105"
        << QStringList{chargeLine(1, "60", "20", day(11), day(11 + 92)),
                       chargeLine(3, "45", "15", day(0), day(92))}
        << "viewing-charge-by-amount.ini";
}

void TestChargingWorkflows::charge() {
    QFETCH(bool, byAmount);
    QFETCH(QString, typed);
    QFETCH(QList<int>, ticked);
    QFETCH(bool, print);
    QFETCH(QString, money);
    QFETCH(QStringList, lines);
    QFETCH(QString, golden);

    // Each entry is a class and its end offset in days. Class 4's third value 15 is the Sta4 value
    // checked unchanged below.
    m_fixture->createSubscriber(0, {{1, 10}, {2, -5}, {3, 0}, {4, 20, 15}});
    ChargingCounter &counter = m_fixture->counter();
    TFrame19 *screen = open(counter);
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, ticked);
    if (byAmount) {
        // Charging by amount needs TabSheet5 shown before typing into its money field, and
        // SpeedButton2 computes from it.
        sale.PageControl2->setCurrentWidget(sale.TabSheet5);
        ChargingCounter::typeInto(sale.cxCEdit_Money, typed);
        ChargingCounter::click(sale.SpeedButton2);
    } else {
        ChargingCounter::typeInto(sale.cxSpinEdit1, typed);
        ChargingCounter::click(sale.SpeedButton1);
    }
    // A tender of 200 confirmed with Return sets the change checked later: 200 − 60 = 140 by
    // months, 200 − 105 = 95 by amount.
    ChargingCounter::typeInto(sale.cxCurrencyEdit1, QStringLiteral("200"));
    QTest::keyClick(sale.cxCurrencyEdit1, Qt::Key_Return);
    sale.CheckBox1->setChecked(print);
    ChargingCounter::click(sale.BitBtn1);
    // Posting must complete without asking the operator anything.
    QCOMPARE(counter.messages.prompts().size(), std::size_t(0));

    // The receipt, its lines and the status row on the server.
    const QString receiptId = latestReceipt();
    // The id is 14 characters, the first 8 being today's date as yyyyMMdd.
    QCOMPARE(receiptId.size(), 14);
    QVERIFY(receiptId.startsWith(ChargingFixture::today().toString(QStringLiteral("yyyyMMdd"))));
    // One receipt row is expected, charge type 0, not cancelled, booked under the default
    // counter's operator.
    QCOMPARE(m_fixture->rows(QStringLiteral("select cardno, chargetype, money, operator, logout "
                                            "from receiptreg where receiptid='%1'")
                                 .arg(receiptId)),
             QStringLiteral("%1\t0\t%2\t王芳\t0").arg(Subscriber).arg(money));
    QCOMPARE(m_fixture
                 ->rows(QStringLiteral("select classid, money, monthfee, startdate, enddate "
                                       "from chargereg where receiptid='%1' order by classid")
                            .arg(receiptId))
                 .split(u'\n'),
             lines);
    // Each charged class's status end date must equal the end date of its booked line, compared on
    // the date part alone.
    for (const QString &chargeLine : lines) {
        const QStringList cells = chargeLine.split(u'\t');
        QCOMPARE(endDay(cells[0].toInt()), cells[4].left(10));
    }
    QCOMPARE(
        m_fixture->rows(
            QStringLiteral("select endday4, Sta4 from userstatus where cardno=%1").arg(Subscriber)),
        QStringLiteral("%1\t15").arg(midnight(day(20))));
    // The staging table is emptied once the charge is booked.
    QCOMPARE(m_fixture->scalar(QStringLiteral("select count(*) from Tempcharge")).asInteger(), 0);

    // The log line.
    QCOMPARE(
        m_fixture->rows(QStringLiteral("select cardno, operdo, operator from opercode where "
                                       "id=(select max(id) from opercode)")),
        QStringLiteral("%1\t收视费:￥%2发票编号:%3\t王芳").arg(Subscriber).arg(money, receiptId));

    // The screen: the receipt shown, the lines gone, the tree with the new end dates.
    QCOMPARE(counter.data().CDSreceiptreg->recordCount(), 1);
    // After posting, the screen's receipt dataset holds just the new receipt.
    QCOMPARE(counter.data().CDSreceiptreg->displayText(QStringLiteral("receiptid")).trimmed(),
             receiptId);
    // The charge lines are cleared from the grid. In the failure test a charge that was not booked
    // leaves 2 rows here.
    QCOMPARE(sale.StringGrid1->rowCount(), 1);
    QCOMPARE(sale.cxCurrencyEdit2->text(),
             CurrencyEdit::displayText(Money::fromWhole(200) - *Money::parse(money)));
    // Only the first line's class is checked in the rebuilt tree, against that line's end date.
    const QStringList firstLine = lines.constFirst().split(u'\t');
    QCOMPARE(endDateNode(*screen->Frame_ProgramTree1, firstLine[0].toInt()),
             QStringLiteral("截至日期:") + firstLine[4].left(10));

    // The invoice: the field file, and the PDF when printed.
    QCOMPARE(contentsOf(QDir(m_fixture->workFolder()).filePath("Printpfile.ini")),
             ::golden(golden, receiptId));
    // The PDF exists exactly when printing was ticked.
    const QString pdf = QDir(m_fixture->pdfFolder()).filePath(receiptId + ".pdf");
    QCOMPARE(QFile::exists(pdf), print);
    // The text check is skipped when nothing was printed or no PDF text extractor is present.
    if (!print || !PdfText::isAvailable())
        return;
    QString error;
    const std::optional<QStringList> pages = PdfText::pages(pdf, &error);
    QVERIFY2(pages, qPrintable(error));
    QCOMPARE(pages->size(), 1);
    const QString text = pages->constFirst();
    // Each field must appear somewhere on the single page, including the amount written out by
    // AmountInCapitals.
    for (const QString &field :
         {QString::number(Subscriber), receiptId, QStringLiteral("张三"), QStringLiteral("收视费"),
          money, AmountInCapitals(*Money::parse(money)), QStringLiteral("王芳"), day(0),
          QStringLiteral("北京市海淀区中关村大街1号")})
        QVERIFY2(text.contains(field), qPrintable(field + QStringLiteral(" in\n") + text));
}

// ---- cancelling -----------------------------------------------------------------------------

// Two charges, then the latest cancelled, then the one before: each time the end dates go
// back to what they were before that charge. Cancelled and custom-service receipts never
// show on the tab.
void TestChargingWorkflows::cancelLatestThenPrevious() {
    // Class 1 ends at day(10) and class 3 at day(20).
    m_fixture->createSubscriber(0, {{1, 10}, {3, 20}});
    ChargingCounter &counter = m_fixture->counter();
    TFrame19 *screen = open(counter);
    QVERIFY(screen);
    // The first charge moves class 1's end to day(11) plus one month, which becomes firstEnd.
    chargeByMonths(counter, {1}, 1);
    const QString first = latestReceipt();
    const QString firstEnd = endDay(1);
    chargeByMonths(counter, {1, 3}, 2);
    const QString second = latestReceipt();
    // Receipt ids are compared as strings, which orders them by time because they begin with the
    // date.
    QVERIFY(second > first);
    // The second charge starts class 1 the day after firstEnd, and class 3 the day after day(20).
    QCOMPARE(endDay(1), dayAfterMonths(plusDays(firstEnd, 1), 2));
    QCOMPARE(endDay(3), dayAfterMonths(day(21), 2));
    // A custom-service receipt of the subscriber, later than both.
    QVERIFY(m_fixture->execute(
        QStringLiteral("insert into receiptreg(receiptid,cardno,chargetype,money,payday,operator,"
                       "logout) values('99991231999999',%1,3,50,getdate(),'admin',0)")
            .arg(Subscriber)));

    // Cancellation works on whatever receipt and lines the tab's refresh has loaded into these two
    // datasets.
    ChargeCancellationTab &tab = *screen->TabSheet6;
    ClientDataSet &receipt = *counter.data().CDSreceiptreg;
    ClientDataSet &receiptLines = *counter.data().CDSchargereg;
    screen->PageControl1->setCurrentWidget(&tab); // showing the tab runs "刷新"
    // The tab shows the second receipt, not the custom-service one inserted with a larger id,
    // because the tab leaves that charge type out.
    QCOMPARE(receipt.displayText("receiptid").trimmed(), second);
    QCOMPARE(receiptLines.recordCount(), 2);

    // Each cancel click consumes one queued answer to its confirmation question.
    counter.messages.queueYesNo(false);
    ChargingCounter::click(tab.cxButton2);
    QCOMPARE(endDay(3), dayAfterMonths(day(21), 2)); // answered No: nothing happened

    counter.messages.queueYesNo(true);
    ChargingCounter::click(tab.cxButton2);
    // Cancelling the second receipt puts class 1 back to firstEnd and class 3 back to day(20). The
    // tab empties and the tree is rebuilt.
    QCOMPARE(endDay(1), firstEnd);
    QCOMPARE(endDay(3), day(20));
    QCOMPARE(receipt.recordCount(), 0);
    QCOMPARE(receiptLines.recordCount(), 0);
    QCOMPARE(endDateNode(*screen->Frame_ProgramTree1, 1), QStringLiteral("截至日期:") + firstEnd);
    // The log names the cancelled receipt's id after the fixed prefix.
    QCOMPARE(
        m_fixture->scalar("select operdo from opercode where id=(select max(id) from opercode)")
            .asText(),
        QStringLiteral("错款注销;收据编号:") + second);

    // Refreshing now loads the first receipt, since the second is marked cancelled.
    ChargingCounter::click(tab.cxB_refreceipt);
    QCOMPARE(receipt.displayText("receiptid").trimmed(), first);
    QCOMPARE(receiptLines.recordCount(), 1);
    counter.messages.queueYesNo(true);
    ChargingCounter::click(tab.cxButton2);
    // Cancelling the first receipt returns class 1 to its original day(10).
    QCOMPARE(endDay(1), day(10));

    // With both receipts cancelled, refresh loads nothing. The cancel click below then shows a
    // message instead of a question, so no answer is queued.
    ChargingCounter::click(tab.cxB_refreceipt);
    QCOMPARE(receipt.recordCount(), 0);
    QCOMPARE(receiptLines.recordCount(), 0);
    ChargingCounter::click(tab.cxButton2);

    // Exactly three questions were asked, one for each cancel click that had a receipt loaded.
    QCOMPARE(counter.messages.texts(ScriptedMessageService::Kind::Question),
             QStringList(3, QStringLiteral("是否确定注销该用户的该笔收视费用?")));
    QCOMPARE(counter.shownMessages(),
             QStringList{QStringLiteral("尚未指定相应费用，请点击<刷新>按钮.")});
    // Both charges remain with logout set to 1. The custom-service receipt is untouched with
    // logout 0.
    QCOMPARE(m_fixture->rows(QStringLiteral("select receiptid, chargetype, logout from receiptreg "
                                            "where cardno=%1 order by receiptid")
                                 .arg(Subscriber)),
             QStringLiteral("%1\t0\t1\n%2\t0\t1\n99991231999999\t3\t0").arg(first, second));
}

// ---- two workstations -----------------------------------------------------------------------

// Both compute a month of class 1 from the same status row; the first books, the second is
// refused by the server and rebuilds its tree, computes again from the new end date and
// books after it: no paid day is lost or paid twice.
void TestChargingWorkflows::twoWorkstationsWithStaleLines() {
    // One class ending at day(10). Both counters read this same status row.
    m_fixture->createSubscriber(0, {{1, 10}});
    ChargingCounter &first = m_fixture->counter();
    ChargingCounter &second = m_fixture->addCounter(QStringLiteral("COUNTER-2"));
    TFrame19 *firstScreen = open(first);
    TFrame19 *secondScreen = open(second);
    QVERIFY(firstScreen && secondScreen);
    // Both screens compute one month of class 1 from day(11) before either posts, so the second
    // holds lines that go stale.
    for (TFrame19 *screen : {firstScreen, secondScreen}) {
        ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, {1});
        screen->TabSheet1->cxSpinEdit1->setValue(1);
        screen->TabSheet1->CheckBox1->setChecked(false);
        ChargingCounter::click(screen->TabSheet1->SpeedButton1);
    }

    // The first booking moves the end to day(11) plus one month.
    ChargingCounter::click(firstScreen->TabSheet1->BitBtn1);
    const QString firstEnd = dayAfterMonths(day(11), 1);
    QCOMPARE(endDay(1), firstEnd);
    // The server refuses the stale lines: the end date and the receipt count stay as the first
    // booking left them.
    ChargingCounter::click(secondScreen->TabSheet1->BitBtn1);
    QCOMPARE(second.shownMessages(), QStringList{BookingFailedText});
    QCOMPARE(endDay(1), firstEnd);
    QCOMPARE(
        m_fixture
            ->scalar(
                QStringLiteral("select count(*) from receiptreg where cardno=%1").arg(Subscriber))
            .asInteger(),
        1);
    // The refused screen clears its lines and rebuilds the tree with the first counter's end date,
    // ready to compute again.
    QCOMPARE(secondScreen->TabSheet1->StringGrid1->rowCount(), 1);
    QCOMPARE(endDateNode(*secondScreen->Frame_ProgramTree1, 1),
             QStringLiteral("截至日期:") + firstEnd);

    // Recomputing from the rebuilt tree starts the day after firstEnd. No new message is added,
    // and the booked lines are contiguous with no gap or overlap.
    chargeByMonths(second, {1}, 1);
    QCOMPARE(second.shownMessages(), QStringList{BookingFailedText});
    QCOMPARE(endDay(1), dayAfterMonths(plusDays(firstEnd, 1), 1));
    QCOMPARE(m_fixture->rows(QStringLiteral("select startdate from chargereg where cardno=%1 "
                                            "order by receiptid")
                                 .arg(Subscriber)),
             midnight(day(11)) + u'\n' + midnight(plusDays(firstEnd, 1)));
    // The first counter sees no message at any point.
    QCOMPARE(first.shownMessages(), QStringList());
    QCOMPARE(m_fixture->scalar(QStringLiteral("select count(*) from Tempcharge")).asInteger(), 0);
}

// ---- failures around the booking ------------------------------------------------------------

// Once booked, the operator sees the receipt and the new end dates whatever fails after; a
// charge that never reached the server keeps its lines. opercode.operator holds 10 bytes,
// Tempcharge.operator 20 (a Chinese character takes two).
void TestChargingWorkflows::failuresAroundTheBooking_data() {
    // The byte lengths decide each case: two characters are 4 bytes and fit both columns. Six
    // characters are 12 bytes, more than opercode's 10 but within Tempcharge's 20, so only the log
    // fails. Eleven characters are 22 bytes, so staging fails and nothing is booked.
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("blocked"); // what is made unusable: the field file, the PDFs
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("booked");
    QTest::addColumn<bool>("logged");
    QTest::addColumn<bool>("fieldFileWritten");

    QTest::addRow("log entry refused") << "收费员王小芳"
                                       << "" << LogFailedText << true << false << true;
    QTest::addRow("field file not writable")
        << "王芳"
        << "field file" << InvoiceFailedText << true << true << false;
    QTest::addRow("PDF folder not usable")
        << "王芳"
        << "pdf folder" << InvoiceFailedText << true << true << true;
    QTest::addRow("staging refused") << "收费员王小芳收费员王小"
                                     << "" << StagingFailedText << false << false << false;
}

void TestChargingWorkflows::failuresAroundTheBooking() {
    QFETCH(QString, operatorName);
    QFETCH(QString, blocked);
    QFETCH(QString, message);
    QFETCH(bool, booked);
    QFETCH(bool, logged);
    QFETCH(bool, fieldFileWritten);

    // Class 1 ends at day(10).
    m_fixture->createSubscriber(0, {{1, 10}});
    const QString fieldFile = QDir(m_fixture->workFolder()).filePath("Printpfile.ini");
    // A directory created at the file's path makes writing the field file fail.
    if (blocked == "field file")
        QVERIFY(QDir().mkpath(fieldFile)); // a folder where the file should be
    // Copying a file to the PDF folder's path leaves a file where the folder should be. The copy
    // succeeds only if nothing is there yet.
    if (blocked == "pdf folder")
        QVERIFY(QFile::copy(m_fixture->settingsFile(), m_fixture->pdfFolder())); // a file there
    // A separate counter carries the row's operator name, which is what the log and staging store.
    ChargingCounter &counter = m_fixture->addCounter(QStringLiteral("COUNTER-9"), operatorName);
    TFrame19 *screen = open(counter);
    QVERIFY(screen);
    const qint64 logsBefore = m_fixture->scalar("select count(*) from opercode").asInteger();
    // Printing is ticked, so both invoice outputs are attempted after booking.
    chargeByMonths(counter, {1}, 1, true);

    const QStringList shown = counter.shownMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
    // For invoice failures, the underlying error text is appended to the fixed message.
    if (message == InvoiceFailedText)
        QVERIFY2(shown[0].size() > message.size(), "the invoice's error follows the message");
    QCOMPARE(latestReceipt().isEmpty(), !booked);
    // Booked means day(11) plus one month. Otherwise the end stays at day(10).
    QCOMPARE(endDay(1), booked ? dayAfterMonths(day(11), 1) : day(10));
    // The log grows by one row when logged and by none otherwise.
    QCOMPARE(m_fixture->scalar("select count(*) from opercode").asInteger() - logsBefore,
             qint64(logged));
    // The field file is a regular file only when it was written. It fails both when a directory
    // blocks it and when staging stops everything before printing.
    QCOMPARE(QFileInfo(fieldFile).isFile(), fieldFileWritten);
    // Staging is empty afterwards, whether the charge was booked or refused.
    QCOMPARE(m_fixture->scalar(QStringLiteral("select count(*) from Tempcharge")).asInteger(), 0);

    // Booked: the receipt on screen, the lines gone, the tree rebuilt; else the lines stay.
    ChargeSaleTab &sale = *screen->TabSheet1;
    QCOMPARE(sale.StringGrid1->rowCount(), booked ? 1 : 2);
    QCOMPARE(counter.data().CDSreceiptreg->recordCount(), booked ? 1 : 0);
    // Whether booked or not, the tree agrees with the server's end date.
    QCOMPARE(endDateNode(*screen->Frame_ProgramTree1, 1), QStringLiteral("截至日期:") + endDay(1));
}

int main(int argc, char **argv) {
    // The program's own application object is built before the test object. qExec receives the
    // command line, so single functions or rows can be chosen.
    TvkApplication app(argc, argv);
    TestChargingWorkflows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chargingworkflows.moc"
