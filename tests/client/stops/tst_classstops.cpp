// The stop and reopen tabs of the charging screen against a real demo server: stopping and
// reopening on dated cases (the default stop date, the date editor's bounds, the kept days,
// the postponed end date), which ticked classes make lines and what the log records, the
// failures of a stop, where the date editor goes, the clear buttons and the tabs' components.
#include "ClassReopenTab.h"
#include "ClassStopTab.h"
#include "DemoClient.h"
#include "SqlLiteral.h"
#include "StopScreenshots.h"
#include "StopTabHost.h"
#include "TFrame_ProgramTree.h"

#include <QColor>
#include <QDateEdit>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tvk;
using namespace tvk::client;

namespace {

// Picks which tab's widgets the helper accessors below return.
enum class Tab { Stop, Reopen };

// The card number whose userstatus row every test rewrites and whose opercode entries are counted.
constexpr qint64 Subscriber = 10001;
// setStatus writes the endday and Sta columns for classes 1 through this number.
constexpr int ClassCount = 16;
// The newest opercode text after a stop is this prefix followed by each listed class and a comma,
// e.g. "2,5,".
const QString StopLog = QStringLiteral("用户报停;报停类:");
const QString ReopenLog = QStringLiteral("用户开通;开通类:");
// A tab with no lines still shows one blank row of four cells under its titles.
const QStringList EmptyLine = {QString(), QString(), QString(), QString()};

// A class's status columns, the dates in days from the server's today.
struct ClassState {
    // Number of the class whose endday and Sta columns are set.
    int classId;
    // Offset in days from m_today, written as the endday column.
    int endInDays;
    // Written unchanged as the Sta column.
    int keptDays;
};

// Status values that statusOf returns, compared against what the tests expect.
constexpr int InForce = TFrame_ProgramTree::InForce;
constexpr int Expired = TFrame_ProgramTree::Expired;
constexpr int Stopped = TFrame_ProgramTree::Stopped;

// Classes of every status for the tests of which ticked classes are listed.
const std::vector<ClassState> MixedClasses = {
    {1, 40, 0}, // in force
    {2, 10, 0}, // in force
    {3, -5, 0}, // expired
    {4, -3, 8}, // stopped
    {5, 20, 0}, // in force
    {6, -1, 4}, // stopped
};

// Lets a braced list of ints stand where a QList<int> is streamed into a data row or compared.
QList<int> ints(std::initializer_list<int> values) {
    return QList<int>(values);
}

// Keeps only the calendar date, dropping the time of day.
QDate toQDate(SqlDateTime value) {
    return QDate(value.year(), value.month(), value.day());
}

} // namespace

class TestClassStops : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void components_data();
    void components();
    void datedCases_data();
    void datedCases();
    void stopThenReopenOnTheSameDay();
    void tickedClasses_data();
    void tickedClasses();
    void failedStops_data();
    void failedStops();
    void dateEditorPlace_data();
    void dateEditorPlace();
    void clearButtons_data();
    void clearButtons();
    void screenshots();

private:
    // The subscriber's status row: the classes given, every other class expired long ago.
    void setStatus(const std::vector<ClassState> &classes);
    // The subscriber shown as after a lookup, the tree filled from its status row.
    void showSubscriber(const std::vector<ClassState> &classes);
    QTableWidget *grid(Tab tab) const;
    QPushButton *buildButton(Tab tab) const;
    QPushButton *postButton(Tab tab) const;
    QPushButton *clearButton(Tab tab) const;
    QList<QStringList> lines(Tab tab) const;
    QList<int> listedClasses(Tab tab) const;
    void clickCell(Tab tab, int row, int column);
    static void press(QPushButton *button);

    QString day(int daysFromToday) const;
    // endday<n> and Sta<n> as the server holds them.
    QString storedClass(int classId);
    QString storedDay(int daysFromToday) const;
    QString storedRow();
    qint64 logCount();
    QString lastLog();

    std::unique_ptr<test::DemoClient> m_client;
    std::unique_ptr<StopTabHost> m_host;
    // The server's date at the start of each test, so every expected date follows the server
    // clock.
    SqlDateTime m_today;
};

// One demo client serves every test; if it fails to start, the whole run stops with its error
// text.
void TestClassStops::initTestCase() {
    m_client = std::make_unique<test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
}

// The operator is reset because failedStops replaces it, and a fresh host is built for each test
// so no lines or ticks carry over.
void TestClassStops::init() {
    m_client->context().currentOperator.set(QStringLiteral("admin"), QStringLiteral("管理员"),
                                            QStringLiteral("1"));
    m_client->messages().clear();
    // date() drops the time, so day offsets count whole days from the server's today.
    m_today = m_client->server().scalar(QStringLiteral("select getdate()")).asDateTime().date();
    m_host = std::make_unique<StopTabHost>(m_client->context());
    m_host->resize(1100, 760);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestClassStops::cleanup() {
    // The host goes first; then every test must end with no message left recorded, which is why
    // failedStops clears its own after checking them.
    m_host.reset();
    QCOMPARE(m_client->messages().texts(), QStringList());
}

// Builds a single update of all 32 columns. For example {2, 10, 0} gives endday2 = today + 10 and
// Sta2 = 0, and each class not given gets an end 100 days back with 0 kept days.
void TestClassStops::setStatus(const std::vector<ClassState> &classes) {
    QStringList columns;
    for (int classId = 1; classId <= ClassCount; ++classId) {
        ClassState state{classId, -100, 0};
        // A later entry for the same class replaces an earlier one.
        for (const ClassState &given : classes)
            if (given.classId == classId)
                state = given;
        columns << QStringLiteral("endday%1 = %2")
                       .arg(classId)
                       .arg(SqlLiteral::date(m_today.addDays(state.endInDays)))
                << QStringLiteral("Sta%1 = %2").arg(classId).arg(state.keptDays);
    }
    QVERIFY(m_client->runOnServer(QStringLiteral("update userstatus set ") +
                                  columns.join(QStringLiteral(", ")) +
                                  QStringLiteral(" where cardno = %1").arg(Subscriber)));
}

// The order matters: the row is written, the subscriber loaded, CDSUserstatus refreshed so the
// client sees the new row, the fee row selected, and only then is the tree rebuilt from it.
void TestClassStops::showSubscriber(const std::vector<ClassState> &classes) {
    setStatus(classes);
    QVERIFY(m_client->loadSubscriber(Subscriber));
    m_client->data().CDSUserstatus->refresh();
    m_client->selectFeeRowOfSubscriber();
    m_host->loadStatusTree();
}

QTableWidget *TestClassStops::grid(Tab tab) const {
    return tab == Tab::Stop ? m_host->stopTab->StringGrid2 : m_host->reopenTab->StringGrid3;
}

QPushButton *TestClassStops::buildButton(Tab tab) const {
    return tab == Tab::Stop ? m_host->stopTab->BitBtn_Stop : m_host->reopenTab->BitBtn_Open;
}

QPushButton *TestClassStops::postButton(Tab tab) const {
    return tab == Tab::Stop ? m_host->stopTab->cxB_SPost : m_host->reopenTab->cxB_OPost;
}

QPushButton *TestClassStops::clearButton(Tab tab) const {
    return tab == Tab::Stop ? m_host->stopTab->cxB_Clear : m_host->reopenTab->cxB_OClear;
}

// Row 0 holds the titles and is skipped; a cell with no item reads as an empty string.
QList<QStringList> TestClassStops::lines(Tab tab) const {
    const QTableWidget *table = grid(tab);
    QList<QStringList> rows;
    for (int row = 1; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells;
    }
    return rows;
}

// The blank placeholder line has an empty first cell and is not counted as a class.
QList<int> TestClassStops::listedClasses(Tab tab) const {
    QList<int> classes;
    for (const QStringList &line : lines(tab))
        if (!line.first().isEmpty())
            classes << line.first().toInt();
    return classes;
}

void TestClassStops::clickCell(Tab tab, int row, int column) {
    QTableWidget *table = grid(tab);
    const QRect cell = table->visualRect(table->model()->index(row, column));
    // The cell's centre must lie inside the viewport, so the click lands on that cell and not
    // outside the visible area.
    QVERIFY(table->viewport()->rect().contains(cell.center()));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestClassStops::press(QPushButton *button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Dates in the form the grid cells show them.
QString TestClassStops::day(int daysFromToday) const {
    return SqlLiteral::dateToStr(m_today.addDays(daysFromToday));
}

// One row rendered as the end date, a tab, then the kept days.
QString TestClassStops::storedClass(int classId) {
    return test::renderRows(m_client->server().query(
        QStringLiteral("select endday%1, Sta%1 from userstatus where cardno = %2")
            .arg(classId)
            .arg(Subscriber)));
}

// The date text compared with the endday column as storedClass renders it.
QString TestClassStops::storedDay(int daysFromToday) const {
    return m_today.addDays(daysFromToday).toString();
}

QString TestClassStops::storedRow() {
    return test::renderRows(m_client->server().query(
        QStringLiteral("select * from userstatus where cardno = %1").arg(Subscriber)));
}

// Compared before and after posting to tell whether exactly one entry was logged.
qint64 TestClassStops::logCount() {
    return m_client->server()
        .scalar(QStringLiteral("select count(*) from opercode where cardno = %1").arg(Subscriber))
        .asInteger();
}

// The entry with the highest id is taken as the newest.
QString TestClassStops::lastLog() {
    return m_client->server()
        .scalar(QStringLiteral("select top 1 operdo from opercode where cardno = %1 order by id "
                               "desc")
                    .arg(Subscriber))
        .asText();
}

// ---- the components ------------------------------------------------------------------------

void TestClassStops::components_data() {
    // One row per tab: page object name, action button caption and text colour, column titles and
    // pixel widths.
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("tabName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths");

    QTest::addRow("节目关停") << Tab::Stop << "TabSheet2"
                              << "关  停" << QColor(Qt::red)
                              << QStringList{"类编号", "截至日期", "关停日期", "关存天数"}
                              << ints({99, 121, 124, 85});
    QTest::addRow("节目开通") << Tab::Reopen << "TabSheet3"
                              << "开  通" << QColor(0x00, 0x80, 0x00)
                              << QStringList{"类编号", "关停日期", "关存天数", "顺延截至日期"}
                              << ints({77, 129, 88, 135});
}

void TestClassStops::components() {
    QFETCH(Tab, tab);
    QFETCH(QString, tabName);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);
    // Both pages are cast to QWidget so that the two arms of the conditional share one type.
    QWidget *page = tab == Tab::Stop ? static_cast<QWidget *>(m_host->stopTab)
                                     : static_cast<QWidget *>(m_host->reopenTab);
    QCOMPARE(page->objectName(), tabName);

    QCOMPARE(buildButton(tab)->text(), caption);
    QVERIFY(buildButton(tab)->font().bold());
    QCOMPARE(buildButton(tab)->palette().color(QPalette::ButtonText), colour);
    QCOMPARE(postButton(tab)->text(), QStringLiteral("提交"));
    QCOMPARE(clearButton(tab)->text(), QStringLiteral("清空"));

    QTableWidget *table = grid(tab);
    // The title row plus the single blank line.
    QCOMPARE(table->rowCount(), 2);
    QStringList shownTitles;
    QList<int> shownWidths;
    for (int column = 0; column < table->columnCount(); ++column) {
        shownTitles << table->item(0, column)->text();
        shownWidths << table->columnWidth(column);
        // Title cells cannot be selected, which is why clicking the title row in dateEditorPlace
        // selects nothing.
        QVERIFY(!(table->item(0, column)->flags() & Qt::ItemIsSelectable));
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownWidths, widths);
    QCOMPARE(lines(tab), QList<QStringList>{EmptyLine});
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // The date editor stays hidden until a stop date cell is selected.
    QVERIFY(!m_host->stopTab->DateTimePicker1->isVisible());
}

// ---- stopping and reopening, dated ---------------------------------------------------------

void TestClassStops::datedCases_data() {
    // Each row sets class 2, builds its line, applies any picks, then posts it. On the stop tab
    // the stored end becomes the stop date and Sta becomes the kept days, e.g. end 10 with pick 3
    // gives stop 3, kept 7, stored 3 and 7.
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<int>("endInDays"); // class 2's status row before
    QTest::addColumn<int>("keptDays");
    QTest::addColumn<QList<int>>("picks"); // dates set in the date editor, one after the other
    // The line: its two dates (stop: end date and stop date; reopen: stop date and postponed
    // end date) and its kept days.
    QTest::addColumn<QList<int>>("lineDays");
    QTest::addColumn<int>("lineKeptDays");
    QTest::addColumn<int>("storedEndInDays"); // class 2's status row after posting
    QTest::addColumn<int>("storedKeptDays");
    QTest::addColumn<int>("status");

    const QList<int> none;
    // Without a pick the line shows yesterday as the stop date but counts 10 kept days, the days
    // from today to the end.
    QTest::addRow("stop a class paid ten days ahead")
        << Tab::Stop << 10 << 0 << none << ints({10, -1}) << 10 << -1 << 10 << Stopped;
    QTest::addRow("stop date moved ahead in the editor")
        << Tab::Stop << 10 << 0 << ints({3}) << ints({10, 3}) << 7 << 3 << 7 << Stopped;
    // Picking yesterday explicitly counts from yesterday: 10 - (-1) = 11.
    QTest::addRow("the editor at yesterday counts one day more")
        << Tab::Stop << 10 << 0 << ints({3, -1}) << ints({10, -1}) << 11 << -1 << 11 << Stopped;
    // Dates before yesterday are pulled back to yesterday, giving the same line as the row above.
    QTest::addRow("two days back is moved to yesterday")
        << Tab::Stop << 10 << 0 << ints({-2}) << ints({10, -1}) << 11 << -1 << 11 << Stopped;
    // A pick on or after the end date moves the stop date to the day before the end, leaving 1
    // kept day.
    QTest::addRow("the end date is moved to the day before it")
        << Tab::Stop << 10 << 0 << ints({10}) << ints({10, 9}) << 1 << 9 << 1 << Stopped;
    QTest::addRow("after the end date is moved to the day before it")
        << Tab::Stop << 10 << 0 << ints({25}) << ints({10, 9}) << 1 << 9 << 1 << Stopped;
    // An end of today gives 0 kept days, and the tree then shows the class as expired, not
    // stopped.
    QTest::addRow("a class ending today expires")
        << Tab::Stop << 0 << 0 << none << ints({0, -1}) << 0 << -1 << 0 << Expired;
    // On reopening, the stored end is the postponed end and Sta goes to 0. A stop date in the past
    // gives today plus the kept days (-1 or -30 with 10 gives 10), and one still ahead gives the
    // stop date plus the kept days (3 with 7 gives 10).
    QTest::addRow("reopen a class stopped yesterday")
        << Tab::Reopen << -1 << 10 << none << ints({-1, 10}) << 10 << 10 << 0 << InForce;
    QTest::addRow("reopen 30 days after stopping")
        << Tab::Reopen << -30 << 10 << none << ints({-30, 10}) << 10 << 10 << 0 << InForce;
    QTest::addRow("reopen before a stop date still ahead")
        << Tab::Reopen << 3 << 7 << none << ints({3, 10}) << 7 << 10 << 0 << InForce;
}

void TestClassStops::datedCases() {
    QFETCH(Tab, tab);
    QFETCH(int, endInDays);
    QFETCH(int, keptDays);
    QFETCH(QList<int>, picks);
    QFETCH(QList<int>, lineDays);
    QFETCH(int, lineKeptDays);
    QFETCH(int, storedEndInDays);
    QFETCH(int, storedKeptDays);
    QFETCH(int, status);
    showSubscriber({{2, endInDays, keptDays}});
    m_host->tick({2});
    const qint64 logsBefore = logCount();

    press(buildButton(tab));
    const SqlDateTime serverNow =
        m_client->server().scalar(QStringLiteral("select getdate()")).asDateTime();
    // Building the lines stamps the shared state with a time within a minute of the server's
    // clock.
    QVERIFY(qAbs(serverNow.msSinceEpoch() - m_host->state.referenceTime.msSinceEpoch()) < 60'000);
    // Only stop rows carry picks, so checking the stop tab's editor covers every case.
    for (int pick : picks) {
        // Row 1, column 2 is the first line's stop date.
        clickCell(tab, 1, 2);
        QVERIFY(m_host->stopTab->DateTimePicker1->isVisible());
        m_host->stopTab->DateTimePicker1->setDate(toQDate(m_today.addDays(pick)));
    }
    const QString kept = QString::number(lineKeptDays);
    // The two tabs order their columns differently: stop puts the kept days last, reopen puts them
    // third.
    const QStringList line = tab == Tab::Stop
                                 ? QStringList{"2", day(lineDays[0]), day(lineDays[1]), kept}
                                 : QStringList{"2", day(lineDays[0]), kept, day(lineDays[1])};
    QCOMPARE(lines(tab), QList<QStringList>{line});

    press(postButton(tab));

    // Posting writes through to the server row, refreshes the tree's status and empties the lines.
    QCOMPARE(storedClass(2), storedDay(storedEndInDays) + u'\t' + QString::number(storedKeptDays));
    QCOMPARE(m_host->statusOf(2), status);
    QCOMPARE(lines(tab), QList<QStringList>{EmptyLine});
    QCOMPARE(logCount(), logsBefore + 1);
    // The log names the one posted class followed by a comma.
    QCOMPARE(lastLog(), (tab == Tab::Stop ? StopLog : ReopenLog) + QStringLiteral("2,"));
}

// What a stop keeps, a reopening on the same day gives back.
void TestClassStops::stopThenReopenOnTheSameDay() {
    showSubscriber({{2, 10, 0}});
    m_host->tick({2});
    press(buildButton(Tab::Stop));
    // Stopping from 10 days ahead stores yesterday with 10 kept days.
    press(postButton(Tab::Stop));
    QCOMPARE(m_host->statusOf(2), Stopped);
    // Posting leaves no class ticked, so the class has to be ticked again before reopening.
    QCOMPARE(m_host->tickedClasses(), QList<int>());

    m_host->tick({2});
    press(buildButton(Tab::Reopen));
    press(postButton(Tab::Reopen));

    // Reopening from yesterday with 10 kept days puts the end back at today + 10 with nothing
    // kept.
    QCOMPARE(storedClass(2), storedDay(10) + QStringLiteral("\t0"));
    QCOMPARE(m_host->statusOf(2), InForce);
}

// ---- which classes are listed, and the log -------------------------------------------------

void TestClassStops::tickedClasses_data() {
    // Run against MixedClasses, where classes 1, 2 and 5 are in force, 3 is expired, and 4 and 6
    // are stopped.
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QString>("log"); // empty: nothing is posted, nothing logged

    // Stopping lists only the ticked classes in force, and reopening only the ticked stopped ones.
    QTest::addRow("stop: expired and stopped classes left out")
        << Tab::Stop << ints({2, 3, 4, 5}) << ints({2, 5}) << "用户报停;报停类:2,5,";
    QTest::addRow("reopen: classes in force and expired left out")
        << Tab::Reopen << ints({1, 2, 3, 4, 6}) << ints({4, 6}) << "用户开通;开通类:4,6,";
    // With nothing listed, the post button writes nothing and logs nothing.
    QTest::addRow("stop: only expired and stopped classes ticked")
        << Tab::Stop << ints({3, 4, 6}) << QList<int>() << "";
    QTest::addRow("reopen: only classes in force and expired ticked")
        << Tab::Reopen << ints({1, 2, 3}) << QList<int>() << "";
    QTest::addRow("stop: nothing ticked") << Tab::Stop << QList<int>() << QList<int>() << "";
}

void TestClassStops::tickedClasses() {
    QFETCH(Tab, tab);
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, listed);
    QFETCH(QString, log);
    showSubscriber(MixedClasses);
    m_host->tick(ticked);
    const qint64 logsBefore = logCount();
    const QString rowBefore = storedRow();

    press(buildButton(tab));
    QCOMPARE(listedClasses(tab), listed);
    // An empty list still shows the blank placeholder line.
    if (listed.isEmpty())
        QCOMPARE(lines(tab), QList<QStringList>{EmptyLine});

    press(postButton(tab));

    if (log.isEmpty()) {
        // Nothing was posted, so the row, the log and the ticks are all unchanged.
        QCOMPARE(storedRow(), rowBefore);
        QCOMPARE(logCount(), logsBefore);
        QCOMPARE(m_host->tickedClasses(), ticked);
        return;
    }
    // The single log entry names every listed class.
    QCOMPARE(logCount(), logsBefore + 1);
    QCOMPARE(lastLog(), log);
    for (int classId : listed)
        QCOMPARE(m_host->statusOf(classId), tab == Tab::Stop ? Stopped : InForce);
}

// ---- a stop that fails ---------------------------------------------------------------------

void TestClassStops::failedStops_data() {
    // Each row either has the server change class 2 between the refresh and the send, or sets an
    // operator name the log refuses.
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<bool>("changedMeanwhile"); // another counter changes class 2 first
    QTest::addColumn<QString>("stored");        // class 2 as the server holds it afterwards
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<bool>("linesKept");

    // Another counter charged class 2 to 40 days ahead between the refresh and the send: the
    // server refuses the stop, which therefore is not logged.
    QTest::addRow("the server refuses the stop")
        << Tab::Stop << "admin" << true << "40\t0" << QStringList{"CDSUserstatus"} << true;
    // The same for a reopening: no log entry, and the refused change is dropped so that the
    // row shows what the server holds.
    QTest::addRow("the server refuses the reopening")
        << Tab::Reopen << "admin" << true << "40\t10" << QStringList{"CDSUserstatus"} << true;
    // The log procedure refuses an operator name wider than its column: the stop stays.
    QTest::addRow("the log entry is refused")
        << Tab::Stop << "操作员名字太长了" << false << "-1\t10"
        << QStringList{"操作日志录入出错！存储过程运行失败。"} << false;
}

void TestClassStops::failedStops() {
    QFETCH(Tab, tab);
    QFETCH(QString, operatorName);
    QFETCH(bool, changedMeanwhile);
    QFETCH(QString, stored);
    QFETCH(QStringList, prompts);
    QFETCH(bool, linesKept);
    // Operator level and id differ from init's so that only the name decides whether logging
    // fails.
    m_client->context().currentOperator.set(operatorName, QStringLiteral("操作员"),
                                            QStringLiteral("2"));
    // Class 2 in force for 10 more days, or stopped yesterday with 10 days kept.
    showSubscriber({tab == Tab::Stop ? ClassState{2, 10, 0} : ClassState{2, -1, 10}});
    m_host->tick({2});
    press(buildButton(tab));
    const QList<QStringList> builtLines = lines(tab);
    const qint64 logsBefore = logCount();
    ClientDataSet &status = *m_client->data().CDSUserstatus;
    bool changed = false;
    const QMetaObject::Connection otherCounter =
        connect(&status, &ClientDataSet::stateChanged, this, [&](DataSetState state) {
            if (!changedMeanwhile || changed || state != DataSetState::Edit)
                return;
            changed = m_client->runOnServer(
                QStringLiteral("update userstatus set endday2 = %1 where cardno = %2")
                    .arg(SqlLiteral::date(m_today.addDays(40)))
                    .arg(Subscriber));
        });
    if (changedMeanwhile)
        m_client->messages().queueReconcile(ReconcileAction::Skip);

    press(postButton(tab));
    // The lambda captures locals by reference, so it must be disconnected before this function
    // returns.
    disconnect(otherCounter);

    QCOMPARE(changed, changedMeanwhile);
    const QStringList storedParts = stored.split(u'\t');
    // E.g. "40\t0" becomes the date today + 40, a tab, and 0.
    QCOMPARE(storedClass(2), storedDay(storedParts[0].toInt()) + u'\t' + storedParts[1]);
    QCOMPARE(m_client->messages().texts(), prompts);
    QCOMPARE(m_client->messages().unanswered(), QStringList());
    QCOMPARE(logCount(), logsBefore);
    // Whether refused or posted, no pending change is left in the data set.
    QCOMPARE(status.changeCount(), 0);
    // Refused changes keep the built lines and the tick. When only the log failed, the stop was
    // posted, so the lines and ticks are cleared.
    QCOMPARE(lines(tab), linesKept ? builtLines : QList<QStringList>{EmptyLine});
    QCOMPARE(m_host->tickedClasses(), linesKept ? ints({2}) : QList<int>());
    // Clears the checked prompts so cleanup's check for leftover messages passes.
    m_client->messages().clear();
}

// ---- the date editor -----------------------------------------------------------------------

void TestClassStops::dateEditorPlace_data() {
    // Each row first selects the first line's stop date, then the given cell, then optionally
    // sends a focus-out.
    QTest::addColumn<int>("row"); // the cell selected after the first line's stop date
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("focusOut");  // a reason the editor then loses the focus for, or -1
    QTest::addColumn<int>("shownOver"); // the line the editor lies over; 0: hidden

    // Selecting another stop date moves the editor over that line, while any other cell hides it.
    QTest::addRow("stop date of the first line") << 1 << 2 << -1 << 1;
    QTest::addRow("stop date of the second line") << 2 << 2 << -1 << 2;
    QTest::addRow("class number") << 1 << 0 << -1 << 0;
    QTest::addRow("end date") << 2 << 1 << -1 << 0;
    QTest::addRow("kept days") << 1 << 3 << -1 << 0;
    QTest::addRow("title row: never selected") << 0 << 2 << -1 << 1;
    // Tabbing away hides the editor, while focus lost to its own calendar popup keeps it shown.
    QTest::addRow("leaving the editor") << 1 << 2 << int(Qt::TabFocusReason) << 0;
    QTest::addRow("opening its calendar") << 1 << 2 << int(Qt::PopupFocusReason) << 1;
}

void TestClassStops::dateEditorPlace() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, focusOut);
    QFETCH(int, shownOver);
    // Classes 2 and 5 in force give two stop lines, with 10 and 20 kept days.
    showSubscriber({{2, 10, 0}, {5, 20, 0}});
    m_host->tick({2, 5});
    press(buildButton(Tab::Stop));
    // Fires the editor's change handler with no cell selected; both lines must stay as built.
    m_host->stopTab->DateTimePicker1Change(); // no cell selected yet: nothing changes
    QCOMPARE(listedClasses(Tab::Stop), ints({2, 5}));
    clickCell(Tab::Stop, 1, 2);

    clickCell(Tab::Stop, row, column);
    QDateEdit *editor = m_host->stopTab->DateTimePicker1;
    if (focusOut >= 0) {
        QFocusEvent leave(QEvent::FocusOut, Qt::FocusReason(focusOut));
        QCoreApplication::sendEvent(editor, &leave);
    }

    QCOMPARE(editor->isVisible(), shownOver > 0);
    if (shownOver == 0)
        return;
    QTableWidget *table = grid(Tab::Stop);
    const QRect cell = table->visualRect(table->model()->index(shownOver, 2));
    const QPoint topLeft = table->viewport()->mapTo(m_host->stopTab, cell.topLeft());
    // The editor lies over the cell, mapped into the stop tab's coordinates, shifted 2 pixels
    // right and down, at the cell's size.
    QCOMPARE(editor->geometry(), QRect(topLeft + QPoint(2, 2), cell.size()));
    // It shows the line's default stop date, yesterday, and leaving it there does not change the
    // kept days checked next.
    QCOMPARE(editor->date(), toQDate(m_today.addDays(-1)));
    QCOMPARE(lines(Tab::Stop)[shownOver - 1][3], QString::number(shownOver == 1 ? 10 : 20));
}

// ---- the clear buttons ---------------------------------------------------------------------

void TestClassStops::clearButtons_data() {
    QTest::addColumn<Tab>("tab");
    QTest::addRow("节目关停") << Tab::Stop;
    QTest::addRow("节目开通") << Tab::Reopen;
}

void TestClassStops::clearButtons() {
    QFETCH(Tab, tab);
    // Class 2 is in force and class 4 stopped, so each tab lists exactly one of them.
    showSubscriber({{2, 10, 0}, {4, -3, 8}});
    m_host->tick({2, 4});
    press(buildButton(tab));
    QCOMPARE(listedClasses(tab), ints({tab == Tab::Stop ? 2 : 4}));
    if (tab == Tab::Stop)
        clickCell(tab, 1, 2);
    const QString rowBefore = storedRow();

    press(clearButton(tab));

    QCOMPARE(lines(tab), QList<QStringList>{EmptyLine});
    // Clearing empties the lines but keeps the title row.
    QCOMPARE(grid(tab)->item(0, 0)->text(), QStringLiteral("类编号"));
    QCOMPARE(m_host->tickedClasses(), QList<int>());
    QCOMPARE(m_host->tree->Label2->text(), QStringLiteral("0"));
    QVERIFY(!m_host->stopTab->DateTimePicker1->isVisible());
    // Clearing writes nothing to the server.
    QCOMPARE(storedRow(), rowBefore);
}

// ---- pictures ------------------------------------------------------------------------------

void TestClassStops::screenshots() {
    QTemporaryDir dir;
    // Renders both pages into a temporary folder; each picture must load and have the fixed size.
    QVERIFY(renderClassStopScreenshots(m_client->context(), dir.path()));
    for (const char *name : {"TFrame19-TabSheet2.png", "TFrame19-TabSheet3.png"}) {
        const QImage image(dir.filePath(QString::fromLatin1(name)));
        QVERIFY2(!image.isNull(), name);
        QCOMPARE(image.size(), QSize(900, 520));
    }
}

QTEST_MAIN(TestClassStops)
#include "tst_classstops.moc"
