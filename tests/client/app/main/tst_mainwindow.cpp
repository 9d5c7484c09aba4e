/*
 * Drives the client's main window, TForm1, against a fresh demo TestServer for every row. It
 * checks the menus, navigation bar, tool bar, status bar and clock, the rights check before a
 * screen opens, how screens are hosted and freed in the work area, exit, the about box and the
 * statistics program. Each case calls openClient to build the data module, the ScreenContext and
 * the window in that order, sometimes after or before logIn sets the current operator from the
 * server's operator table. Dialogs and message boxes go through the ScriptedMessageService
 * installed in initTestCase, so cases queue answers before acting and compare the recorded texts
 * afterwards. TestScreen writes its creation, handler end and destruction into the shared log,
 * which lets cases check the order in which screens are made and freed.
 */
#include "AppSettings.h"
#include "CardLayer.h"
#include "ClientError.h"
#include "CloseScreenEvent.h"
#include "CurrentOperator.h"
#include "FolderCardReader.h"
#include "LoginState.h"
#include "NavigationBar.h"
#include "RightsTree.h"
#include "ScreenCommands.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "SqlLiteral.h"
#include "TAboutBox.h"
#include "TDataModule12.h"
#include "TForm1.h"
#include "TForm28.h"
#include "TFrame22.h"
#include "TestServer.h"
#include "WorkArea.h"
#include "Workstation.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// Refusal texts of the rights check; rows compare the recorded messages with these exactly, so
// they must match the client's strings character for character.
const QString NoRight = QStringLiteral("对不起，你无权进行该项操作。");
// Expected when the power table has no row for the operator's number, as the "no rights row" case
// arranges.
const QString NoRightsRow = QStringLiteral("操作权限表无该操作员。");
// Expected when the operator's own row is gone from the operator table, as the "operator deleted"
// case arranges.
const QString OperatorGone = QStringLiteral("该操作员身份已被注销，请重新登录系统。");

// A screen that writes its life into a log: made, handler ended, freed.
class TestScreen : public QFrame {
public:
    // mainWindow is the object the close-screen event is posted to; the log is held by reference,
    // and the fixture's m_log outlives every window, since cleanup resets the window first.
    TestScreen(const QString &name, QStringList &log, QObject *mainWindow)
        : m_log(log) {
        setObjectName(name);
        // Logged in the constructor, so a screen that is made and then thrown away before hosting
        // still leaves a create entry.
        m_log << QStringLiteral("create ") + name;
        auto *button = new QPushButton(QStringLiteral("close"), this);
        button->setObjectName(QStringLiteral("CloseButton"));
        // The handler only posts the event and keeps running; the log entry written after post
        // shows the screen still exists when its own handler finishes.
        connect(button, &QPushButton::clicked, this, [this, mainWindow] {
            CloseScreenEvent::post(mainWindow);
            m_log << QStringLiteral("handler ended in ") + objectName();
        });
    }
    // objectName is still set in the destructor, so the destroy entry names the screen the hosting
    // rows expect.
    ~TestScreen() override { m_log << QStringLiteral("destroy ") + objectName(); }

private:
    // Not owned; points at the fixture's log.
    QStringList &m_log;
};

// Turns actions into the caption list the data rows use, writing "-" for each separator: Open, a
// separator and Exit give {"Open", "-", "Exit"}.
QStringList actionTexts(const QList<QAction *> &actions) {
    QStringList texts;
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Wraps a name as an SQL literal so the operator queries below can embed it in their text.
QString sqlText(const QString &text) {
    return SqlLiteral::text(text);
}

} // namespace

// Qt Test fixture: each private slot is a test, each _data slot supplies its rows, and init and
// cleanup run around every row.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsInTheirPlaces_data();
    void commandsInTheirPlaces();
    void commandsWithoutScreensAreDisabled_data();
    void commandsWithoutScreensAreDisabled();
    void windowFrame_data();
    void windowFrame();
    void statusBar_data();
    void statusBar();
    void clockTicks();

    void rightsCheck_data();
    void rightsCheck();
    void operatorManagementOpensItsScreen_data();
    void operatorManagementOpensItsScreen();
    void hosting_data();
    void hosting();
    void closeScreenMessageFreesTheScreenAfterItsHandler();
    void lockKeepsTheHostedScreen();

    void exit_data();
    void exit();
    void aboutBox();
    void statisticsProgram_data();
    void statisticsProgram();

private:
    // Builds data module, context and window; card stays null unless a case supplies a card layer.
    void openClient(CardLayer *card = nullptr);
    // As a successful login sets them: name, level and number as the server holds them.
    void logIn(const QString &name);
    // Reads the number the server assigned to the named operator, as display text.
    QString operatorNumber(const QString &name);
    // An empty moduleKey with administratorsOnly false is what the hosting rows use for screens
    // that open without a rights check.
    ScreenCommand openingCommand(const QString &screen, const QString &moduleKey = {},
                                 bool administratorsOnly = false);
    ScreenCommand failingCommand(const QString &screen);
    QList<QObject *> placesOf(const QString &handler) const;
    // Empty when the work area hosts nothing.
    QString hostedName() const;

    // Declared before m_settings because m_settings' initializer takes its path; members are
    // initialised in declaration order.
    QTemporaryDir m_dir;
    AppSettings m_settings{m_dir.filePath(QStringLiteral("tvk.ini"))};
    // Installed once for the whole run in initTestCase, so it must live as long as any window.
    ScriptedMessageService m_messages;
    // Passed by reference into ScreenContext, so the window and the test see the same operator and
    // login state.
    CurrentOperator m_operator;
    LoginState m_login;
    QStringList m_log;
    // Declared in build order; cleanup resets them in reverse, because the context refers to the
    // data module and the window to the context.
    std::unique_ptr<test::TestServer> m_server;
    std::unique_ptr<TDataModule12> m_data;
    std::unique_ptr<ScreenContext> m_context;
    std::unique_ptr<TForm1> m_window;
};

void TestMainWindow::initTestCase() {
    // Fails the whole run if the temporary directory could not be made, since the settings file
    // and the reader folder live in it.
    QVERIFY(m_dir.isValid());
    MessageService::install(&m_messages);
}

// A fresh demo server for every case: the rights cases change operators and rights.
void TestMainWindow::init() {
    // A fresh server per row, so operator and rights changes made by one row never reach the next.
    m_server = std::make_unique<test::TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // Removes the settings file left by the previous row, so only the address and port written
    // here apply.
    QFile::remove(m_settings.filePath());
    QVERIFY(m_settings.setServerAddress(QStringLiteral("127.0.0.1")));
    QVERIFY(m_settings.setServerPort(m_server->port()));
    // Clears the operator, so rows that never call logIn run with an empty name, level and number.
    m_operator.set({}, {}, {});
    // Its callback fails the test if anything invokes it.
    m_login = LoginState{true, 1, [] { QFAIL("nothing here ends the program"); }};
    m_messages.clear();
    m_log.clear();
}

void TestMainWindow::cleanup() {
    // Window first, then context, data module and server, the reverse of how openClient builds
    // them.
    m_window.reset();
    m_context.reset();
    m_data.reset();
    m_server.reset();
    // Runs after every row, so each row must leave nothing unanswered in the message service.
    QCOMPARE(m_messages.unanswered(), QStringList());
}

void TestMainWindow::openClient(CardLayer *card) {
    TDataModule12::Options options;
    // Each connection is pointed at the address and port init wrote, that is this row's local test
    // server.
    options.beforeConnect = [this](ServerConnection &connection) {
        connection.setHost(*m_settings.serverAddress());
        connection.setPort(m_settings.serverPort());
    };
    m_data = std::make_unique<TDataModule12>(m_messages, options);
    // mainWindow starts null and is filled in once the window exists, because the window needs the
    // context while it is constructed.
    m_context = std::make_unique<ScreenContext>(
        ScreenContext{*m_data, m_messages, m_settings, m_operator, m_login, nullptr});
    // Set after construction, so the aggregate initialiser above need not list it.
    m_context->card = card;
    m_window = std::make_unique<TForm1>(*m_context);
    m_context->mainWindow = m_window.get();
}

QString TestMainWindow::operatorNumber(const QString &name) {
    return m_server
        ->scalar(QStringLiteral("select operatorid from operator where operatorname = ") +
                 sqlText(name))
        .toDisplayString();
}

void TestMainWindow::logIn(const QString &name) {
    const QString level =
        m_server
            ->scalar(QStringLiteral("select operatorlevel from operator where operatorname = ") +
                     sqlText(name))
            .asText();
    // Only the client-side operator changes; cases choose whether this happens before openClient,
    // as rightsCheck does, or after it.
    m_operator.set(name, level, operatorNumber(name));
}

ScreenCommand TestMainWindow::openingCommand(const QString &screen, const QString &moduleKey,
                                             bool administratorsOnly) {
    // The two trailing members stay empty; open is set below.
    ScreenCommand command{QStringLiteral("TestClick"), moduleKey, administratorsOnly, {}, {}};
    command.open = [this, screen](ScreenContext &context, WorkArea &workArea) {
        // The work area takes ownership of the new screen; the hosting rows show when the previous
        // one is freed.
        workArea.host(std::make_unique<TestScreen>(screen, m_log, context.mainWindow));
    };
    return command;
}

// The screen is made, then its preparation fails before it is hosted.
ScreenCommand TestMainWindow::failingCommand(const QString &screen) {
    ScreenCommand command{QStringLiteral("TestClick"), {}, false, {}, {}};
    command.open = [this, screen](ScreenContext &context, WorkArea &) {
        // The made screen is destroyed during stack unwinding when ClientError is thrown, which
        // writes the destroy entry the failure row expects.
        auto made = std::make_unique<TestScreen>(screen, m_log, context.mainWindow);
        throw ClientError(QStringLiteral("the screen's data could not be read"));
    };
    return command;
}

// Every menu item, navigation item and tool button that runs the handler.
QList<QObject *> TestMainWindow::placesOf(const QString &handler) const {
    QList<QObject *> places;
    // findChildren searches all descendants, so menu actions, navigation buttons and tool buttons
    // are all matched by their handler property.
    for (QObject *object : m_window->findChildren<QObject *>()) {
        if (object->property("handler").toString() == handler)
            places << object;
    }
    return places;
}

QString TestMainWindow::hostedName() const {
    // hostedScreen is null when nothing is hosted.
    QWidget *screen = m_window->hostedScreen();
    return screen ? screen->objectName() : QString();
}

// ---- the window ----

void TestMainWindow::commandsInTheirPlaces_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("captions");

    // Captions are compared in order and with their accelerators; separators appear as "-".
    QTest::addRow("menu bar") << "MainMenu1"
                              << QStringList{"文件(&F)",       "用户服务(&U)", "系统管理(&S)",
                                             "节目类管理(&P)", "统计报表(&R)", "帮助(&H)"};
    QTest::addRow("文件") << "File1"
                          << QStringList{"关闭当前窗口(&C)", "系统登录(&L)", "系统锁定(&S)",
                                         "更改密码(&P)",     "读卡(&R)",     "-",
                                         "退出(&E)"};
    QTest::addRow("用户服务") << "UserService1"
                              << QStringList{"创建新用户(&N)", "修改用户信息(&M)", "退户(&L)",
                                             "过户(&C)",       "补卡(&G)",         "-",
                                             "收视服务(&B)",   "自定义收费(&S)",   "-",
                                             "用户查询(&Q)"};
    QTest::addRow("系统管理") << "SystemManage1"
                              << QStringList{"用户类型设定(&N)",
                                             "自定义收费设定(&T)",
                                             "发票设计(F)",
                                             "-",
                                             "操作员管理(&O)",
                                             "查看日志(&L)",
                                             "-",
                                             "数据库备份(&B)",
                                             "历史数据管理(&H)",
                                             "-",
                                             "顶盒轨迹查询(&D)"};
    QTest::addRow("节目类管理") << "Category1" << QStringList{"类别设置(&C)", "节目设置(&P)"};
    QTest::addRow("统计报表") << "Statement1"
                              << QStringList{"用户统计(&I)", "收费结算及统计(&C)",
                                             "收视情况统计(&V)"};
    QTest::addRow("帮助") << "Help1" << QStringList{"TVK 帮助(&H)", "-", "关于TVK(&A)"};
    // The pop-up menu is the one windowFrame finds attached to the login tool button.
    QTest::addRow("pop-up menu") << "PopupMenu1" << QStringList{"系统登陆", "系统锁定", "更改密码"};
    QTest::addRow("navigation groups")
        << "dxNavBar1" << QStringList{"用户服务", "系统管理", "节目类管理", "统计报表"};
    QTest::addRow("navigation 用户服务")
        << "dxNavBar1Group1"
        << QStringList{"创建新用户", "修改用户信息", "用户收视服务", "自定义服务收费",
                       "退户",       "过户",         "补卡",         "用户高级查询"};
    // The leading space in the first caption belongs to the expected text; the same holds for the
    // next group.
    QTest::addRow("navigation 系统管理")
        << "dxNavBar1Group2"
        << QStringList{" 用户类型设定", "自定义收费设定", "操作员管理",   "查看日志",
                       "数据库备份",    "历史数据管理",   "顶盒轨迹查询", "发票设计"};
    QTest::addRow("navigation 节目类管理")
        << "dxNavBar1Group3" << QStringList{" 类别设置", "节目设置"};
    QTest::addRow("navigation 统计报表")
        << "dxNavBar1Group4" << QStringList{"用户统计", "收费结算及统计"};
    // Tool buttons are compared by tool tip, not by text.
    QTest::addRow("tool bar hints") << "ToolBar1"
                                    << QStringList{"退出系统",
                                                   "关闭当前窗口",
                                                   "系统登陆",
                                                   "读卡",
                                                   "-",
                                                   "创建新用户",
                                                   "修改用户信息",
                                                   "用户收视服务",
                                                   "自定义服务收费",
                                                   "补卡",
                                                   "用户查询",
                                                   "-",
                                                   "操作员管理",
                                                   "日志查询",
                                                   "-",
                                                   "帮助"};
}

void TestMainWindow::commandsInTheirPlaces() {
    QFETCH(QString, place);
    QFETCH(QStringList, captions);
    openClient();

    QStringList actual;
    // The menu bar, navigation groups, navigation items and tool bar each need their own way to
    // read captions; the last branch handles menus found by object name.
    if (place == QStringLiteral("MainMenu1")) {
        actual = actionTexts(m_window->MainMenu1->actions());
    } else if (place == QStringLiteral("dxNavBar1")) {
        for (int group = 0; group < m_window->dxNavBar1->groupCount(); ++group)
            actual << m_window->dxNavBar1->groupCaption(group);
    } else if (place.startsWith(QStringLiteral("dxNavBar1Group"))) {
        // The group number in the name counts from 1: dxNavBar1Group2 gives group index 1.
        const int group = place.mid(int(std::strlen("dxNavBar1Group"))).toInt() - 1;
        for (const QToolButton *item : m_window->dxNavBar1->items(group))
            actual << item->text();
    } else if (place == QStringLiteral("ToolBar1")) {
        for (QAction *action : m_window->ToolBar1->actions()) {
            // widgetForAction returns the tool button for an action; separators are tested first,
            // so their widget's tool tip is never read.
            const QWidget *button = m_window->ToolBar1->widgetForAction(action);
            actual << (action->isSeparator() ? QStringLiteral("-") : button->toolTip());
        }
    } else {
        // A wrong object name leaves menu null and fails here rather than crashing below.
        auto *menu = m_window->findChild<QMenu *>(place);
        QVERIFY(menu);
        actual = actionTexts(menu->actions());
    }
    QCOMPARE(actual, captions);
}

void TestMainWindow::commandsWithoutScreensAreDisabled_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<int>("places"); // menu items, navigation items and tool buttons
    QTest::addColumn<bool>("enabled");

    // The modules whose screens are not written yet.
    QTest::addRow("operation log") << "N12Click" << 3 << false;
    QTest::addRow("backup") << "N14Click" << 2 << false;
    QTest::addRow("history") << "N5Click" << 2 << false;
    QTest::addRow("settlement") << "N7Click" << 2 << false;
    QTest::addRow("viewing statistics: the menu only") << "N22Click" << 1 << false;
    // What works now.
    QTest::addRow("viewing service") << "N1Click" << 3 << true;
    QTest::addRow("custom service items") << "N4Click" << 2 << true;
    QTest::addRow("types and fees") << "Menu_usertypeClick" << 2 << true;
    QTest::addRow("custom charge") << "N_MyServiceClick" << 3 << true;
    QTest::addRow("invoice design") << "N20Click" << 2 << true;
    QTest::addRow("new subscriber") << "N111Click" << 3 << true;
    QTest::addRow("details change") << "N121Click" << 3 << true;
    QTest::addRow("subscriber query") << "Q1Click" << 3 << true;
    QTest::addRow("account closing") << "L1Click" << 2 << true;
    QTest::addRow("transfer") << "C4Click" << 2 << true;
    QTest::addRow("card reissue") << "G1Click" << 3 << true;
    QTest::addRow("set-top box history") << "D1Click" << 2 << true;
    QTest::addRow("program classes") << "C3Click" << 2 << true;
    QTest::addRow("programs") << "N6Click" << 2 << true;
    QTest::addRow("read card") << "R2Click" << 2 << true;
    QTest::addRow("operator management") << "O1Click" << 3 << true;
    QTest::addRow("user statistics") << "NUserRepClick" << 2 << true;
    QTest::addRow("close the window") << "C1Click" << 2 << true;
    QTest::addRow("login: menu, pop-up, tool bar") << "N15Click" << 3 << true;
    QTest::addRow("lock") << "S2Click" << 2 << true;
    QTest::addRow("change password") << "P2Click" << 2 << true;
    QTest::addRow("exit") << "E1Click" << 2 << true;
    QTest::addRow("about") << "V1Click" << 1 << true;
}

void TestMainWindow::commandsWithoutScreensAreDisabled() {
    QFETCH(QString, handler);
    QFETCH(int, places);
    QFETCH(bool, enabled);
    openClient();

    // Both the count of places and each place's enabled property are checked, so an item missing
    // from one place shows up as a wrong count.
    const QList<QObject *> found = placesOf(handler);
    QCOMPARE(found.size(), places);
    for (const QObject *place : found)
        QCOMPARE(place->property("enabled").toBool(), enabled);
}

void TestMainWindow::windowFrame_data() {
    QTest::addColumn<int>("areaNumber"); // the card reader's; 0: it has none set
    QTest::addColumn<QString>("caption");

    QTest::addRow("no area number") << 0 << "TVK数字电视用户收费管理系统  [地区号: 0]";
    QTest::addRow("area 37") << 37 << "TVK数字电视用户收费管理系统  [地区号: 37]";
}

void TestMainWindow::windowFrame() {
    QFETCH(int, areaNumber);
    QFETCH(QString, caption);
    // The reader folder lives in the fixture's temporary directory; without setAreaNumber the
    // caption is expected to show 0.
    const ReaderFolder reader(m_dir.filePath(QStringLiteral("reader")));
    if (areaNumber != 0)
        QVERIFY(reader.setAreaNumber(areaNumber));
    CardLayer card(std::make_unique<FolderCardReader>(reader), QStringLiteral("13579"));
    openClient(&card);
    // Shown and exposed before the checks, so layout has run and the tool bar, button and splitter
    // sizes are final.
    m_window->resize(1024, 768);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QCOMPARE(m_window->windowTitle(), caption);
    QCOMPARE(m_window->ToolBar1->height(), TForm1::ToolBarHeight);
    const QSize button(TForm1::ToolButtonWidth, TForm1::ToolButtonHeight);
    const auto *exitButton = m_window->findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    QCOMPARE(exitButton->size(), button);
    QCOMPARE(exitButton->iconSize(), QSize(32, 32));
    const auto *loginButton = m_window->findChild<QToolButton *>(QStringLiteral("ToolButton3"));
    QCOMPARE(loginButton->menu(), m_window->PopupMenu1);
    QCOMPARE(loginButton->popupMode(), QToolButton::MenuButtonPopup);
    // The navigation bar's width is the splitter's first size; the work area Panel1 is its second
    // widget.
    QCOMPARE(m_window->cxSplitter1->sizes().first(), NavigationBar::Width);
    QCOMPARE(m_window->cxSplitter1->widget(1), m_window->Panel1);
    QList<bool> open;
    for (int group = 0; group < m_window->dxNavBar1->groupCount(); ++group)
        open << m_window->dxNavBar1->isGroupExpanded(group);
    // Only the first navigation group starts expanded.
    QCOMPARE(open, QList<bool>({true, false, false, false}));
}

void TestMainWindow::statusBar_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightAligned");

    // Read in the data function; an empty host name expects the client's fallback text instead.
    const QString computer = Workstation::hostName();
    QTest::addRow("0") << 0 << 50 << "登陆：" << false;
    QTest::addRow("1: operator name") << 1 << 100 << "张敏" << false;
    QTest::addRow("2") << 2 << 50 << "权限：" << false;
    QTest::addRow("3: operator level") << 3 << 100 << "操作员" << false;
    QTest::addRow("4") << 4 << 50 << "编号：" << true;
    // {number} is replaced in statusBar with the number read from the server, since the demo
    // server assigns it.
    QTest::addRow("5: operator number") << 5 << 50 << "{number}" << false;
    QTest::addRow("6: computer") << 6 << 350 << (computer.isEmpty() ? "Unkown" : computer) << false;
    QTest::addRow("7") << 7 << 65 << "系统时间：" << false;
}

void TestMainWindow::statusBar() {
    QFETCH(int, panel);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, rightAligned);
    openClient();
    // Logged in after the window exists, so the panels must follow the operator change rather than
    // read it only at construction.
    logIn(QStringLiteral("张敏"));
    m_window->show();
    if (text == QStringLiteral("{number}"))
        text = operatorNumber(QStringLiteral("张敏"));

    // Each panel is a QLabel child of the status bar, checked for width, text and alignment.
    const QLabel *label = m_window->statusPanel(panel);
    QCOMPARE(label->parent(), m_window->StatusBar1);
    QCOMPARE(label->width(), width);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment().testFlag(Qt::AlignRight), rightAligned);
}

// Panel 8 shows the workstation's time, a new value every second.
void TestMainWindow::clockTicks() {
    openClient();
    QCOMPARE(m_window->Timer1->interval(), 1000);
    const QLabel *clock = m_window->statusPanel(TForm1::Clock);
    // The expected format is the short date format plus 24-hour time; parsing with it proves the
    // text is in that shape.
    const QString format = SqlLiteral::shortDateFormat() + QStringLiteral(" HH:mm:ss");

    // The first tick can take up to a second; 2500 ms leaves margin.
    QTRY_VERIFY_WITH_TIMEOUT(!clock->text().isEmpty(), 2500);
    const QString first = clock->text();
    const QDateTime shown = QDateTime::fromString(first, format);
    QVERIFY2(shown.isValid(), qPrintable(first));
    // Allows two seconds between the shown time and now, covering the wait above.
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) <= 2);
    // A changed text proves the timer keeps firing, not just once.
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != first, 2500);
}

// ---- rights and hosting ----

void TestMainWindow::rightsCheck_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("serverChange"); // %1: the operator's number
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<bool>("administratorsOnly");
    QTest::addColumn<QString>("refusal"); // empty: the screen opens

    // Builds one update that sets every key of the rights table to 1 for the operator: with keys A
    // and B it reads "update power set A = 1, B = 1 where operid = %1".
    QStringList everyRight;
    for (const RightsRow &row : RightsTree::rightsTable())
        everyRight << row.key + QStringLiteral(" = 1");
    const QString grantEverything = QStringLiteral("update power set ") +
                                    everyRight.join(QStringLiteral(", ")) +
                                    QStringLiteral(" where operid = %1");

    // Rows with an empty change rely on the rights the demo data already gives that operator.
    QTest::addRow("administrator, right 1") << "admin"
                                            << ""
                                            << "TypeSet" << false << "";
    QTest::addRow("administrator, right 0") << "admin"
                                            << "update power set NewUser = 0 where operid = %1"
                                            << "NewUser" << false << NoRight;
    QTest::addRow("operator, right 1") << "张敏"
                                       << ""
                                       << "ReceptSvr" << false << "";
    QTest::addRow("operator, right 0") << "张敏"
                                       << ""
                                       << "TypeSet" << false << NoRight;
    QTest::addRow("no rights row") << "李强"
                                   << "delete from power where operid = %1"
                                   << "NewUser" << false << NoRightsRow;
    QTest::addRow("operator deleted") << "李强"
                                      << "delete from operator where operatorid = %1"
                                      << "NewUser" << false << OperatorGone;
    QTest::addRow("administrator, operator management") << "admin"
                                                        << ""
                                                        << "OperManage" << true << "";
    QTest::addRow("administrator without the operator management right")
        << "admin"
        << "update power set OperManage = 0 where operid = %1"
        << "OperManage" << true << NoRight;
    // Administrators-only refuses the ordinary level even with every right granted, while the next
    // row shows the same grants opening another module.
    QTest::addRow("level 操作员 with every right, operator management")
        << "张敏" << grantEverything << "OperManage" << true << NoRight;
    QTest::addRow("level 操作员 with every right, another module")
        << "张敏" << grantEverything << "TypeSet" << false << "";
}

// The client opens after the change on the server, as a counter does the next morning.
void TestMainWindow::rightsCheck() {
    QFETCH(QString, operatorName);
    QFETCH(QString, serverChange);
    QFETCH(QString, moduleKey);
    QFETCH(bool, administratorsOnly);
    QFETCH(QString, refusal);
    // %1 is filled with the number logIn just read, so the deleted-operator row still has the
    // number of the row it removes.
    logIn(operatorName);
    if (!serverChange.isEmpty())
        m_server->batch(serverChange.arg(m_operator.number()));
    openClient();

    // The command's module key and administrators-only flag are what the window checks before
    // hosting the screen.
    m_window->runCommand(openingCommand(QStringLiteral("Screen"), moduleKey, administratorsOnly));

    // Exactly one message on refusal and none on success; the screen is hosted only when nothing
    // was refused.
    QCOMPARE(m_messages.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(hostedName(), refusal.isEmpty() ? QStringLiteral("Screen") : QString());
}

void TestMainWindow::operatorManagementOpensItsScreen_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("place"); // the component pressed
    QTest::addColumn<bool>("opens");

    QTest::addRow("administrator, menu") << "admin"
                                         << "O1" << true;
    QTest::addRow("administrator, navigation bar") << "admin"
                                                   << "dxNavBar1Item11" << true;
    QTest::addRow("administrator, tool bar") << "admin"
                                             << "ToolButton11" << true;
    QTest::addRow("operator, menu") << "张敏"
                                    << "O1" << false;
}

void TestMainWindow::operatorManagementOpensItsScreen() {
    QFETCH(QString, operatorName);
    QFETCH(QString, place);
    QFETCH(bool, opens);
    openClient();
    logIn(operatorName);
    m_window->show();

    // The group's header button is clicked to unfold it before the item is clicked.
    if (place.startsWith(QStringLiteral("dxNavBar1Item"))) // in the second group, folded
        QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("dxNavBar1Group2")),
                          Qt::LeftButton);
    // Menu places are actions and are triggered; navigation items and tool buttons are
    // QToolButtons and get a mouse click.
    if (auto *action = m_window->findChild<QAction *>(place))
        action->trigger();
    else
        QTest::mouseClick(m_window->findChild<QToolButton *>(place), Qt::LeftButton);

    // qobject_cast gives null both when nothing is hosted and when another screen is.
    auto *screen = qobject_cast<TFrame22 *>(m_window->hostedScreen());
    QCOMPARE(screen != nullptr, opens);
    QCOMPARE(m_messages.texts(), opens ? QStringList() : QStringList{NoRight});
    if (opens) {
        // Panel1 is the work area, so the screen must be its child.
        QCOMPARE(screen->parentWidget(), m_window->Panel1);
        // The check located the operator logged in: the screen starts on that operator.
        QCOMPARE(m_data->CDSOperator->displayText(QStringLiteral("operatorname")), operatorName);
    }
}

void TestMainWindow::hosting_data() {
    QTest::addColumn<QStringList>("steps"); // open X, fail X (before hosting), close
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("hosted");

    // Opening B creates B before A is destroyed, so the log reads create A, create B, destroy A.
    QTest::addRow("one screen after another")
        << QStringList{"open A", "open B"} << QStringList{"create A", "create B", "destroy A"}
        << "B";
    QTest::addRow("the same screen twice")
        << QStringList{"open A", "open A"} << QStringList{"create A", "create A", "destroy A"}
        << "A";
    // B is created and freed while A stays hosted, and no message is shown.
    QTest::addRow("a failure before hosting keeps the screen shown")
        << QStringList{"open A", "fail B"} << QStringList{"create A", "create B", "destroy B"}
        << "A";
    QTest::addRow("关闭当前窗口") << QStringList{"open A", "close"}
                                  << QStringList{"create A", "destroy A"} << "";
    // Closing with nothing hosted writes no log entry and hosts nothing.
    QTest::addRow("关闭当前窗口 with nothing open") << QStringList{"close"} << QStringList{} << "";
}

// The new screen is made (and prepared) before the old one is freed; the work area never
// holds more than one screen.
void TestMainWindow::hosting() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    QFETCH(QString, hosted);
    openClient();

    for (const QString &step : steps) {
        // section takes the word after the verb; "close" gives an empty name and triggers the C1
        // action instead.
        const QString screen = step.section(u' ', 1);
        if (step.startsWith(QStringLiteral("open")))
            m_window->runCommand(openingCommand(screen));
        else if (step.startsWith(QStringLiteral("fail")))
            m_window->runCommand(failingCommand(screen));
        else
            m_window->findChild<QAction *>(QStringLiteral("C1"))->trigger();
    }

    QCOMPARE(m_log, log);
    QCOMPARE(hostedName(), hosted);
    // The work area holds one screen when one is hosted and none otherwise.
    QCOMPARE(m_window->Panel1->screens().size(), hosted.isEmpty() ? 0 : 1);
    QCOMPARE(m_messages.texts(), QStringList()); // a failed screen says nothing
}

// A screen's button closes it by posting the close-screen message: the handler runs to its
// end, then the main window frees the screen.
void TestMainWindow::closeScreenMessageFreesTheScreenAfterItsHandler() {
    openClient();
    m_window->runCommand(openingCommand(QStringLiteral("A")));
    // A QPointer turns null when the screen is deleted, letting the test see exactly when it is
    // freed.
    QPointer<QWidget> screen = m_window->hostedScreen();
    m_window->show();

    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("CloseButton")),
                      Qt::LeftButton);
    // The click returns with the screen still alive because the close-screen event is only posted.
    QVERIFY(screen);
    QCOMPARE(m_log, QStringList({"create A", "handler ended in A"}));

    // Delivers just the pending close-screen events for the window; this is the point at which the
    // screen is freed.
    QCoreApplication::sendPostedEvents(m_window.get(), CloseScreenEvent::Type);
    QVERIFY(!screen);
    QCOMPARE(m_log, QStringList({"create A", "handler ended in A", "destroy A"}));
    QCOMPARE(m_window->Panel1->screens().size(), 0);
}

// The lock, and the login of another operator, leave the screen open.
void TestMainWindow::lockKeepsTheHostedScreen() {
    openClient();
    logIn(QStringLiteral("张敏"));
    m_window->runCommand(openingCommand(QStringLiteral("A")));
    // The lock shows the login dialog modally during the trigger, so this answer is queued first;
    // it checks admin is preselected, types admin's password and presses the button.
    m_messages.queueModal(QDialog::Rejected, [](QDialog &dialog) {
        auto &login = static_cast<TForm28 &>(dialog);
        QCOMPARE(login.ComboBox1->currentText(), QStringLiteral("admin"));
        login.MaskEdit1->setText(QString::fromLatin1(test::TestServer::AdminPassword));
        QTest::mouseClick(login.cxButton1, Qt::LeftButton);
    });

    // S2 is the lock action.
    m_window->findChild<QAction *>(QStringLiteral("S2"))->trigger();

    // The only recorded text is the login dialog's title.
    QCOMPARE(m_messages.texts(), QStringList{"TVK系统登录"});
    QCOMPARE(m_operator.name(), QStringLiteral("admin"));
    QCOMPARE(m_window->statusPanel(TForm1::OperatorName)->text(), QStringLiteral("admin"));
    // The screen opened before the lock is neither freed nor made again.
    QCOMPARE(hostedName(), QStringLiteral("A"));
    QCOMPARE(m_log, QStringList{"create A"});
}

// ---- exit, about, statistics ----

void TestMainWindow::exit_data() {
    QTest::addColumn<QString>("way"); // "退出" answered Yes or No, or the close box
    QTest::addColumn<bool>("closed");

    QTest::addRow("退出, Yes") << "yes" << true;
    QTest::addRow("退出, No") << "no" << false;
    QTest::addRow("the close box asks nothing") << "close box" << true;
}

void TestMainWindow::exit() {
    QFETCH(QString, way);
    QFETCH(bool, closed);
    openClient();
    m_window->show();

    if (way == QStringLiteral("close box")) {
        // close() is called directly, so no question may be recorded.
        m_window->close();
        QCOMPARE(m_messages.prompts().size(), std::size_t(0));
    } else {
        // Queued before the click, because the question is asked while the click is handled.
        m_messages.queueYesNo(way == QStringLiteral("yes"));
        // ToolButton1 is the exit tool button that windowFrame checks.
        QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("ToolButton1")),
                          Qt::LeftButton);
        QCOMPARE(m_messages.prompts().size(), std::size_t(1));
        QCOMPARE(m_messages.prompts().front().kind, Kind::Question);
        QCOMPARE(m_messages.prompts().front().text, QStringLiteral("是否确定退出本系统？"));
        QCOMPARE(m_messages.prompts().front().caption, QStringLiteral("确定"));
    }
    // The window is hidden only when it was closed.
    QCOMPARE(m_window->isVisible(), !closed);
}

// The about box is made once with the window and shown modally each time.
void TestMainWindow::aboutBox() {
    openClient();
    QStringList shown;
    // Reads the three labels and presses OK; the check below confirms through the window's
    // AboutBox that OK accepted it.
    const auto readAndPressOk = [&shown](QDialog &dialog) {
        for (const char *name : {"ProductName", "Version", "Copyright"})
            shown << dialog.findChild<QLabel *>(QString::fromLatin1(name))->text();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKButton")),
                          Qt::LeftButton);
    };
    m_messages.queueModal(QDialog::Rejected, readAndPressOk);
    // The second showing is answered without touching the dialog.
    m_messages.queueModal(QDialog::Rejected);

    m_window->findChild<QAction *>(QStringLiteral("V1"))->trigger();
    QCOMPARE(m_window->AboutBox->result(), int(QDialog::Accepted));
    // Triggered a second time to show the same AboutBox instance is shown again; both showings
    // record "About".
    m_window->findChild<QAction *>(QStringLiteral("V1"))->trigger();

    QCOMPARE(shown, QStringList({"TVK数字电视用户收费管理系统", "Version：2.02", "2005年6月8日"}));
    QCOMPARE(m_messages.texts(Kind::Modal), QStringList({"About", "About"}));
    // The caption of the last prompt is the about box's object name, so the window's own AboutBox
    // was the one shown.
    QCOMPARE(m_messages.prompts().back().caption, m_window->AboutBox->objectName());
}

void TestMainWindow::statisticsProgram_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<bool>("installed"); // a TVKChart on the PATH
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QStringList>("messages");

    QTest::addRow("on the PATH") << "admin" << true << true << QStringList();
    QTest::addRow("nowhere: nothing happens") << "admin" << false << false << QStringList();
    QTest::addRow("no right") << "张敏" << true << false << QStringList{NoRight};
}

// The program is started without arguments and waited for, without the client handling any
// event meanwhile.
void TestMainWindow::statisticsProgram() {
    QFETCH(QString, operatorName);
    QFETCH(bool, installed);
    QFETCH(bool, runs);
    QFETCH(QStringList, messages);
    // Holds the fake TVKChart and the mark file it writes; removed at the end of the row.
    QTemporaryDir bin;
    const QString mark = bin.filePath(QStringLiteral("ran"));
    if (installed) {
        QFile program(bin.filePath(QStringLiteral("TVKChart")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // The script writes its argument count, sleeps 0.3 s and then appends finished, so a
        // complete file proves no arguments were passed and the client waited for the end.
        program.write(QStringLiteral("#!/bin/sh\necho \"arguments $#\" > '%1'\nsleep 0.3\n"
                                     "echo finished >> '%1'\n")
                          .arg(mark)
                          .toUtf8());
        program.close();
        // The owner execute bit is needed for the program to be found and run from PATH.
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // Puts bin before the rest of PATH with a colon separator, so TVKChart is found there first;
    // restored right after the trigger.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    openClient();
    logIn(operatorName);
    bool eventHandled = false;
    // A zero-timeout timer fires on the next event-loop pass; the flag turns true only if the
    // client processes events while it waits.
    QTimer::singleShot(0, m_window.get(), [&eventHandled] { eventHandled = true; });

    m_window->findChild<QAction *>(QStringLiteral("NUserRep"))->trigger();
    qputenv("PATH", path);

    // Still false: the client handled no event while the program ran.
    QCOMPARE(eventHandled, false);
    QFile ran(mark);
    // Both the no-right row and the missing program leave no mark file.
    QCOMPARE(ran.exists(), runs);
    if (runs) {
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(ran.readAll()), QStringLiteral("arguments 0\nfinished\n"));
    }
    QCOMPARE(m_messages.texts(), messages);
}

// QTEST_MAIN creates the application and runs every test slot; the moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
