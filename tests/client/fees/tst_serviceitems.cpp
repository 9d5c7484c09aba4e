// The custom service items as the main window opens them, against a real demo server (items
// 1 to 7, item 7 "迁移费" not offered and never charged): the number of a new item, the
// delete guard, the offered flag's check box, and the items each command reads.
#include "AccountFixture.h"
#include "FeeCommands.h"
#include "ScreenDriving.h"
#include "TFrame24.h"
#include "TvkApplication.h"

#include <QLineEdit>
#include <QToolButton>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// The item number column, used to locate an item's row and to read the number a new item is given.
const QString NumberField = QStringLiteral("serid");
// The offered flag column; the tests check it as a boolean in the data set, as a check state in
// the grid, and as text read back from the server through offeredSql.
const QString OfferedField = QStringLiteral("valid");

// Its one-column result is what rows() compares with the expected flag text; in toggleOffered an
// expected empty text means this query finds no row.
QString offeredSql(qint64 number) {
    return QStringLiteral("select valid from service where serid = %1").arg(number);
}

} // namespace

// Each test runs on a fixture started fresh in init and dropped in cleanup, so rows deleted or
// inserted behind the screen for one data row do not reach the next.
class TestServiceItems : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newItemNumber_data();
    void newItemNumber();
    void deleteGuard_data();
    void deleteGuard();
    void toggleOffered_data();
    void toggleOffered();
    void offeredColumnIsNeverEditedAsText();
    void commandsReadTheirItems_data();
    void commandsReadTheirItems();

private:
    // Opens the screen through the same command the main window uses and keeps it in m_screen;
    // callers wrap it in QVERIFY, so a null result fails the test.
    TFrame24 *open();
    // The tests read the screen's state through this data set rather than through the grid's
    // cells.
    ClientDataSet &items() const { return *m_fixture->data().CDSservice; }
    // Puts the cursor on the item; its row number, -1 when the list lacks it.
    int standOn(qint64 number);
    // Swaps the list's query after the screen has opened it, so the screen's handlers then work on
    // rows in a chosen order.
    void requery(const QString &sql);
    QStringList shownNumbers() const;

    std::unique_ptr<AccountFixture> m_fixture;
    // Only reset to null in cleanup; the screen comes from openScreen.
    TFrame24 *m_screen = nullptr;
};

void TestServiceItems::init() {
    m_fixture = std::make_unique<AccountFixture>();
    // The fixture's error text goes into the failure, so a server that cannot be reached shows
    // why.
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

void TestServiceItems::cleanup() {
    // Cleared with the fixture, so a later test cannot reach a screen opened on an earlier
    // fixture.
    m_screen = nullptr;
    m_fixture.reset();
}

TFrame24 *TestServiceItems::open() {
    m_screen = openScreen<TFrame24>(*m_fixture, serviceItemsCommand());
    return m_screen;
}

int TestServiceItems::standOn(qint64 number) {
    // locate moves the data-set cursor as well; recNo then gives the row that typeIntoCell and
    // clickCell address.
    return items().locate(NumberField, Value::integer(number)) ? items().recNo() : -1;
}

void TestServiceItems::requery(const QString &sql) {
    // Closed, given the new query and reopened, so the rows reload from the server in that query's
    // order.
    items().close();
    items().setCommandText(sql);
    items().open();
}

QStringList TestServiceItems::shownNumbers() const {
    QStringList numbers;
    // The column index is looked up once, outside the loop over rows.
    const int field = items().fieldIndex(NumberField);
    for (int row = 0; row < items().recordCount(); ++row)
        numbers << items().valueAt(row, field).toDisplayString();
    return numbers;
}

// The new number lies above every number held, whatever order the rows came in.
void TestServiceItems::newItemNumber_data() {
    // SQL run on the server before the screen opens, so the screen loads the changed rows.
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<QString>("listed"); // the list's own query; empty: the command's
    QTest::addColumn<qint64>("number");

    // Leaves numbers 1, 2 and 5; with three rows, a count-plus-one rule would give 4, where the
    // expected number is 6.
    const QString onlyOneTwoFive = QStringLiteral("delete from service where serid not in (1,2,5)");
    // With no rows the first new item gets number 1.
    QTest::addRow("empty list") << "delete from service" << QString() << qint64(1);
    QTest::addRow("items 1 to 7") << QString() << QString() << qint64(8);
    QTest::addRow("items 1, 2 and 5") << onlyOneTwoFive << QString() << qint64(6);
    // With rows 5, 2, 1 a number taken from the last row would be 2; with 2, 5, 1 one taken from
    // the first row would be 3; only the largest number gives 6 in both.
    QTest::addRow("items 5, 2 and 1, in that order")
        << onlyOneTwoFive << "select * from service order by serid desc" << qint64(6);
    QTest::addRow("items 2, 5 and 1, in that order")
        << onlyOneTwoFive << "select * from service order by items" << qint64(6);
}

void TestServiceItems::newItemNumber() {
    QFETCH(QString, behindTheScreen);
    QFETCH(QString, listed);
    QFETCH(qint64, number);
    if (!behindTheScreen.isEmpty())
        m_fixture->execute(behindTheScreen);
    QVERIFY(open());
    if (!listed.isEmpty())
        requery(listed);

    // ToolButton2 starts a new item: the data set is in Insert with the number filled in and the
    // flag already true before anything is typed.
    AccountFixture::click(m_screen->ToolButton2);

    QCOMPARE(items().state(), DataSetState::Insert);
    QCOMPARE(items().value(NumberField), Value::integer(number));
    QCOMPARE(items().value(OfferedField), Value::boolean(true));
    // The typing goes to whatever row the cursor stands on after the insert.
    const int row = items().recNo();
    typeIntoCell(m_screen->DBGrid1, row, QStringLiteral("items"), QStringLiteral("上门调试费"));
    typeIntoCell(m_screen->DBGrid1, row, QStringLiteral("rate"), QStringLiteral("15"));
    // ToolButton1 saves: no message, no pending change, and exactly one server row with the typed
    // name and rate under the new number.
    AccountFixture::click(m_screen->ToolButton1);
    QCOMPARE(m_fixture->messages.texts(), QStringList());
    QCOMPARE(items().changeCount(), 0);
    QCOMPARE(m_fixture->count(QStringLiteral("service"),
                              QStringLiteral("serid = %1 and valid = 1 and rate = 15 and "
                                             "items = '上门调试费'")
                                  .arg(number)),
             1);
}

// Receipts name their item by number; a cancelled receipt still names it.
void TestServiceItems::deleteGuard_data() {
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<qint64>("number"); // the item to delete; 0: the list is empty
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<qint64>("remaining"); // rows of the item on the server afterwards

    // The expected text is taken from the screen class, so the test follows its wording.
    const QString inUse = TFrame24::inUseText();
    // Item 1 is charged in the demo data, so the guard refuses with a message before any question
    // and nothing is deleted.
    QTest::addRow("charged item") << QString() << qint64(1) << true << inUse << false << qint64(1);
    // The inserted receipt names item 7 through chargetype 7; the in-use message is expected
    // although its logout column is 1.
    QTest::addRow("charged once, cancelled since")
        << "insert into receiptreg(receiptid, cardno, chargetype, money, operator, logout) "
           "values ('20200101999999', 10001, 7, 60, 'admin', 1)"
        << qint64(7) << true << inUse << false << qint64(1);
    // An uncharged item is asked about; No keeps it on the server and in the list.
    QTest::addRow("never charged, No")
        << QString() << qint64(7) << false << QString() << true << qint64(1);
    // Yes removes its single row: remaining goes from 1 to 0.
    QTest::addRow("never charged, Yes")
        << QString() << qint64(7) << true << QString() << true << qint64(0);
    // With nothing listed the button asks and shows nothing; number 0 matches no server row, so
    // remaining is 0.
    QTest::addRow("empty list") << "delete from service" << qint64(0) << true << QString() << false
                                << qint64(0);
}

void TestServiceItems::deleteGuard() {
    QFETCH(QString, behindTheScreen);
    QFETCH(qint64, number);
    QFETCH(bool, yes);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    QFETCH(qint64, remaining);
    if (!behindTheScreen.isEmpty())
        m_fixture->execute(behindTheScreen);
    QVERIFY(open());
    // Number 0 skips positioning, as an empty list has no row to stand on.
    if (number != 0)
        QVERIFY(standOn(number) >= 0);
    // Counted before the click, to check the list's row count against the answer given.
    const int itemsBefore = items().recordCount();
    // Queued before the click, since the question is put during the click's handling.
    m_fixture->messages.queueYesNo(yes);

    AccountFixture::click(m_screen->ToolButton4);

    ScriptedMessageService &scripted = m_fixture->messages;
    QCOMPARE(scripted.texts(Kind::Message),
             message.isEmpty() ? QStringList() : QStringList{message});
    if (asked) {
        QCOMPARE(scripted.texts(Kind::Question), QStringList{TFrame24::deleteQuestion()});
        QCOMPARE(scripted.prompts().back().caption, QStringLiteral("确认"));
    } else {
        QCOMPARE(scripted.texts(Kind::Question), QStringList());
    }
    // No error is expected in any data row, the refused ones included.
    QCOMPARE(scripted.texts(Kind::Error), QStringList());
    QCOMPARE(m_fixture->count(QStringLiteral("service"), QStringLiteral("serid = %1").arg(number)),
             remaining);
    // The list loses a row only when the question was asked and answered Yes.
    const bool deleted = asked && yes;
    QCOMPARE(items().recordCount(), deleted ? itemsBefore - 1 : itemsBefore);
    // Nothing may stay pending, whether or not a row was removed.
    QCOMPARE(items().changeCount(), 0);
}

// A click turns the flag over, except on a new item, where it only chooses the cell; Space
// always does. The change is sent at once.
void TestServiceItems::toggleOffered_data() {
    QTest::addColumn<qint64>("number"); // 0: a new item (number 8)
    QTest::addColumn<bool>("space");
    QTest::addColumn<QString>("behindTheScreen");
    QTest::addColumn<bool>("offered");   // the flag the list shows afterwards
    QTest::addColumn<QString>("stored"); // the server's flag afterwards; empty: no row
    QTest::addColumn<QString>("message");

    // Item 7 starts not offered, item 1 offered.
    QTest::addRow("click, off to on")
        << qint64(7) << false << QString() << true << "1" << QString();
    QTest::addRow("Space, on to off")
        << qint64(1) << true << QString() << false << "0" << QString();
    // On a new item a click only chooses the cell: the flag keeps the new item's true and, as
    // nothing is saved, the server has no row 8.
    QTest::addRow("click on a new item")
        << qint64(0) << false << QString() << true << QString() << QString();
    // Space on a new item turns the flag off and saves the item, so row 8 exists with flag 0.
    QTest::addRow("Space on a new item")
        << qint64(0) << true << QString() << false << "0" << QString();
    // The row is deleted on the server after the screen loaded it: the send fails with
    // submitFailedText, the list still shows the flag turned on, and the server has no row.
    QTest::addRow("click, item removed meanwhile")
        << qint64(7) << false << "delete from service where serid = 7" << true << QString()
        << TFrame24::submitFailedText();
}

void TestServiceItems::toggleOffered() {
    QFETCH(qint64, number);
    QFETCH(bool, space);
    QFETCH(QString, behindTheScreen);
    QFETCH(bool, offered);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QVERIFY(open());
    DBGrid *grid = m_screen->DBGrid1;
    int row = -1;
    if (number == 0) {
        AccountFixture::click(m_screen->ToolButton2);
        number = items().value(NumberField).asInteger();
        QCOMPARE(number, qint64(8));
        row = items().recNo();
        typeIntoCell(grid, row, QStringLiteral("items"), QStringLiteral("上门调试费"));
    } else {
        row = standOn(number);
        QVERIFY(row >= 0);
    }
    if (!behindTheScreen.isEmpty())
        m_fixture->execute(behindTheScreen);
    // Skip answers the reconcile prompt for the data row whose send fails.
    m_fixture->messages.queueReconcile(ReconcileAction::Skip);

    if (space) {
        // Space acts on the current cell, so the cursor is first put on the flag column of the
        // item's row.
        grid->setCurrentIndex(
            grid->dataModel()->index(row, grid->dataModel()->columnOfField(OfferedField)));
        QTest::keyClick(grid, Qt::Key_Space);
    } else {
        clickCell(grid, row, OfferedField);
    }

    QCOMPARE(m_fixture->messages.texts(Kind::Message),
             message.isEmpty() ? QStringList() : QStringList{message});
    // The cursor stays on the same row through the toggle and its send.
    QCOMPARE(items().recNo(), row);
    QCOMPARE(items().value(OfferedField), Value::boolean(offered));
    const QModelIndex cell =
        grid->dataModel()->index(row, grid->dataModel()->columnOfField(OfferedField));
    // The grid shows the flag as a check state, which must agree with the data set.
    QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(offered ? Qt::Checked : Qt::Unchecked));
    QCOMPARE(m_fixture->rows(offeredSql(number)), stored);
}

// The flag is a check box: in its column the grid starts no text editor; elsewhere it does.
void TestServiceItems::offeredColumnIsNeverEditedAsText() {
    QVERIFY(open());
    DBGrid *grid = m_screen->DBGrid1;
    // The triggers the grid has on its starting cell, kept to show they come back.
    const QAbstractItemView::EditTriggers usual = grid->editTriggers();
    QVERIFY(usual != QAbstractItemView::NoEditTriggers);
    const DataSetTableModel *model = grid->dataModel();

    grid->setCurrentIndex(model->index(0, model->columnOfField(OfferedField)));
    // Standing on the flag column turns every edit trigger off.
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A typed letter would open a line editor under the usual triggers; here none appears.
    QTest::keyClick(grid, Qt::Key_A);
    QVERIFY(!grid->findChild<QLineEdit *>());

    // Another column, here "note", brings the original triggers back.
    grid->setCurrentIndex(model->index(0, model->columnOfField(QStringLiteral("note"))));
    QCOMPARE(grid->editTriggers(), usual);
}

// The item list reads every item, the charging screen the offered ones; only the charging
// command drops a pending edit of the current subscriber.
void TestServiceItems::commandsReadTheirItems_data() {
    QTest::addColumn<bool>("charging");
    QTest::addColumn<qint64>("switchedOff"); // turned off on the item list first; 0: none
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<DataSetState>("subscriberState");

    // The item list shows all seven, including the not-offered item 7, and leaves the subscriber's
    // pending insert in place.
    QTest::addRow("item list") << false << qint64(0)
                               << QStringList{"1", "2", "3", "4", "5", "6", "7"}
                               << DataSetState::Insert;
    // Charging shows only offered items, so 7 is left out, and the subscriber data set ends in
    // Browse.
    QTest::addRow("charging") << true << qint64(0) << QStringList{"1", "2", "3", "4", "5", "6"}
                              << DataSetState::Browse;
    // Item 2 switched off on the item list drops out of the charging list, so the switch reached
    // the server before the charging screen read its items.
    QTest::addRow("charging, 补卡费 switched off")
        << true << qint64(2) << QStringList{"1", "3", "4", "5", "6"} << DataSetState::Browse;
}

void TestServiceItems::commandsReadTheirItems() {
    QFETCH(bool, charging);
    QFETCH(qint64, switchedOff);
    QFETCH(QStringList, listed);
    QFETCH(DataSetState, subscriberState);
    // Counted first, to show that neither switching item 2 off nor opening a screen writes a
    // receipt for it.
    const qint64 receiptsOfItem =
        m_fixture->count(QStringLiteral("receiptreg"), QStringLiteral("chargetype = 2"));
    if (switchedOff != 0) {
        QVERIFY(open());
        const int row = standOn(switchedOff);
        QVERIFY(row >= 0);
        // One click on an existing item turns its flag off and sends it, as toggleOffered checks.
        clickCell(m_screen->DBGrid1, row, OfferedField);
    }
    // A pending append on the subscriber data set; only the charging command is expected to drop
    // it.
    m_fixture->data().CDSUserinfo->append();

    QWidget *screen =
        openScreen<QWidget>(*m_fixture, charging ? serviceChargeCommand() : serviceItemsCommand());

    QVERIFY(screen);
    // Both commands are checked through CDSservice's rows, so the charging screen must fill the
    // same data set the item list uses.
    QCOMPARE(shownNumbers(), listed);
    QCOMPARE(m_fixture->data().CDSUserinfo->state(), subscriberState);
    QCOMPARE(m_fixture->count(QStringLiteral("receiptreg"), QStringLiteral("chargetype = 2")),
             receiptsOfItem);
    QCOMPARE(m_fixture->messages.texts(), QStringList());
}

int main(int argc, char **argv) {
    // The application is built before the test object and from the same arguments qExec receives.
    TvkApplication app(argc, argv);
    TestServiceItems test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serviceitems.moc"
