/*
 * Builds the main window from the MainWindowLayout tables (menus, a popup menu, a tool bar, a
 * navigation bar) and binds each entry by name to a slot of this window. Clicking an entry invokes
 * that slot through Qt's meta-object system. A module slot looks up its ScreenCommand, checks
 * availability and the operator's rights, runs the optional prepare step and opens the screen in
 * the work area, swallowing any std::exception. Construction order matters: the popup menu must
 * exist before the tool bar, and the navigation bar before the work area. Status panels are
 * indexed by the StatusPanel enum; a one-second timer refreshes the clock, and
 * CurrentOperator::changed refreshes the operator panels.
 */
#include "TForm1.h"

#include "AppSettings.h"
#include "CardLayer.h"
#include "CloseScreenEvent.h"
#include "CurrentOperator.h"
#include "Login.h"
#include "MessageService.h"
#include "NavigationBar.h"
#include "RightsCheck.h"
#include "ScreenCommands.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TAboutBox.h"
#include "WorkArea.h"
#include "Workstation.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tvk::client {

namespace {

// One status bar label: its width in pixels, its fixed caption and its horizontal alignment.
struct StatusPanelLayout {
    // A fixed width for every panel but the last, which takes it as a minimum width instead.
    int width;
    const char *text; // the fixed text; nullptr for the panels filled at run time
    // Horizontal only; createStatusBar adds vertical centring to it.
    Qt::Alignment alignment;
};

// The last panel, the clock, stretches to the window's right edge.
const StatusPanelLayout StatusPanels[TForm1::StatusPanelCount] = {
    {50, QT_TRANSLATE_NOOP("tvk::client::TForm1", "登陆："), Qt::AlignLeft},
    {100, nullptr, Qt::AlignLeft},
    {50, QT_TRANSLATE_NOOP("tvk::client::TForm1", "权限："), Qt::AlignLeft},
    {100, nullptr, Qt::AlignLeft},
    {50, QT_TRANSLATE_NOOP("tvk::client::TForm1", "编号："), Qt::AlignRight},
    {50, nullptr, Qt::AlignLeft},
    {350, nullptr, Qt::AlignLeft},
    {65, QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统时间："), Qt::AlignLeft},
    {50, nullptr, Qt::AlignLeft},
};

// The status panel captions are marked with QT_TRANSLATE_NOOP in TForm1's context and translated
// here at run time, so the marked context must match the class that tr looks up.
QString translated(const char *text) {
    return TForm1::tr(text);
}

} // namespace

TForm1::TForm1(ScreenContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Form1"));
    createMenus();
    // Made before the tool bar, because a tool button that drops down a menu attaches PopupMenu1.
    createPopupMenu1();
    createToolBar();
    // Made before the work area, which puts the navigation bar into the splitter.
    createNavigationBar();
    createWorkArea();
    createStatusBar();
    // One about box is made here and shown again each time by V1Click.
    AboutBox = new TAboutBox(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 1000 ms, because the clock panel shows seconds.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The operator panels refresh each time CurrentOperator emits changed, not only at start.
    connect(&m_context.currentOperator, &CurrentOperator::changed, this,
            &TForm1::showCurrentOperator);
    // Runs last because it writes to status panels and starts Timer1, both made above.
    FormCreate();
}

// The hosted screen goes first, while the data sets it may touch on its way out still exist.
TForm1::~TForm1() {
    Panel1->closeScreen();
}

void TForm1::FormCreate() {
    const QString computer = Workstation::hostName();
    // An empty host name shows a fixed placeholder instead of a blank panel.
    statusPanel(ComputerName)->setText(computer.isEmpty() ? QStringLiteral("Unkown") : computer);
    setWindowTitle(caption());
    showCurrentOperator();
    // The clock panel stays empty until the first timeout, one second after start.
    Timer1->start();
}

QString TForm1::caption() const {
    // With no card in the context the area number shows as 0, giving a title that ends in "[地区号:
    // 0]".
    return tr("TVK数字电视用户收费管理系统") + QStringLiteral("  [") + tr("地区号: ") +
           QString::number(m_context.card ? m_context.card->GetAddrNo() : 0) + QStringLiteral("]");
}

// ---- building the window ----

void TForm1::createMenus() {
    // menuBar() returns the window's own menu bar and creates it on the first call.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // One menu per layout entry, in table order; the object name comes from the layout so each
    // menu can be found by name.
    for (const MainWindowLayout::Menu &layout : MainWindowLayout::mainMenu()) {
        QMenu *menu = MainMenu1->addMenu(translated(layout.caption));
        menu->setObjectName(QString::fromLatin1(layout.name));
        addMenuItems(menu, layout.items);
    }
}

void TForm1::createPopupMenu1() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addMenuItems(PopupMenu1, MainWindowLayout::popupMenu());
}

void TForm1::addMenuItems(QMenu *menu, const std::vector<MainWindowLayout::Entry> &entries) {
    for (const MainWindowLayout::Entry &entry : entries) {
        // A separator gets no action, so it never takes a handler.
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(translated(entry.caption));
        action->setObjectName(entry.componentName());
        // An entry without a handler is still added, but it is never connected, so it stays
        // enabled and does nothing.
        if (entry.handler)
            bindHandler(action, entry.handler);
    }
}

void TForm1::createToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(ToolBarHeight);
    ToolBar1->setIconSize(QSize(ToolBarIcons::Size, ToolBarIcons::Size));
    // This keeps a right click on the tool bar from opening the main window's menu for hiding tool
    // bars.
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Counts buttons only; separators do not advance it, so the names run ToolButton1, ToolButton2
    // and so on without gaps.
    int number = 0;
    for (const MainWindowLayout::ToolButton &layout : MainWindowLayout::toolBar()) {
        if (layout.isSeparator())
            ToolBar1->addSeparator();
        else
            addToolButton(layout, ++number);
    }
}

void TForm1::addToolButton(const MainWindowLayout::ToolButton &layout, int number) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QStringLiteral("ToolButton%1").arg(number));
    button->setIcon(ToolBarIcons::icon(layout.icon));
    button->setIconSize(QSize(ToolBarIcons::Size, ToolBarIcons::Size));
    button->setToolTip(translated(layout.hint));
    button->setAutoRaise(true);
    int width = ToolButtonWidth;
    // A drop-down button shares PopupMenu1 and is widened for its arrow: 39 + 14 = 53 pixels.
    if (layout.dropsDownPopupMenu) {
        button->setMenu(PopupMenu1);
        // In MenuButtonPopup mode the button's face still runs its handler, while the arrow opens
        // the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        width += DropDownArrowWidth;
    }
    button->setFixedSize(width, ToolButtonHeight);
    if (layout.handler)
        bindHandler(button, layout.handler);
    ToolBar1->addWidget(button);
}

void TForm1::createNavigationBar() {
    // Created without a parent; the splitter in createWorkArea adopts it.
    dxNavBar1 = new NavigationBar;
    for (const MainWindowLayout::NavigationGroup &layout : MainWindowLayout::navigationBar()) {
        const int group = dxNavBar1->addGroup(translated(layout.caption));
        for (const MainWindowLayout::Entry &entry : layout.items) {
            QToolButton *item = dxNavBar1->addItem(
                group, translated(entry.caption),
                ToolBarIcons::icon(MainWindowLayout::iconOf(entry.handler)), entry.componentName());
            bindHandler(item, entry.handler);
        }
    }
}

// The navigation bar and the work area side by side; the splitter folds the navigation bar
// away when dragged to the left.
void TForm1::createWorkArea() {
    Panel1 = new WorkArea;
    cxSplitter1 = new QSplitter(Qt::Horizontal, this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->addWidget(dxNavBar1);
    cxSplitter1->addWidget(Panel1);
    // Only the navigation bar may collapse; the work area can never be dragged away.
    cxSplitter1->setCollapsible(0, true);
    cxSplitter1->setCollapsible(1, false);
    // When the window is widened, only the work area grows.
    cxSplitter1->setStretchFactor(0, 0);
    cxSplitter1->setStretchFactor(1, 1);
    // 10'000 is just a large share. QSplitter scales the sizes to the space it has, so the
    // navigation bar starts at about NavigationBar::Width and the work area takes the rest.
    cxSplitter1->setSizes({NavigationBar::Width, 10'000});
    setCentralWidget(cxSplitter1);
}

void TForm1::createStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // There is no size grip, so the clock panel runs to the window's edge.
    StatusBar1->setSizeGripEnabled(false);
    // Labels are pushed in index order, so m_statusPanels[i] is panel i and the StatusPanel values
    // index it directly.
    for (int panel = 0; panel < StatusPanelCount; ++panel) {
        const StatusPanelLayout &layout = StatusPanels[panel];
        // A panel with nullptr text starts empty and is filled at run time.
        auto *label = new QLabel(layout.text ? translated(layout.text) : QString(), StatusBar1);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panel));
        label->setAlignment(layout.alignment | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the last panel stretches (factor 1); for the clock this means at least 50 pixels
        // plus all spare width.
        const bool last = panel == StatusPanelCount - 1;
        if (last)
            label->setMinimumWidth(layout.width);
        else
            label->setFixedWidth(layout.width);
        StatusBar1->addWidget(label, last ? 1 : 0);
        m_statusPanels.push_back(label);
    }
}

// ---- running the commands ----

bool TForm1::isHandlerAvailable(const QString &handler) {
    // A handler with no ScreenCommand, such as the window's own C1Click, counts as available. Only
    // a command that reports itself unavailable disables its entries.
    const ScreenCommand *command = ScreenCommands::find(handler);
    return !command || command->isAvailable();
}

void TForm1::bindHandler(QAction *action, const char *handler) {
    action->setProperty("handler", QString::fromLatin1(handler));
    // Availability is decided once, when the entry is built; nothing here enables or disables the
    // entry later.
    action->setEnabled(isHandlerAvailable(QString::fromLatin1(handler)));
    // Triggering runs the slot whose name is handler, through runHandler.
    connect(action, &QAction::triggered, this, [this, handler] { runHandler(handler); });
}

void TForm1::bindHandler(QAbstractButton *button, const char *handler) {
    button->setProperty("handler", QString::fromLatin1(handler));
    button->setEnabled(isHandlerAvailable(QString::fromLatin1(handler)));
    connect(button, &QAbstractButton::clicked, this, [this, handler] { runHandler(handler); });
}

void TForm1::runHandler(const char *handler) {
    // Finds the method by name in the meta-object and calls it at once, so only the names declared
    // as slots in the header can be reached.
    const bool found = QMetaObject::invokeMethod(this, handler, Qt::DirectConnection);
    // Checked only in debug builds; in a release build an unknown name does nothing.
    Q_ASSERT_X(found, handler, "the layout names a handler that TForm1 does not have");
}

void TForm1::runModule(const QString &handler) {
    // Each module slot passes its own name, and that name is the key ScreenCommands::find looks
    // up.
    const ScreenCommand *command = ScreenCommands::find(handler);
    Q_ASSERT_X(command, qPrintable(handler), "a module handler without a command");
    // The availability test is repeated here, so a command unavailable now does not run even if
    // its entry was enabled.
    if (command && command->isAvailable())
        runCommand(*command);
}

bool TForm1::checkRight(const QString &moduleKey) {
    // A fresh RightsCheck on each call reads the context as it is at that moment.
    return RightsCheck(m_context).allows(moduleKey);
}

void TForm1::runCommand(const ScreenCommand &command) {
    // A command with an empty module key skips the rights check entirely.
    if (!command.moduleKey.isEmpty()) {
        RightsCheck rights(m_context);
        // administratorsOnly switches to the administration check for the same key.
        const bool allowed = command.administratorsOnly
                                 ? rights.allowsAdministration(command.moduleKey)
                                 : rights.allows(command.moduleKey);
        // A refusal returns before prepare, so no part of the command runs.
        if (!allowed)
            return;
    }
    // prepare is optional; when present it runs before open, with the same context.
    if (command.prepare)
        command.prepare(m_context);
    openSwallowingErrors(command);
}

// A screen that cannot be made tells the operator nothing: the command simply does not
// open, and the screen shown before stays when the error came before hosting.
void TForm1::openSwallowingErrors(const ScreenCommand &command) {
    // Only exceptions derived from std::exception are caught; any other exception passes on to the
    // caller.
    try {
        command.open(m_context, *Panel1);
    } catch (const std::exception &) {
    }
}

QWidget *TForm1::hostedScreen() const {
    return Panel1->screen();
}

bool TForm1::event(QEvent *event) {
    // Screens close themselves by posting this event. It is handled like the close-screen command
    // and consumed, so QMainWindow never sees it.
    if (event->type() == CloseScreenEvent::Type) {
        C1Click();
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::showCurrentOperator() {
    const CurrentOperator &current = m_context.currentOperator;
    // Panels 0, 2 and 4 keep their fixed captions; only the value panels beside them change.
    statusPanel(OperatorName)->setText(current.name());
    statusPanel(OperatorLevel)->setText(current.level());
    statusPanel(OperatorNumber)->setText(current.number());
}

void TForm1::Timer1Timer() {
    // The format is rebuilt on every tick, so a change to SqlLiteral's short date format shows
    // within a second; HH gives 24-hour time.
    const QString format = SqlLiteral::shortDateFormat() + QStringLiteral(" HH:mm:ss");
    statusPanel(Clock)->setText(QDateTime::currentDateTime().toString(format));
}

// ---- the handlers ----

void TForm1::N111Click() {
    // Each module slot passes its own name. That name must match a ScreenCommands key, or
    // runModule asserts in a debug build and does nothing in a release build.
    runModule(QStringLiteral("N111Click"));
}
void TForm1::N121Click() {
    runModule(QStringLiteral("N121Click"));
}
void TForm1::L1Click() {
    runModule(QStringLiteral("L1Click"));
}
void TForm1::C4Click() {
    runModule(QStringLiteral("C4Click"));
}
void TForm1::G1Click() {
    runModule(QStringLiteral("G1Click"));
}
void TForm1::N1Click() {
    runModule(QStringLiteral("N1Click"));
}
void TForm1::N_MyServiceClick() {
    runModule(QStringLiteral("N_MyServiceClick"));
}
void TForm1::Q1Click() {
    runModule(QStringLiteral("Q1Click"));
}
void TForm1::Menu_usertypeClick() {
    runModule(QStringLiteral("Menu_usertypeClick"));
}
void TForm1::N4Click() {
    runModule(QStringLiteral("N4Click"));
}
void TForm1::N20Click() {
    runModule(QStringLiteral("N20Click"));
}
void TForm1::O1Click() {
    runModule(QStringLiteral("O1Click"));
}
void TForm1::N12Click() {
    runModule(QStringLiteral("N12Click"));
}
void TForm1::N14Click() {
    runModule(QStringLiteral("N14Click"));
}
void TForm1::N5Click() {
    runModule(QStringLiteral("N5Click"));
}
void TForm1::D1Click() {
    runModule(QStringLiteral("D1Click"));
}
void TForm1::C3Click() {
    runModule(QStringLiteral("C3Click"));
}
void TForm1::N6Click() {
    runModule(QStringLiteral("N6Click"));
}
void TForm1::NUserRepClick() {
    runModule(QStringLiteral("NUserRepClick"));
}
void TForm1::N7Click() {
    runModule(QStringLiteral("N7Click"));
}
void TForm1::N22Click() {
    runModule(QStringLiteral("N22Click"));
}
void TForm1::R2Click() {
    runModule(QStringLiteral("R2Click"));
}

void TForm1::C1Click() {
    // Also reached when a screen posts CloseScreenEvent.
    Panel1->closeScreen();
}

void TForm1::N15Click() {
    // The login, lock and password commands are handled by Login, with this window as the dialogs'
    // parent.
    Login::systemLogin(m_context, this);
}

void TForm1::S2Click() {
    Login::systemLock(m_context, this);
}

void TForm1::P2Click() {
    Login::changePassword(m_context, this);
}

// Closing by the close box asks nothing.
void TForm1::E1Click() {
    // The window closes only on a yes answer; close() then takes the normal close path.
    if (m_context.messages.askYesNo(tr("是否确定退出本系统？"), tr("确定")))
        close();
}

void TForm1::V1Click() {
    // The same AboutBox is shown modally through MessageService each time.
    m_context.messages.execModal(*AboutBox);
}

} // namespace tvk::client
