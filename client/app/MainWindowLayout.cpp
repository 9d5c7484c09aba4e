/*
 * Fixed tables of the main window's commands, each built once on its first call as a
 * function-local static and handed out by reference, so callers can keep references for the whole
 * run. The menus, the pop-up menu, the navigation bar and the tool bar name the same TForm1 slots
 * by their handler strings, so one command can be reached from several places. Captions are only
 * marked with QT_TRANSLATE_NOOP: the stored text is the source string, and translating it in
 * TForm1's context is left to the code that builds the widgets. iconOf links the tables by looking
 * a handler up in the tool bar to give a navigation item the same picture.
 */
#include "MainWindowLayout.h"

#include <QtGlobal>
#include <cstring>

namespace tvk::client {

namespace {

using Entry = MainWindowLayout::Entry;
using Icon = ToolBarIcons::Kind;

// The caption (or hint) that marks a separator. It is compared by content with strcmp, so any "-"
// literal counts, not only this pointer.
constexpr const char *Separator = "-";

// With name left null, componentName later derives the component's name from the handler.
Entry item(const char *caption, const char *handler, const char *name = nullptr) {
    return Entry{caption, handler, name};
}

Entry separator() {
    return Entry{Separator, nullptr, nullptr};
}

} // namespace

// caption must not be null here, since strcmp reads it; every entry in these tables has one.
bool MainWindowLayout::Entry::isSeparator() const {
    return std::strcmp(caption, Separator) == 0;
}

// An explicit name wins; otherwise the last five characters are cut from the handler without
// checking that they read "Click": "N111Click" gives "N111" and "N_MyServiceClick" gives
// "N_MyService". The help item has no handler, so it carries its name "HelpContents1" itself.
QString MainWindowLayout::Entry::componentName() const {
    if (name)
        return QString::fromLatin1(name);
    QString component = QString::fromLatin1(handler);
    component.chop(int(std::strlen("Click")));
    return component;
}

// Tool buttons mark separators through their hint, since they have no caption.
bool MainWindowLayout::ToolButton::isSeparator() const {
    return std::strcmp(hint, Separator) == 0;
}

// Six menus in menu-bar order, each with its component name and its items in display order.
// Changing a handler string changes which TForm1 slot runs and, for items without a name, the
// derived component name as well.
const std::vector<MainWindowLayout::Menu> &MainWindowLayout::mainMenu() {
    static const std::vector<Menu> menus = {
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "文件(&F)"),
         "File1",
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "关闭当前窗口(&C)"), "C1Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统登录(&L)"), "N15Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统锁定(&S)"), "S2Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "更改密码(&P)"), "P2Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "读卡(&R)"), "R2Click"), separator(),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "退出(&E)"), "E1Click")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户服务(&U)"),
         "UserService1",
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "创建新用户(&N)"), "N111Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "修改用户信息(&M)"), "N121Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "退户(&L)"), "L1Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "过户(&C)"), "C4Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "补卡(&G)"), "G1Click"), separator(),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "收视服务(&B)"), "N1Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "自定义收费(&S)"), "N_MyServiceClick"),
          separator(), item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户查询(&Q)"), "Q1Click")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统管理(&S)"),
         "SystemManage1",
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户类型设定(&N)"), "Menu_usertypeClick"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "自定义收费设定(&T)"), "N4Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "发票设计(F)"), "N20Click"), separator(),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "操作员管理(&O)"), "O1Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "查看日志(&L)"), "N12Click"), separator(),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "数据库备份(&B)"), "N14Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "历史数据管理(&H)"), "N5Click"),
          separator(),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "顶盒轨迹查询(&D)"), "D1Click")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "节目类管理(&P)"),
         "Category1",
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "类别设置(&C)"), "C3Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "节目设置(&P)"), "N6Click")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "统计报表(&R)"),
         "Statement1",
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户统计(&I)"), "NUserRepClick"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "收费结算及统计(&C)"), "N7Click"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "收视情况统计(&V)"), "N22Click")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "帮助(&H)"),
         "Help1",
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "TVK 帮助(&H)"), nullptr, "HelpContents1"),
          separator(), item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "关于TVK(&A)"), "V1Click")}},
    };
    // The static lives until the program ends, so the returned reference stays valid.
    return menus;
}

// The drop-down of the tool bar's login button, the only button whose dropsDownPopupMenu is true.
// Its handlers are the same as those of three "文件" items, so each item needs an explicit name;
// otherwise they would derive the same names "N15", "S2" and "P2" as the menu items.
const std::vector<MainWindowLayout::Entry> &MainWindowLayout::popupMenu() {
    static const std::vector<Entry> items = {
        item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统登陆"), "N15Click", "PopupLogin1"),
        item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统锁定"), "S2Click", "PopupLock1"),
        item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "更改密码"), "P2Click", "PopupPassword1"),
    };
    return items;
}

// Four groups with explicit names dxNavBar1Item1 to dxNavBar1Item20, numbered straight through all
// groups. Two captions begin with a blank; it is part of the source string, so removing it changes
// the key under which the text is translated.
const std::vector<MainWindowLayout::NavigationGroup> &MainWindowLayout::navigationBar() {
    static const std::vector<NavigationGroup> groups = {
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户服务"),
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "创建新用户"), "N111Click",
               "dxNavBar1Item1"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "修改用户信息"), "N121Click",
               "dxNavBar1Item2"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户收视服务"), "N1Click",
               "dxNavBar1Item3"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "自定义服务收费"), "N_MyServiceClick",
               "dxNavBar1Item4"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "退户"), "L1Click", "dxNavBar1Item5"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "过户"), "C4Click", "dxNavBar1Item6"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "补卡"), "G1Click", "dxNavBar1Item7"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户高级查询"), "Q1Click",
               "dxNavBar1Item8")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统管理"),
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", " 用户类型设定"), "Menu_usertypeClick",
               "dxNavBar1Item9"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "自定义收费设定"), "N4Click",
               "dxNavBar1Item10"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "操作员管理"), "O1Click",
               "dxNavBar1Item11"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "查看日志"), "N12Click", "dxNavBar1Item12"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "数据库备份"), "N14Click",
               "dxNavBar1Item13"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "历史数据管理"), "N5Click",
               "dxNavBar1Item14"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "顶盒轨迹查询"), "D1Click",
               "dxNavBar1Item15"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "发票设计"), "N20Click",
               "dxNavBar1Item16")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "节目类管理"),
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", " 类别设置"), "C3Click", "dxNavBar1Item17"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "节目设置"), "N6Click",
               "dxNavBar1Item18")}},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "统计报表"),
         {item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户统计"), "NUserRepClick",
               "dxNavBar1Item19"),
          item(QT_TRANSLATE_NOOP("tvk::client::TForm1", "收费结算及统计"), "N7Click",
               "dxNavBar1Item20")}},
    };
    return groups;
}

// The buttons in order from left to right. A separator uses Separator as its hint, Icon::Document
// as a filler picture and no handler. The help button has no handler either, and only the login
// button drops down the pop-up menu.
const std::vector<MainWindowLayout::ToolButton> &MainWindowLayout::toolBar() {
    static const std::vector<ToolButton> buttons = {
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "退出系统"), Icon::Exit, "E1Click", false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "关闭当前窗口"), Icon::CloseWindow, "C1Click",
         false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "系统登陆"), Icon::Login, "N15Click", true},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "读卡"), Icon::ReadCard, "R2Click", false},
        {Separator, Icon::Document, nullptr, false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "创建新用户"), Icon::NewUser, "N111Click", false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "修改用户信息"), Icon::ModifyUser, "N121Click",
         false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户收视服务"), Icon::ViewingService, "N1Click",
         false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "自定义服务收费"), Icon::CustomCharge,
         "N_MyServiceClick", false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "补卡"), Icon::Reissue, "G1Click", false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "用户查询"), Icon::Query, "Q1Click", false},
        {Separator, Icon::Document, nullptr, false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "操作员管理"), Icon::Operators, "O1Click", false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "日志查询"), Icon::Log, "N12Click", false},
        {Separator, Icon::Document, nullptr, false},
        {QT_TRANSLATE_NOOP("tvk::client::TForm1", "帮助"), Icon::Help, nullptr, false},
    };
    return buttons;
}

// A linear search for the first button with this handler, compared by content; separators and the
// help button are skipped because their handler is null. For example, "N111Click" gives
// Icon::NewUser, while "N4Click" has no button and gives Document. handler itself must not be
// null.
ToolBarIcons::Kind MainWindowLayout::iconOf(const char *handler) {
    for (const ToolButton &button : toolBar()) {
        if (button.handler && std::strcmp(button.handler, handler) == 0)
            return button.icon;
    }
    return Icon::Document;
}

} // namespace tvk::client
