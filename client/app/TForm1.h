#pragma once

#include "MainWindowLayout.h"

#include <QMainWindow>
#include <vector>

class QAbstractButton;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;

namespace tvk::client {

class NavigationBar;
class TAboutBox;
class WorkArea;
struct ScreenCommand;
struct ScreenContext;

// The main window, kept for the whole run: menus, a tool bar, the navigation bar, the work
// area that hosts one screen at a time and the status bar with the operator logged in, the
// workstation and the clock. Every menu item, navigation item and tool button runs one of
// the handlers below; a handler that opens a module first checks the operator's right for
// the module's key (ScreenCommands holds the table). A screen closes itself by posting
// CloseScreenEvent to this window.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int ToolBarHeight = 43;
    static constexpr int ToolButtonWidth = 39;
    static constexpr int ToolButtonHeight = 38;
    static constexpr int DropDownArrowWidth = 14;
    static constexpr int StatusPanelCount = 9;
    // Status panels: 1, 3 and 5 show the operator logged in, 6 the workstation, 8 the clock.
    enum StatusPanel {
        OperatorName = 1,
        OperatorLevel = 3,
        OperatorNumber = 5,
        ComputerName = 6,
        Clock = 8
    };

    explicit TForm1(ScreenContext &context, QWidget *parent = nullptr);
    ~TForm1() override;

    QMenuBar *MainMenu1;
    QMenu *PopupMenu1;
    QToolBar *ToolBar1;
    NavigationBar *dxNavBar1;
    QSplitter *cxSplitter1;
    WorkArea *Panel1;
    QStatusBar *StatusBar1;
    QTimer *Timer1;
    TAboutBox *AboutBox;

    QLabel *statusPanel(int panel) const { return m_statusPanels.at(std::size_t(panel)); }
    // The screen hosted in the work area; nullptr when none.
    QWidget *hostedScreen() const;

    // Whether the operator logged in has the right of this module key; a refusal says why.
    // Screens use it too.
    bool checkRight(const QString &moduleKey);
    // Runs a module command: its rights check, then its steps (ScreenCommand).
    void runCommand(const ScreenCommand &command);
    // False for a module whose screen is not written yet: its menu item, navigation item and
    // tool button are disabled.
    static bool isHandlerAvailable(const QString &handler);

public slots:
    // The modules (ScreenCommands).
    void N111Click();
    void N121Click();
    void L1Click();
    void C4Click();
    void G1Click();
    void N1Click();
    void N_MyServiceClick();
    void Q1Click();
    void Menu_usertypeClick();
    void N4Click();
    void N20Click();
    void O1Click();
    void N12Click();
    void N14Click();
    void N5Click();
    void D1Click();
    void C3Click();
    void N6Click();
    void NUserRepClick();
    void N7Click();
    void N22Click();
    void R2Click();
    // The window's own commands.
    void C1Click();  // closes the hosted screen
    void N15Click(); // login
    void S2Click();  // lock
    void P2Click();  // change password
    void E1Click();  // exit, after asking
    void V1Click();  // about box
    void Timer1Timer();

protected:
    // The close-screen message.
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void createMenus();
    void createPopupMenu1();
    void createToolBar();
    void addToolButton(const MainWindowLayout::ToolButton &layout, int number);
    void createNavigationBar();
    void createWorkArea();
    void createStatusBar();
    void addMenuItems(QMenu *menu, const std::vector<MainWindowLayout::Entry> &entries);
    void bindHandler(QAction *action, const char *handler);
    void bindHandler(QAbstractButton *button, const char *handler);
    void runHandler(const char *handler);
    void runModule(const QString &handler);
    void openSwallowingErrors(const ScreenCommand &command);
    void showCurrentOperator();
    QString caption() const;

    ScreenContext &m_context;
    std::vector<QLabel *> m_statusPanels;
};

} // namespace tvk::client
