/*
 * Drives the operator-and-rights screen (TFrame22) against a fresh test server for each test. Each
 * test opens the screen on an operator that CDSOperator has been moved to, then clicks grid cells,
 * tree check boxes and buttons as a user would. Results are checked three ways: the tick each tree
 * node's state image shows, the operator and power rows read straight back from the server, and
 * the texts the scripted message service recorded. The anonymous-namespace helpers build and
 * compare sorted "key=tick" lists. The rights keys are listed in the order the tree must hold
 * them: four groups, each headed by its group key. openScreen must run before any widget lookup,
 * because widget() searches m_screen.
 */
#include "AppSettings.h"
#include "CurrentOperator.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DataSetTableModel.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "ServerConnection.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame22.h"
#include "TestServer.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

using namespace tvk;
using namespace tvk::client;
using Tick = RightsTree::Tick;
using Kind = ScriptedMessageService::Kind;

namespace {

// Operator names as held in the operatorname column; they are used to locate, select and look up
// operators.
const QString Admin = QStringLiteral("admin");
const QString ZhangMin = QStringLiteral("张敏");
const QString LiQiang = QStringLiteral("李强");
// The texts the screen must report after a grant; tests compare them against m_messages.texts().
const QString Granted = QStringLiteral("权限修改成功");
const QString GrantFailed = QStringLiteral("权限修改失败");

// In each group the first key is the group node and the rest are its children, in tree order;
// treeShowsTheRightsTable checks the tree against exactly these lists.
const QStringList UserServiceGroup = {"UserService",    "NewUser",       "ModifyUserinfo",
                                      "AccountClosing", "CedingAccount", "ReceptSvr",
                                      "SelfDefine",     "ReIssue",       "UserQuery"};
const QStringList SysmanageGroup = {"Sysmanage",  "TypeSet",  "SelfDefineSet",
                                    "OperManage", "LogQuery", "DBbackup",
                                    "HistoryMag", "STBCheck", "ReceiptDes"};
const QStringList CategoryGroup = {"Category", "CategorySet", "ProgramSet"};
const QStringList StatmentGroup = {"Statment", "UserStat", "ChargeStat", "ChargeAcc",
                                   "ReceiptStatu"};
// The position of a key in AllKeys is its nodeItem index: each group key is followed by its
// children, group after group.
const QStringList AllKeys = UserServiceGroup + SysmanageGroup + CategoryGroup + StatmentGroup;
// The demo counter operators: the subscriber services and the set-top box history.
const QStringList CounterRights = UserServiceGroup + QStringList{"STBCheck"};

// Takes the list by value, so the caller's list is left unsorted; comparisons use it so the order
// in which nodes are visited does not matter.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// "Key=tick" for each key.
QStringList withTick(const QStringList &keys, Tick tick) {
    // Each entry pairs the key with the integer value of the tick, the same form shownTicks
    // produces, so expected and shown lists compare directly.
    QStringList entries;
    for (const QString &key : keys)
        entries << QStringLiteral("%1=%2").arg(key).arg(int(tick));
    return entries;
}

QStringList ticked(const QStringList &keys) {
    return withTick(keys, Tick::Ticked);
}

// removeAll drops every copy of each removed key, and keys that are absent are ignored.
QStringList without(QStringList keys, const QStringList &removed) {
    for (const QString &key : removed)
        keys.removeAll(key);
    return keys;
}

// The tick a tree item shows, read from its state image; 0 when it shows none of them.
int shownTick(const QTreeWidgetItem *item) {
    // The icon is rendered at 16x16 and converted to premultiplied ARGB, so both images are in one
    // format before they are compared with TFrame22::stateImage.
    const QImage shown =
        item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (Tick tick : {Tick::NotTicked, Tick::Ticked, Tick::PartlyTicked})
        if (shown == TFrame22::stateImage(tick))
            return int(tick);
    return 0;
}

// Walks only two levels, in tree order: each group item followed by its direct children. Deeper
// items would be missed, which is why treeShowsTheRightsTable asserts that children have no
// children.
QList<QTreeWidgetItem *> allItems(const QTreeWidget &tree) {
    QList<QTreeWidgetItem *> items;
    for (int group = 0; group < tree.topLevelItemCount(); ++group) {
        QTreeWidgetItem *groupItem = tree.topLevelItem(group);
        items << groupItem;
        for (int child = 0; child < groupItem->childCount(); ++child)
            items << groupItem->child(child);
    }
    return items;
}

// Matches on the column-0 text, which is the rights key. The first match wins; nullptr when no
// item matches, which callers turn into a failed QVERIFY2.
QTreeWidgetItem *itemOf(const QTreeWidget &tree, const QString &key) {
    for (QTreeWidgetItem *item : allItems(tree))
        if (item->text(0) == key)
            return item;
    return nullptr;
}

// What the tree shows: "key=tick" for every node that is not unticked, sorted.
QStringList shownTicks(const QTreeWidget &tree) {
    // Only unticked nodes are left out, so a fully cleared tree gives an empty list, while a node
    // whose image matches no state still appears as "key=0".
    QStringList ticks;
    for (const QTreeWidgetItem *item : allItems(tree)) {
        const int tick = shownTick(item);
        if (tick != int(Tick::NotTicked))
            ticks << QStringLiteral("%1=%2").arg(item->text(0)).arg(tick);
    }
    return sorted(ticks);
}

} // namespace

// QtTest runs initTestCase once, then init and cleanup around every test function and around every
// data row of a data-driven test.
class TestOperatorsAndRights : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void screenLayout();
    void treeShowsTheRightsTable();
    void selectingAnotherOperatorShowsItsRights_data();
    void selectingAnotherOperatorShowsItsRights();
    void clickingBoxesThenGranting_data();
    void clickingBoxesThenGranting();
    void grantingForAnOperatorWithoutRightsRowDoesNothing();
    void grantRefusedByTheServerKeepsTheChange();
    void newOperatorShowsAnUntickedTreeUntilSentAndSelected();
    void operatorCommands_data();
    void operatorCommands();

private:
    // The screen as the main window opens it: CDSOperator stands on the operator.
    void openScreen(const QString &operatorName);
    template <typename T> T *widget(const char *name) const;
    void press(const char *buttonName);
    void selectOperator(const QString &name);
    void clickBox(const QString &key);
    void clickBesideBox(const QString &key);
    void typeIntoGrid(const QString &field, const QString &text);
    int gridRowOf(const QString &operatorName) const;
    QStringList gridOperators() const;
    QStringList storedOperators();
    // The keys whose power column holds 1 for the operator; "(no row)" without a power row.
    QStringList storedRights(const QString &operatorName);
    int operatorId(const QString &operatorName); // -1 when there is no such operator
    // A statement run by another session, behind the screen's back.
    void runOnServer(const QString &sql);

    // m_dir and m_settings live for the whole run. The server, data module, context and screen are
    // rebuilt per test and reset in cleanup.
    QTemporaryDir m_dir;
    ScriptedMessageService m_messages;
    std::unique_ptr<AppSettings> m_settings;
    CurrentOperator m_currentOperator;
    LoginState m_login;
    std::unique_ptr<test::TestServer> m_server;
    std::unique_ptr<TDataModule12> m_data;
    std::unique_ptr<ScreenContext> m_context;
    std::unique_ptr<TFrame22> m_screen;
};

// Settings and the scripted message service are set up once. The service is installed through
// MessageService::install, and the tests then read the prompts the screen raised from m_messages.
void TestOperatorsAndRights::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<AppSettings>(m_dir.filePath(QStringLiteral("tvk.ini")));
    MessageService::install(&m_messages);
}

// Every test gets its own server: the tests change operators and rights.
void TestOperatorsAndRights::init() {
    // Clearing first keeps texts and queued answers from an earlier test out of this one.
    m_messages.clear();
    m_server = std::make_unique<test::TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    TDataModule12::Options options;
    // The port is captured by value, and the hook runs before the data module connects, pointing
    // its connection at this test's local server.
    options.beforeConnect = [port = m_server->port()](ServerConnection &connection) {
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
    };
    options.localAddress = [] { return QStringLiteral("127.0.0.1"); };
    m_data = std::make_unique<TDataModule12>(m_messages, options);
    // Built from this test's data module, so it has to be recreated whenever the data module is.
    m_context.reset(
        new ScreenContext{*m_data, m_messages, *m_settings, m_currentOperator, m_login, nullptr});
}

void TestOperatorsAndRights::cleanup() {
    // Torn down in reverse order of construction: the screen before the context it was built from,
    // the context before the data module, and the data module before the server it talks to.
    m_screen.reset();
    m_context.reset();
    m_data.reset();
    m_server.reset();
}

void TestOperatorsAndRights::openScreen(const QString &operatorName) {
    // Moves the dataset to the operator before the screen is built, because the screen takes its
    // starting row from CDSOperator. An unknown name fails the test here.
    QVERIFY(m_data->CDSOperator->locate(QStringLiteral("operatorname"), Value::text(operatorName)));
    m_screen = std::make_unique<TFrame22>(*m_context);
    m_screen->resize(900, 560);
    m_screen->show();
    // Waiting for exposure gives the widgets real geometry, so visualRect and checkBoxRect give
    // usable click positions.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

// qFatal stops the whole run instead of failing one test, because every caller would dereference a
// null result.
template <typename T> T *TestOperatorsAndRights::widget(const char *name) const {
    T *found = m_screen->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// A button pressed, and what it set off handled (the tree follows the grid's row once the
// event is done).
void TestOperatorsAndRights::press(const char *buttonName) {
    QTest::mouseClick(widget<QAbstractButton>(buttonName), Qt::LeftButton);
    // Handles the work the click queued, so the tree has followed the grid's row before the caller
    // checks anything.
    QCoreApplication::processEvents();
}

void TestOperatorsAndRights::selectOperator(const QString &name) {
    auto *grid = widget<DBGrid>("DBGrid1");
    const int row = gridRowOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    // Clicks the centre of the row's first cell. After the events are handled, the dataset's
    // current row must be the named operator.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    QCOMPARE(m_data->CDSOperator->value(QStringLiteral("operatorname")).asText(), name);
}

void TestOperatorsAndRights::clickBox(const QString &key) {
    auto *tree = widget<QTreeWidget>("TreeView1");
    // Expanding first gives child nodes a laid-out rectangle, so their box can be found and
    // clicked.
    tree->expandAll();
    QTreeWidgetItem *item = itemOf(*tree, key);
    QVERIFY2(item, qPrintable(key));
    const QRect box = m_screen->checkBoxRect(item);
    QVERIFY(!box.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

// A click on the node's text, right of its box.
void TestOperatorsAndRights::clickBesideBox(const QString &key) {
    auto *tree = widget<QTreeWidget>("TreeView1");
    tree->expandAll();
    QTreeWidgetItem *item = itemOf(*tree, key);
    QVERIFY2(item, qPrintable(key));
    const QRect box = m_screen->checkBoxRect(item);
    const QRect text = tree->visualItemRect(item);
    // The item's row must reach more than 10 pixels past the box. The click lands exactly 10
    // pixels right of the box at its vertical centre, which is on the text and outside the box.
    QVERIFY(text.right() > box.right() + 10);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(box.right() + 10, box.center().y()));
}

// What the grid's cell editor hands the grid when the operator types into the current row.
void TestOperatorsAndRights::typeIntoGrid(const QString &field, const QString &text) {
    // Writes through the model's setData at the current row, the way the cell editor commits; the
    // QVERIFY fails if the model refuses the value.
    DataSetTableModel *model = widget<DBGrid>("DBGrid1")->dataModel();
    const int column = model->columnOfField(field);
    QVERIFY2(column >= 0, qPrintable(field));
    QVERIFY(model->setData(model->index(model->currentRow(), column), text));
}

int TestOperatorsAndRights::gridRowOf(const QString &operatorName) const {
    DataSetTableModel *model = widget<DBGrid>("DBGrid1")->dataModel();
    // Compares display text in the operatorname column; -1 when no row holds the name, which
    // selectOperator reports as a failure.
    const int column = model->columnOfField(QStringLiteral("operatorname"));
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == operatorName)
            return row;
    return -1;
}

// The grid's rows as "name|level|tele".
QStringList TestOperatorsAndRights::gridOperators() const {
    // Every column in model order, so each string follows the grid's column order and can be
    // compared with storedOperators.
    const DataSetTableModel *model = widget<DBGrid>("DBGrid1")->dataModel();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList TestOperatorsAndRights::storedOperators() {
    // Queries the test server directly rather than the data module, so this shows what was really
    // stored; ordering by operatorid puts newly added operators last.
    const protocol::DataPacket packet = m_server->query(QStringLiteral(
        "select operatorname, operatorlevel, tele from operator order by operatorid"));
    QStringList rows;
    for (const protocol::Row &row : packet.rows) {
        QStringList cells;
        for (const Value &value : row)
            cells << (value.isNull() ? QString() : value.toDisplayString());
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList TestOperatorsAndRights::storedRights(const QString &operatorName) {
    // operatorId gives -1 for an unknown name, which matches no power row and yields "(no row)".
    const protocol::DataPacket packet = m_server->query(
        QStringLiteral("select * from power where operid = %1").arg(operatorId(operatorName)));
    if (packet.rows.empty())
        return {QStringLiteral("(no row)")};
    QStringList keys;
    // Only the first row is read, and operid is skipped. A key counts only when its value equals
    // integer 1, so both 0 and NULL mean not granted; an empty result means a row exists with
    // nothing granted.
    for (std::size_t column = 0; column < packet.fields.size(); ++column) {
        const Value &value = packet.rows.front()[column];
        if (packet.fields[column].name != QStringLiteral("operid") && value == Value::integer(1))
            keys << packet.fields[column].name;
    }
    return sorted(keys);
}

int TestOperatorsAndRights::operatorId(const QString &operatorName) {
    // SqlLiteral::text turns the name into an SQL literal for the statement text.
    const Value id =
        m_server->scalar(QStringLiteral("select operatorid from operator where operatorname = %1")
                             .arg(SqlLiteral::text(operatorName)));
    return id.isNull() ? -1 : int(id.asInteger());
}

void TestOperatorsAndRights::runOnServer(const QString &sql) {
    // Any reply other than a BatchReply fails the check, with the SQL shown.
    const protocol::Reply reply = m_server->batch(sql);
    QVERIFY2(std::holds_alternative<protocol::BatchReply>(reply), qPrintable(sql));
}

// ---- the screen ----------------------------------------------------------------------------

void TestOperatorsAndRights::screenLayout() {
    openScreen(Admin);

    // The tool bar, left to right, with the divider after "删除".
    QStringList toolBar;
    // For a separator the cast button is never read; only real actions contribute
    // "objectName:text".
    for (QAction *action : widget<QToolBar>("ToolBar1")->actions()) {
        const auto *button =
            qobject_cast<QToolButton *>(widget<QToolBar>("ToolBar1")->widgetForAction(action));
        toolBar << (action->isSeparator() ? QStringLiteral("|")
                                          : button->objectName() + u':' + button->text());
    }
    QCOMPARE(toolBar, (QStringList{"ToolButton3:修改", "ToolButton4:新增", "ToolButton2:删除", "|",
                                   "ToolButton6:取消", "ToolButton1: 提交 ", "ToolButton8:刷新"}));

    QStringList header;
    for (const char *name : {"cxButton3", "cxButton4", "cxButton1", "cxButton2"})
        header << widget<QPushButton>(name)->text();
    QCOMPARE(header, (QStringList{"确定授权", "展开", "全选", "全清"}));
    QCOMPARE(widget<QLabel>("Label1")->text(), QStringLiteral("权限分配树"));
    QVERIFY(widget<QLabel>("Label1")->font().bold());
    // The panel holding the tree must be exactly 299 pixels wide.
    QCOMPARE(widget<QTreeWidget>("TreeView1")->parentWidget()->width(), 299);

    QStringList columns;
    // Each column is rendered as field:title:width:pickList, with the pick list joined by "/"; a
    // column without a pick list ends in ":".
    for (const GridColumn &column : widget<DBGrid>("DBGrid1")->dataModel()->columns())
        columns << QStringLiteral("%1:%2:%3:%4")
                       .arg(column.fieldName, column.title)
                       .arg(column.width)
                       .arg(column.pickList.join(u'/'));
    QCOMPARE(columns,
             (QStringList{"operatorname:操作员帐号:93:",
                          "operatorlevel:操作员等级:102:管理员/操作员", "tele:联系电话:86:"}));
    // The operatorid editor exists and is bound to its field but stays hidden.
    QVERIFY(widget<DBEdit>("DBEdit1")->isHidden());
    QCOMPARE(widget<DBEdit>("DBEdit1")->dataField(), QStringLiteral("operatorid"));
}

void TestOperatorsAndRights::treeShowsTheRightsTable() {
    openScreen(Admin);
    auto *tree = widget<QTreeWidget>("TreeView1");
    QCOMPARE(tree->indentation(), 19);

    QList<QStringList> groups;
    for (int group = 0; group < tree->topLevelItemCount(); ++group) {
        QTreeWidgetItem *groupItem = tree->topLevelItem(group);
        QStringList keys = {groupItem->text(0)};
        for (int child = 0; child < groupItem->childCount(); ++child) {
            keys << groupItem->child(child)->text(0);
            QCOMPARE(groupItem->child(child)->childCount(), 0);
        }
        groups << keys;
    }
    QCOMPARE(groups,
             (QList<QStringList>{UserServiceGroup, SysmanageGroup, CategoryGroup, StatmentGroup}));
    // Each nodeItem index must give the key at the same position in AllKeys.
    for (int node = 0; node < int(AllKeys.size()); ++node)
        QCOMPARE(m_screen->nodeItem(node)->text(0), AllKeys[node]);

    // Per the header labels checked in screenLayout, cxButton4 expands the groups, cxButton2
    // clears every box and cxButton1 ticks every box, group nodes included.
    press("cxButton4");
    for (int group = 0; group < tree->topLevelItemCount(); ++group)
        QVERIFY(tree->topLevelItem(group)->isExpanded());
    press("cxButton2");
    QCOMPARE(shownTicks(*tree), QStringList{});
    press("cxButton1");
    QCOMPARE(shownTicks(*tree), sorted(ticked(AllKeys)));
}

void TestOperatorsAndRights::selectingAnotherOperatorShowsItsRights_data() {
    // The columns are: the operator the screen opens on, the boxes clicked before any selection,
    // the operators then selected in order, and the ticks expected at the end.
    QTest::addColumn<QString>("openedOn");
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("shown");

    QTest::addRow("the operator the screen opens on")
        << ZhangMin << QStringList{} << QStringList{} << ticked(CounterRights);
    QTest::addRow("an administrator with every right")
        << ZhangMin << QStringList{} << QStringList{Admin} << ticked(AllKeys);
    QTest::addRow("a counter operator")
        << Admin << QStringList{} << QStringList{LiQiang} << ticked(CounterRights);
    // The clicks change only the tree. Moving away and back shows the operator's stored rights
    // again, so the ungranted ticks are gone.
    QTest::addRow("ticks not granted are lost")
        << ZhangMin << QStringList{"Statment", "NewUser"} << QStringList{Admin, ZhangMin}
        << ticked(CounterRights);
}

void TestOperatorsAndRights::selectingAnotherOperatorShowsItsRights() {
    QFETCH(QString, openedOn);
    QFETCH(QStringList, clicked);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, shown);
    openScreen(openedOn);
    for (const QString &key : clicked)
        clickBox(key);
    for (const QString &name : selected)
        selectOperator(name);
    QCOMPARE(shownTicks(*widget<QTreeWidget>("TreeView1")), sorted(shown));
    // No question may be asked, even when the row is left with ungranted ticks.
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));
}

void TestOperatorsAndRights::clickingBoxesThenGranting_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");

    // Ticking one child of an unticked group leaves the group partly ticked, and granting stores 1
    // for the child and for the group key too.
    QTest::addRow("a child ticked: its group partly ticked and stored")
        << LiQiang << QStringList{"LogQuery"} << QStringList{}
        << ticked(CounterRights) + QStringList{"Sysmanage=3", "LogQuery=2"}
        << CounterRights + QStringList{"Sysmanage", "LogQuery"};
    // Unticking a fully ticked group unticks all its children; only the right outside that group
    // stays.
    QTest::addRow("a group unticked: its children unticked and all stored 0")
        << LiQiang << QStringList{"UserService"} << QStringList{} << ticked({"STBCheck"})
        << QStringList{"STBCheck"};
    QTest::addRow("a group ticked: its children ticked and stored")
        << LiQiang << QStringList{"Category"} << QStringList{}
        << ticked(CounterRights + CategoryGroup) << CounterRights + CategoryGroup;
    // The administrator starts with every right. Unticking ChargeAcc leaves Statment partly
    // ticked, and clicking the partly ticked group then unticks it together with all its children.
    QTest::addRow("a partly ticked group unticked with its children")
        << Admin << QStringList{"ChargeAcc", "Statment"} << QStringList{}
        << ticked(without(AllKeys, StatmentGroup)) << without(AllKeys, StatmentGroup);
    QTest::addRow("clicks beside the boxes change nothing")
        << LiQiang << QStringList{} << QStringList{"LogQuery", "UserService"}
        << ticked(CounterRights) << CounterRights;
}

void TestOperatorsAndRights::clickingBoxesThenGranting() {
    QFETCH(QString, operatorName);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, beside);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    openScreen(operatorName);
    for (const QString &key : boxes)
        clickBox(key);
    for (const QString &key : beside)
        clickBesideBox(key);
    QCOMPARE(shownTicks(*widget<QTreeWidget>("TreeView1")), sorted(shown));

    // The grant button must report success exactly once. The server must then hold the shown
    // rights, and CDSpower must keep no pending change.
    press("cxButton3");
    QCOMPARE(m_messages.texts(), QStringList{Granted});
    QCOMPARE(storedRights(operatorName), sorted(stored));
    QCOMPARE(m_data->CDSpower->changeCount(), 0);
}

void TestOperatorsAndRights::grantingForAnOperatorWithoutRightsRowDoesNothing() {
    // Deleting the power row before the screen opens leaves CDSpower with nothing for this
    // operator once it is selected.
    runOnServer(QStringLiteral("delete from power where operid = %1").arg(operatorId(LiQiang)));
    openScreen(Admin);
    selectOperator(LiQiang);
    auto *tree = widget<QTreeWidget>("TreeView1");
    QCOMPARE(shownTicks(*tree), QStringList{});

    press("cxButton1");
    press("cxButton3");
    // With no row to change, granting asks nothing, creates no row and leaves the dataset empty,
    // while the tree keeps its ticks.
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));
    QCOMPARE(storedRights(LiQiang), QStringList{"(no row)"});
    QVERIFY(m_data->CDSpower->isEmpty());
    QCOMPARE(m_data->CDSpower->changeCount(), 0);
    QCOMPARE(shownTicks(*tree), sorted(ticked(AllKeys)));
}

// The power row goes away behind the screen's back, so the server finds nothing to update.
void TestOperatorsAndRights::grantRefusedByTheServerKeepsTheChange() {
    // Opened first so CDSpower has loaded the row; the server deletes it only afterwards.
    openScreen(LiQiang);
    runOnServer(QStringLiteral("delete from power where operid = %1").arg(operatorId(LiQiang)));
    clickBox(QStringLiteral("LogQuery"));
    press("cxButton3");
    QCOMPARE(m_messages.texts(), QStringList{GrantFailed});
    // After the failed grant, the edit stays pending in CDSpower with the new value, rather than
    // being dropped.
    QCOMPARE(m_data->CDSpower->changeCount(), 1);
    QCOMPARE(m_data->CDSpower->value(QStringLiteral("LogQuery")), Value::integer(1));
}

void TestOperatorsAndRights::newOperatorShowsAnUntickedTreeUntilSentAndSelected() {
    openScreen(Admin);
    auto *tree = widget<QTreeWidget>("TreeView1");
    // The new-record button shows an unticked tree for the unsent operator.
    press("ToolButton4");
    QCOMPARE(shownTicks(*tree), QStringList{});
    typeIntoGrid(QStringLiteral("operatorname"), QStringLiteral("王芳"));
    typeIntoGrid(QStringLiteral("operatorlevel"), QStringLiteral("操作员"));

    // Not sent: there are no rights to grant yet.
    press("cxButton1");
    press("cxButton3");
    // Before the operator is sent, select-all plus grant must raise no prompt.
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));

    press("ToolButton1");
    // Submitting creates a power row with no rights granted: an empty list, which differs from
    // "(no row)".
    QCOMPARE(storedRights(QStringLiteral("王芳")), QStringList{});
    // Selecting away and back must show the new operator's rights, still all unticked, rather than
    // the administrator's.
    selectOperator(Admin);
    QCOMPARE(shownTicks(*tree), sorted(ticked(AllKeys)));
    selectOperator(QStringLiteral("王芳"));
    QCOMPARE(shownTicks(*tree), QStringList{});

    clickBox(QStringLiteral("NewUser"));
    press("cxButton3");
    QCOMPARE(m_messages.texts(), QStringList{Granted});
    // Granting a single child stores it together with its group key.
    QCOMPARE(storedRights(QStringLiteral("王芳")), (QStringList{"NewUser", "UserService"}));
}

void TestOperatorsAndRights::operatorCommands_data() {
    // Buttons pressed, "field=text" typed into the grid, or "server: sql" run by another
    // counter.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("questions");

    // The expected operator rows in "name|level|tele" form, plus the question asked when a refresh
    // meets an unsent change.
    const QString admin = QStringLiteral("admin|管理员|");
    const QString zhang = QStringLiteral("张敏|操作员|13807310001");
    const QString li = QStringLiteral("李强|操作员|13807310002");
    const QString unsent = QStringLiteral("当前有1条被修改的记录尚未提交，是否立即提交?");

    // Here the current row is edited without pressing the edit button first, and sending still
    // stores the change.
    QTest::addRow("a level typed into the grid and sent")
        << QStringList{"operatorlevel=管理员", "ToolButton1"} << QList<bool>{}
        << QStringList{admin, zhang, "李强|管理员|13807310002"} << QStringList{};
    QTest::addRow("an edit started with 修改 and sent")
        << QStringList{"ToolButton3", "tele=13900000000", "ToolButton1"} << QList<bool>{}
        << QStringList{admin, zhang, "李强|操作员|13900000000"} << QStringList{};
    QTest::addRow("an edit cancelled")
        << QStringList{"tele=13900000000", "ToolButton6"} << QList<bool>{}
        << QStringList{admin, zhang, li} << QStringList{};
    QTest::addRow("a deletion sent") << QStringList{"ToolButton2", "ToolButton1"} << QList<bool>{}
                                     << QStringList{admin, zhang} << QStringList{};
    QTest::addRow("a deletion cancelled")
        << QStringList{"ToolButton2", "ToolButton6"} << QList<bool>{}
        << QStringList{admin, zhang, li} << QStringList{};
    // At the refresh the pending deletion raises a question. Answering no discards the deletion
    // and keeps all three rows; answering yes sends it.
    QTest::addRow("a deletion kept back at the refresh")
        << QStringList{"ToolButton2", "ToolButton8"} << QList<bool>{false}
        << QStringList{admin, zhang, li} << QStringList{unsent};
    QTest::addRow("a deletion sent at the refresh")
        << QStringList{"ToolButton2", "ToolButton8"} << QList<bool>{true}
        << QStringList{admin, zhang} << QStringList{unsent};
    QTest::addRow("a new operator sent")
        << QStringList{"ToolButton4", "operatorname=王芳", "operatorlevel=操作员",
                       "tele=13900000000", "ToolButton1"}
        << QList<bool>{} << QStringList{admin, zhang, li, "王芳|操作员|13900000000"}
        << QStringList{};
    // Another session changes the phone before the submit, so the server refuses the edit, and the
    // grid then shows the server's row.
    QTest::addRow("a change the server refuses gives way to the server's row")
        << QStringList{"tele=13900000000",
                       "server: update operator set tele = '13911111111' where operatorname = "
                       "'李强'",
                       "ToolButton1"}
        << QList<bool>{} << QStringList{admin, zhang, "李强|操作员|13911111111"} << QStringList{};
    // An unsent new operator with only a name is dropped by the refresh, without any question.
    QTest::addRow("a new operator dropped by the refresh")
        << QStringList{"ToolButton4", "operatorname=王芳", "ToolButton8"} << QList<bool>{}
        << QStringList{admin, zhang, li} << QStringList{};
}

// Each case starts on 李强's row; afterwards the grid shows what the server holds.
void TestOperatorsAndRights::operatorCommands() {
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, questions);
    // Answers are queued before the screen opens, so every question is answered from the script;
    // at the end no queued answer may be left unused.
    for (bool answer : answers)
        m_messages.queueYesNo(answer);
    openScreen(LiQiang);

    const QString server = QStringLiteral("server: ");
    for (const QString &step : steps) {
        // The "server: " prefix is tested first because the SQL itself contains '='. Otherwise a
        // step with '=' is typing and a step without one is a button name.
        const qsizetype equals = step.indexOf(u'=');
        if (step.startsWith(server))
            runOnServer(step.mid(server.size()));
        else if (equals < 0)
            press(qPrintable(step));
        else
            typeIntoGrid(step.left(equals), step.mid(equals + 1));
    }
    // The server and the grid must agree, and the dataset must be back in Browse with no pending
    // changes.
    QCOMPARE(storedOperators(), stored);
    QCOMPARE(gridOperators(), stored);
    QCOMPARE(m_messages.texts(Kind::Question), questions);
    QCOMPARE(m_messages.unanswered(), QStringList{});
    QCOMPARE(m_data->CDSOperator->state(), DataSetState::Browse);
    QCOMPARE(m_data->CDSOperator->changeCount(), 0);
}

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(TestOperatorsAndRights)
#include "tst_operatorsandrights.moc"
