#pragma once

#include "ToolBarIcons.h"

#include <QString>
#include <vector>

namespace tvk::client {

// Where the main window's commands stand: its menus, the pop-up menu of the login button,
// the navigation bar and the tool bar, each entry with its caption and the handler of
// TForm1 it runs. Captions are marked for translation in TForm1's context.
class MainWindowLayout {
public:
    // A menu item or a navigation item.
    struct Entry {
        const char *caption; // "-": a separator
        const char *handler; // a slot of TForm1 ("N111Click"); nullptr: no action
        const char *name;    // the component's name; nullptr: the handler's without "Click"

        bool isSeparator() const;
        QString componentName() const;
    };
    struct Menu {
        const char *caption;
        const char *name;
        std::vector<Entry> items;
    };
    struct NavigationGroup {
        const char *caption;
        std::vector<Entry> items;
    };
    struct ToolButton {
        const char *hint; // "-": a separator
        ToolBarIcons::Kind icon;
        const char *handler; // nullptr: no action
        bool dropsDownPopupMenu;

        bool isSeparator() const;
    };

    static const std::vector<Menu> &mainMenu();
    static const std::vector<Entry> &popupMenu();
    static const std::vector<NavigationGroup> &navigationBar();
    static const std::vector<ToolButton> &toolBar();
    // The tool bar's picture of a handler, for its navigation items; Document when the tool
    // bar has no button for it.
    static ToolBarIcons::Kind iconOf(const char *handler);
};

} // namespace tvk::client
