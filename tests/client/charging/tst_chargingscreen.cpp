// The viewing-service charging screen on a real demo server, short of posting: its opening,
// the hint line, the computation by months and by amount as an operator drives it (the
// arithmetic itself is tst_chargecomputation's), cash and change, "清空", the card number
// entry and the subscriber change, the cell drawing, the batch id and the screenshots.
#include "ChargeBatchId.h"
#include "ChargeCancellationTab.h"
#include "ChargeGridDelegate.h"
#include "ChargeSaleTab.h"
#include "ChargingCommands.h"
#include "ChargingFixture.h"
#include "ChargingScreenshots.h"
#include "ClassReopenTab.h"
#include "ClassStopTab.h"
#include "ClassTreeView.h"
#include "ClientError.h"
#include "CurrencyEdit.h"
#include "TFrame18.h"
#include "TFrame19.h"
#include "TFrame_ProgramTree.h"
#include "TvkApplication.h"
#include "WorkArea.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using namespace tvk::test;
using Kind = ScriptedMessageService::Kind;
using ClassState = ChargingFixture::ClassState;
using ClassStates = std::vector<ClassState>;

// Lets the class lists be QTest data columns.
Q_DECLARE_METATYPE(ClassStates)

namespace {

const QString NoSubscriberText = QStringLiteral("数据库中尚无用户，请先创建新用户。");
const QString NoFeeRowText = QStringLiteral("没有找到与该用户对应的收费标准，无法收费。");
const QString ZeroFeeSumText = QStringLiteral("所选节目月付额和为零,无法通过金额计算截至日期.");

// A subscriber that the demo server already holds, with DemoClasses class nodes, as
// subscriberChange checks.
constexpr qint64 DemoSubscriber = 10001;
constexpr int DemoClasses = 8;
// Classes 1 and 3.
constexpr int Preferences = 5;

QString day(int daysFromToday) {
    return ChargingFixture::date(daysFromToday);
}

// For example, months(11, 3) is today plus 11 days and then 3 months, the end of a line that
// starts on day(11).
QString months(int daysFromToday, int count) {
    return ChargingFixture::today()
        .addDays(daysFromToday)
        .addMonths(count)
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// "2|30.00|10|2024-03-16|2024-06-16": the cells of one line.
QString line(const QStringList &cells) {
    return cells.join(u'|');
}

QStringList gridLines(const QTableWidget &grid) {
    QStringList lines;
    // Row 0 holds the titles and is skipped, and a cell without an item becomes an empty string.
    for (int row = 1; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
        lines << line(cells);
    }
    return lines;
}

// Unlike gridLines, any row can be read, including the title row 0.
QStringList rowTexts(const QTableWidget &grid, int row) {
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column)
        cells << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
    return cells;
}

// "1,3:2" ticks exactly classes 1 and 3 and computes two months.
struct MonthsStep {
    QList<int> classes;
    int months;
};

MonthsStep parseStep(const QString &step) {
    const QStringList parts = step.split(u':');
    // value(1) of a step with no ":" is empty, and toInt() of it is 0; an empty class part gives
    // an empty list, which ticks nothing.
    MonthsStep parsed{{}, parts.value(1).toInt()};
    for (const QString &classId : parts.value(0).split(u',', Qt::SkipEmptyParts))
        parsed.classes << classId.toInt();
    return parsed;
}

} // namespace

class TestChargingScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void command();
    void opening_data();
    void opening();
    void openingFailureKeepsThePreviousScreen();
    void hints_data();
    void hints();
    void byMonths_data();
    void byMonths();
    void byAmount_data();
    void byAmount();
    void cashAndChange_data();
    void cashAndChange();
    void clearButton();
    void cardNumberEntry();
    void subscriberChange();
    void cellDrawing();
    void batchId_data();
    void batchId();
    void screenshots();

private:
    ChargingCounter &counter() { return m_fixture->counter(); }
    // The tests' subscriber with the classes, shown, and the screen opened on it.
    TFrame19 *openOn(const ClassStates &classes, int preferences = Preferences);

    std::unique_ptr<ChargingFixture> m_fixture;
};

void TestChargingScreen::init() {
    // QTest runs init before every data row, so each row gets a new server and counter.
    m_fixture = std::make_unique<ChargingFixture>();
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

void TestChargingScreen::cleanup() {
    // Destroying the fixture restores the current directory, the environment and the printer
    // lookup before the next row.
    m_fixture.reset();
}

TFrame19 *TestChargingScreen::openOn(const ClassStates &classes, int preferences) {
    // The subscriber rows exist before showSubscriber loads them, and the screen opens on what was
    // loaded. The result may be null, which callers check.
    m_fixture->createSubscriber(preferences, classes);
    counter().showSubscriber(ChargingFixture::Subscriber);
    return counter().openScreen();
}

void TestChargingScreen::command() {
    const ScreenCommand charge = viewingChargeCommand();
    QCOMPARE(charge.handler, QStringLiteral("N1Click"));
    QCOMPARE(charge.moduleKey, QStringLiteral("ReceptSvr"));
    QVERIFY(!charge.administratorsOnly);
    QVERIFY(charge.isAvailable());
}

// ---- opening --------------------------------------------------------------------------------

void TestChargingScreen::opening_data() {
    QTest::addColumn<QString>("sql"); // run before the subscriber is shown
    QTest::addColumn<bool>("showSubscriber");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("closeEvents");
    QTest::addColumn<QStringList>("classNodes");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("feeOfClass1"); // the first class's fee node

    const QStringList all = {"1:基本节目", "2:体育频道", "3:电影频道", "4:少儿频道",
                             "5:新闻资讯", "6:音乐频道", "7:戏曲频道", "8:财经频道"};
    // The first class's fee node shows Fees[0], the fee of class 1 set by start().
    QTest::addRow("a subscriber") << "" << true << QStringList() << 0 << all << QList<int>{1, 3}
                                  << "月收视费:20";
    // Before any lookup the screen is empty; only a store without subscribers says so.
    QTest::addRow("no subscriber shown yet")
        << "" << false << QStringList() << 0 << QStringList() << QList<int>() << "";
    // "\r" separates the two statements of one batch; the status rows are deleted before the
    // subscriber rows.
    QTest::addRow("no subscriber in the store")
        << "delete from userstatus\rdelete from userinfo" << false << QStringList{NoSubscriberText}
        << 0 << QStringList() << QList<int>() << "";
    // The message and one close-screen event are counted, yet the screen is still returned with
    // its tree and ticks.
    QTest::addRow("a type without fee row")
        << "update userinfo set usertype='无此类型' where cardno=30001" << true
        << QStringList{NoFeeRowText} << 1 << all << QList<int>{1, 3} << "月收视费:20";
    // The type is found without regard to blanks around it and letter case.
    QTest::addRow("a type in other letters, with blanks")
        << "insert into ChargeSort(Feestatic,c1,c2,c3,c4,c5,c6,c7,c8) "
           "values('VIP',30,1,1,1,1,1,1,1)\rupdate userinfo set usertype=' vip ' where "
           "cardno=30001"
        << true << QStringList() << 0 << all << QList<int>{1, 3} << "月收视费:30";
}

void TestChargingScreen::opening() {
    QFETCH(QString, sql);
    QFETCH(bool, showSubscriber);
    QFETCH(QStringList, messages);
    QFETCH(int, closeEvents);
    QFETCH(QStringList, classNodes);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, feeOfClass1);

    // Every row starts from the same subscriber, with class 1 ending in ten days; the row's SQL
    // then changes it.
    m_fixture->createSubscriber(Preferences, {{1, 10}});
    if (!sql.isEmpty())
        QVERIFY(m_fixture->execute(sql));
    if (showSubscriber)
        counter().showSubscriber(ChargingFixture::Subscriber);
    TFrame19 *screen = counter().openScreen();
    QVERIFY(screen);

    QCOMPARE(counter().shownMessages(), messages);
    QCOMPARE(counter().closeScreenEvents(), closeEvents);
    QStringList nodes;
    for (const QTreeWidgetItem *node : screen->Frame_ProgramTree1->TreeView1->classNodes())
        nodes << node->text(0);
    QCOMPARE(nodes, classNodes);
    QCOMPARE(ChargingCounter::tickedClasses(*screen->Frame_ProgramTree1), ticked);
    // Child 0 of a class node is its fee node.
    if (!classNodes.isEmpty())
        QCOMPARE(screen->Frame_ProgramTree1->TreeView1->classNodes()[0]->child(0)->text(0),
                 feeOfClass1);
    // The grid holds only its title row, the hint line shows the first hint, and the check box
    // starts ticked.
    QCOMPARE(rowTexts(*screen->TabSheet1->StringGrid1, 0), ChargeSaleTab::titles());
    QCOMPARE(screen->TabSheet1->StringGrid1->rowCount(), 1);
    QCOMPARE(screen->StaticText3->text(), TFrame19::hints()[0]);
    QVERIFY(screen->TabSheet1->CheckBox1->isChecked());
}

// A status row that is not the subscriber's ends the opening without a word; the main
// window keeps what it showed.
void TestChargingScreen::openingFailureKeepsThePreviousScreen() {
    m_fixture->createSubscriber(Preferences, {});
    // The subscriber row is kept but its status row is removed, which is what makes the opening
    // fail.
    QVERIFY(m_fixture->execute(
        QStringLiteral("delete from userstatus where cardno=%1").arg(ChargingFixture::Subscriber)));
    counter().showSubscriber(ChargingFixture::Subscriber);
    // host returns the widget it now shows, which the failed opening must leave in place.
    QWidget *previous = counter().workArea().host(std::make_unique<QLabel>("previous"));

    const ScreenCommand charge = viewingChargeCommand();
    try {
        charge.open(counter().context(), counter().workArea());
        QFAIL("the opening went through without a status row");
    } catch (const ClientError &error) {
        QCOMPARE(error.message(), QStringLiteral("用户状态表中没找到该用户数据!"));
    }
    QCOMPARE(counter().workArea().screen(), previous);
    QCOMPARE(counter().shownMessages(), QStringList());
}

void TestChargingScreen::hints_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("hint");
    QTest::addRow("交纳收视费") << 0 << "    注意：已经被关停的类，只有先开通后才能充值。";
    QTest::addRow("节目关停") << 1 << "    注意：只有未关停及未过期的类，才能进行关停操作。";
    QTest::addRow("节目开通") << 2 << "    注意：只有已关停类，才能进行开通操作。";
    QTest::addRow("收视错款注销") << 3 << "    注意：只能对用户最近一次交纳的费用进行注销操作。";
}

void TestChargingScreen::hints() {
    QFETCH(int, tab);
    QFETCH(QString, hint);
    TFrame19 *screen = openOn({});
    QVERIFY(screen);
    // 3 − tab is never equal to tab for tabs 0 to 3, so the index always changes before the tab
    // under test is chosen.
    screen->PageControl1->setCurrentIndex(3 - tab); // away first, so the tab is shown anew
    screen->PageControl1->setCurrentIndex(tab);
    QCOMPARE(screen->StaticText3->text(), hint);
    const QStringList tabs = {"交纳收视费", "节目关停", "节目开通", "收视错款注销"};
    QCOMPARE(screen->PageControl1->tabText(tab), tabs[tab]);
}

// ---- computing ------------------------------------------------------------------------------

void TestChargingScreen::byMonths_data() {
    QTest::addColumn<ClassStates>("classes");
    QTest::addColumn<QStringList>("steps"); // "1,3:2": tick exactly 1 and 3, two months
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("total");

    // Class 2 ends in ten days, so the line starts on day(11); its fee is Fees[1] = 10, and 3 × 10
    // = 30.
    QTest::addRow("end date ahead")
        << ClassStates{{2, 10}} << QStringList{"2:3"}
        << QStringList{line({"2", "30.00", "10", day(11), months(11, 3)})} << "30";
    QTest::addRow("end date today starts today")
        << ClassStates{{1, 0}} << QStringList{"1:2"}
        << QStringList{line({"1", "40.00", "20", day(0), months(0, 2)})} << "40";
    QTest::addRow("end date past, a fee with a fraction")
        << ClassStates{{8, -30}} << QStringList{"8:1"}
        << QStringList{line({"8", "12.50", "12.5", day(0), months(0, 1)})} << "12.5";
    // {4, 5, 10} makes class 4 stopped, with 10 kept days, so ticking it adds nothing; class 5
    // (fee 6) starts on day(4).
    QTest::addRow("a ticked stopped class is left out")
        << ClassStates{{4, 5, 10}, {5, 3}} << QStringList{"4,5:1"}
        << QStringList{line({"5", "6.00", "6", day(4), months(4, 1)})} << "6";
    QTest::addRow("months 0") << ClassStates{{1, 10}} << QStringList{"1:0"}
                              << QStringList{line({"1", "0.00", "20", day(11), day(11)})} << "0";
    // The steps charge class 1, then class 2, then class 1 again for two months, which moves class
    // 1 below class 2: 10 + 40 = 50.
    QTest::addRow("lines of other classes stay, a recomputed class moves down")
        << ClassStates{{1, 10}, {2, 10}} << QStringList{"1:1", "2:1", "1:2"}
        << QStringList{line({"2", "10.00", "10", day(11), months(11, 1)}),
                       line({"1", "40.00", "20", day(11), months(11, 2)})}
        << "50";
}

void TestChargingScreen::byMonths() {
    QFETCH(ClassStates, classes);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lines);
    QFETCH(QString, total);

    TFrame19 *screen = openOn(classes);
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    for (const QString &step : steps) {
        const MonthsStep parsed = parseStep(step);
        ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, parsed.classes);
        // The month count is typed before SpeedButton1 is clicked, so the click computes with it.
        ChargingCounter::typeInto(sale.cxSpinEdit1, QString::number(parsed.months));
        ChargingCounter::click(sale.SpeedButton1);
    }
    QCOMPARE(gridLines(*sale.StringGrid1), lines);
    // The total's text uses the shortest form, so 12.5 is expected rather than 12.50.
    QCOMPARE(sale.cxCEdit_TolMoney->value().toString(), total);
    // After a computation the focus moves to the cash entry.
    QVERIFY(sale.cxCurrencyEdit1->hasFocus());
    QCOMPARE(counter().messages.prompts().size(), std::size_t(0));
}

void TestChargingScreen::byAmount_data() {
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");

    // Classes 1 to 3 end ten days ahead, class 4 is stopped.
    QTest::addRow("100 over fees 10 and 15: 122 days")
        << QList<int>{2, 3} << "100"
        << QStringList{line({"2", "40.00", "10.00", day(11), day(11 + 122)}),
                       line({"3", "60.00", "15.00", day(11), day(11 + 122)})}
        << "";
    QTest::addRow("10 over fee 15: 21 days")
        << QList<int>{3} << "10" << QStringList{line({"3", "10.00", "15.00", day(11), day(32)})}
        << "";
    QTest::addRow("typed with the yen sign and separators")
        << QList<int>{1} << "￥1,000"
        << QStringList{line({"1", "1000.00", "20.00", day(11), day(11 + 1525)})} << "";
    QTest::addRow("only a stopped class ticked")
        << QList<int>{4} << "100" << QStringList() << ZeroFeeSumText;
    QTest::addRow("no class ticked") << QList<int>() << "100" << QStringList() << ZeroFeeSumText;
    QTest::addRow("not a number") << QList<int>{1} << "12a" << QStringList()
                                  << "“12a”不是有效的金额。";
}

// Lines computed by months first: the computation by amount always starts from none.
void TestChargingScreen::byAmount() {
    QFETCH(QList<int>, ticked);
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);

    // {4, 20, 15} makes class 4 stopped, with 15 kept days, so ticking only it leaves the fee sum
    // at zero.
    TFrame19 *screen = openOn({{1, 10}, {2, 10}, {3, 10}, {4, 20, 15}});
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    // A computation by months with class 1 puts one line in the grid first, so each row shows that
    // the computation by amount removes it.
    ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, {1});
    ChargingCounter::click(sale.SpeedButton1);
    QCOMPARE(sale.StringGrid1->rowCount(), 2);

    ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, ticked);
    // Switching to the amount tab puts the focus in the amount entry, which is where typeInto
    // types.
    sale.PageControl2->setCurrentWidget(sale.TabSheet5);
    QVERIFY(sale.cxCEdit_Money->hasFocus());
    ChargingCounter::typeInto(sale.cxCEdit_Money, typed);
    ChargingCounter::click(sale.SpeedButton2);

    QCOMPARE(gridLines(*sale.StringGrid1), lines);
    QCOMPARE(counter().messages.texts(Kind::Error),
             error.isEmpty() ? QStringList() : QStringList{error});
    if (error.isEmpty())
        QCOMPARE(sale.cxCEdit_Money->value(), *Money::parse(typed));
    // On an error the total is Money(), because the refused computation by amount has already
    // emptied the grid.
    QCOMPARE(sale.cxCEdit_TolMoney->value(), error.isEmpty() ? *Money::parse(typed) : Money());
}

void TestChargingScreen::cashAndChange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("change");
    // The total is 60.
    QTest::addRow("cash above the total") << "100"
                                          << "￥100.0"
                                          << "￥40.0";
    QTest::addRow("cash equal to the total") << "60"
                                             << "￥60.0"
                                             << "￥0.0";
    QTest::addRow("cash below the total is raised to it") << "50"
                                                          << "￥60.0"
                                                          << "￥0.0";
    QTest::addRow("no cash typed") << ""
                                   << "￥60.0"
                                   << "￥0.0";
    // 100.25 is shown rounded to one decimal, but the change 100.25 − 60 = 40.25 is computed from
    // the full value, as the final check of value() proves.
    QTest::addRow("fen kept though one decimal shows") << "100.25"
                                                       << "￥100.3"
                                                       << "￥40.3";
}

void TestChargingScreen::cashAndChange() {
    QFETCH(QString, typed);
    QFETCH(QString, cash);
    QFETCH(QString, change);

    TFrame19 *screen = openOn({{1, 10}});
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    ChargingCounter::tickExactly(*screen->Frame_ProgramTree1, {1});
    ChargingCounter::typeInto(sale.cxSpinEdit1, QStringLiteral("3"));
    // Pressing Enter in the month count computes, without clicking SpeedButton1.
    ChargingCounter::pressEnter(sale.cxSpinEdit1); // Enter in the month count computes
    QCOMPARE(sale.cxCEdit_TolMoney->text(), QStringLiteral("￥60.0"));

    ChargingCounter::typeInto(sale.cxCurrencyEdit1, typed);
    // Return in the cash entry settles the cash and change and moves the focus to BitBtn1.
    QTest::keyClick(sale.cxCurrencyEdit1, Qt::Key_Return);
    QVERIFY(sale.BitBtn1->hasFocus());
    QCOMPARE(sale.cxCurrencyEdit1->text(), cash);
    QCOMPARE(sale.cxCurrencyEdit2->text(), change);
    QCOMPARE(sale.cxCurrencyEdit1->value() - sale.cxCurrencyEdit2->value(),
             sale.cxCEdit_TolMoney->value());
}

void TestChargingScreen::clearButton() {
    TFrame19 *screen = openOn({{1, 10}, {3, 10}});
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    // Classes 1 and 3 are ticked at opening by Preferences, so the first click makes two lines;
    // the second click, at one month, replaces them, which leaves the title row and two lines.
    ChargingCounter::click(sale.SpeedButton1); // the preferred classes 1 and 3, 0 months
    sale.cxSpinEdit1->setValue(1);
    ChargingCounter::click(sale.SpeedButton1);
    QCOMPARE(sale.StringGrid1->rowCount(), 3);

    // BitBtn3 empties the grid, the total and the ticks.
    ChargingCounter::click(sale.BitBtn3);
    QCOMPARE(sale.StringGrid1->rowCount(), 1);
    QCOMPARE(rowTexts(*sale.StringGrid1, 0), ChargeSaleTab::titles());
    QCOMPARE(sale.cxCEdit_TolMoney->value(), Money());
    QCOMPARE(ChargingCounter::tickedClasses(*screen->Frame_ProgramTree1), QList<int>());
    QCOMPARE(screen->Frame_ProgramTree1->Label2->text(), QStringLiteral("0"));
    QCOMPARE(sale.cxSpinEdit1->value(), 1); // the month count keeps its value
}

// Only digits reach the entry; Enter searches, and the focus goes to the month count.
void TestChargingScreen::cardNumberEntry() {
    m_fixture->createSubscriber(Preferences, {{2, 10}});
    // The screen opens on the demo subscriber, so the card number entry is what switches to the
    // tests' subscriber.
    counter().showSubscriber(DemoSubscriber);
    TFrame19 *screen = counter().openScreen();
    QVERIFY(screen);
    QLineEdit *entry = screen->Frame181->cxTE_CardNo;
    entry->setFocus();
    entry->clear();
    // Every character other than a digit is dropped as it is typed, leaving 30001.
    QTest::keyClicks(entry, QStringLiteral("3a00-0 1x"));
    QCOMPARE(entry->text(), QStringLiteral("30001"));

    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(counter().data().CDSUserinfo->value(QStringLiteral("cardno")).asInteger(),
             ChargingFixture::Subscriber);
    QVERIFY(screen->TabSheet1->cxSpinEdit1->hasFocus());
    // The ticks come from the new subscriber's Preferences, classes 1 and 3.
    QCOMPARE(ChargingCounter::tickedClasses(*screen->Frame_ProgramTree1), QList<int>({1, 3}));
    QCOMPARE(counter().messages.prompts().size(), std::size_t(0));
}

// The subscriber shown changes: the card number goes into the entry, the tree is rebuilt from
// the new status row; without a subscriber every list is emptied.
void TestChargingScreen::subscriberChange() {
    TFrame19 *screen = openOn({{2, 10}});
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    sale.cxSpinEdit1->setValue(1);
    ChargingCounter::click(sale.SpeedButton1);
    QCOMPARE(sale.StringGrid1->rowCount(), 3);
    // Showing the cancellation tab opens its receipt query, which the change of subscriber then
    // has to redo.
    screen->PageControl1->setCurrentWidget(screen->TabSheet6);
    QVERIFY(counter().data().CDSreceiptreg->isActive());

    counter().showSubscriber(DemoSubscriber);
    QCOMPARE(screen->Frame181->cxTE_CardNo->text(), QString::number(DemoSubscriber));
    QCOMPARE(screen->Frame_ProgramTree1->TreeView1->classNodes().size(), DemoClasses);
    QCOMPARE(sale.StringGrid1->rowCount(), 1);
    // The cancellation tab, being shown, looked for the new subscriber's latest receipt.
    QVERIFY(counter().data().CDSreceiptreg->commandText().contains(
        QStringLiteral("cardno=%1 ").arg(DemoSubscriber)));

    // Emptying the subscriber dataset is the case with no subscriber: tree, grid, receipts and
    // charges are all emptied.
    counter().data().CDSUserinfo->emptyDataSet();
    QCOMPARE(screen->Frame_ProgramTree1->TreeView1->classNodes().size(), 0);
    QCOMPARE(sale.StringGrid1->rowCount(), 1);
    QCOMPARE(counter().data().CDSreceiptreg->recordCount(), 0);
    QCOMPARE(counter().data().CDSchargereg->recordCount(), 0);
    QCOMPARE(counter().messages.prompts().size(), std::size_t(0));
}

// Every row but the selected one: tooltip colour in columns 0, 2 and 4, light yellow in
// columns 1 and 3; the selected row is the grid's own. The stop and reopen grids share it.
void TestChargingScreen::cellDrawing() {
    TFrame19 *screen = openOn({{1, 10}, {3, 10}});
    QVERIFY(screen);
    ChargeSaleTab &sale = *screen->TabSheet1;
    sale.cxSpinEdit1->setValue(1);
    ChargingCounter::click(sale.SpeedButton1);
    QTableWidget &grid = *sale.StringGrid1;
    QCOMPARE(grid.rowCount(), 3);
    grid.selectRow(2);
    // Events are processed first so that the selection is painted before the viewport is grabbed.
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QColor tooltip = grid.palette().color(QPalette::ToolTipBase);

    const auto cellColour = [&](int row, int column) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        // Each cell is sampled near its bottom right corner, away from the text that starts at its
        // left.
        return image.pixelColor(cell.right() - 3, cell.bottom() - 2);
    };
    for (int row : {0, 1}) {
        QCOMPARE(cellColour(row, 0), tooltip);
        QCOMPARE(cellColour(row, 1), ChargeGridDelegate::LightYellow);
        QCOMPARE(cellColour(row, 2), tooltip);
        QCOMPARE(cellColour(row, 3), ChargeGridDelegate::LightYellow);
        QCOMPARE(cellColour(row, 4), tooltip);
    }
    QVERIFY(cellColour(2, 1) != ChargeGridDelegate::LightYellow);
    QVERIFY(cellColour(2, 0) != tooltip);

    // The text starts 2 pixels inside the cell: nothing is written in front of that.
    const QRect first = grid.visualRect(grid.model()->index(1, 0));
    // Every pixel in the first TextOffset columns of the cell must show the plain background.
    for (int y = first.top(); y < first.bottom(); ++y)
        for (int x = first.left(); x < first.left() + ChargeGridDelegate::TextOffset; ++x)
            QCOMPARE(image.pixelColor(x, y), tooltip);

    QVERIFY(qobject_cast<ChargeGridDelegate *>(screen->TabSheet2->StringGrid2->itemDelegate()));
    QVERIFY(qobject_cast<ChargeGridDelegate *>(screen->TabSheet3->StringGrid3->itemDelegate()));
}

void TestChargingScreen::batchId_data() {
    QTest::addColumn<qint64>("cardNumber");
    QTest::addColumn<QString>("computerName");
    QTest::addColumn<QString>("batchId");
    // The batch id is the card number followed by the computer name with its surrounding blanks
    // trimmed.
    QTest::addRow("card and name") << qint64(30001) << "COUNTER-1"
                                   << "30001COUNTER-1";
    QTest::addRow("blanks around the name") << qint64(30001) << "  COUNTER-1 "
                                            << "30001COUNTER-1";
    // The id is cut to 40 characters in all: 8 digits plus the first 32 characters of the name.
    QTest::addRow("cut to 40 characters")
        << qint64(12345678) << "A-VERY-LONG-WORKSTATION-NAME-OF-THE-HALL"
        << "12345678A-VERY-LONG-WORKSTATION-NAME-OF-";
}

void TestChargingScreen::batchId() {
    QFETCH(qint64, cardNumber);
    QFETCH(QString, computerName);
    QFETCH(QString, batchId);
    QCOMPARE(ChargeBatchId::of(cardNumber, computerName), batchId);
    // The counter's context reports the computer name given to addCounter in start().
    QCOMPARE(ChargeBatchId::computerName(counter().context()), QStringLiteral("COUNTER-1"));
}

// The pictures change nothing on the server.
void TestChargingScreen::screenshots() {
    // The count and sum of receipts, compared as text before and after the screenshots are
    // rendered.
    const QString receiptsBefore =
        m_fixture->rows(QStringLiteral("select count(*), sum(money) from receiptreg"));
    QTemporaryDir dir;
    QVERIFY(renderChargingScreenshots(counter().context(), dir.path()));
    for (const char *name : {"TFrame19", "TFrame19-TabSheet6"}) {
        const QImage picture(dir.filePath(QLatin1String(name) + QStringLiteral(".png")));
        // Each picture must exist and be at least 800 × 500 pixels; a missing file loads as a null
        // image of size 0 and fails this check.
        QVERIFY2(picture.width() >= 800 && picture.height() >= 500, name);
    }
    QCOMPARE(m_fixture->rows(QStringLiteral("select count(*), sum(money) from receiptreg")),
             receiptsBefore);
    QCOMPARE(counter().messages.prompts().size(), std::size_t(0));
}

int main(int argc, char **argv) {
    // main is written out so that the tests run under a TvkApplication rather than the application
    // object the QTEST main macros create.
    TvkApplication app(argc, argv);
    TestChargingScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chargingscreen.moc"
