#pragma once

#include <QIcon>
#include <QPixmap>

namespace tvk::client {

// The pictures of the main window's tool bar and navigation bar, drawn here with QPainter
// so that the client ships no image files: 32 by 32 at full size, crisp when scaled down.
class ToolBarIcons {
public:
    enum class Kind {
        Exit,
        CloseWindow,
        Login,
        ReadCard,
        NewUser,
        ModifyUser,
        ViewingService,
        CustomCharge,
        Reissue,
        Query,
        Operators,
        Log,
        Help,
        Document,   // the navigation items that have no tool button
        Television, // the program's own picture (about box)
    };

    static constexpr int Size = 32;

    static QPixmap pixmap(Kind kind, int size = Size);
    static QIcon icon(Kind kind);
};

} // namespace tvk::client
