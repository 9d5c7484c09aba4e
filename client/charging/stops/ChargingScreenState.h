#pragma once

#include "SqlDateTime.h"

#include <functional>

namespace tvk::client {

struct ScreenContext;
class TFrame_ProgramTree;

// What the tabs of the viewing-service charging screen (TFrame19) share: the screen's
// context, its class tree, the reference time of the last "关  停" / "开  通" press, and the
// screen's LoadStatusTree, which rebuilds the tree from the status row (and empties every
// tab's lines through clearLines).
struct ChargingScreenState {
    ScreenContext &context;
    TFrame_ProgramTree &tree;
    // The server time read when "关  停" or "开  通" was last pressed; one value for both tabs.
    SqlDateTime referenceTime;
    std::function<void()> loadStatusTree;
};

} // namespace tvk::client
