#pragma once

#include "ScreenCommands.h"

namespace tvk::client {

// The main window's commands of the card reissue, the set-top box history and the two
// catalogue screens, each with the preparation its handler does around hosting the screen.
ScreenCommand reissueCommand();     // G1Click: TFrame31
ScreenCommand boxHistoryCommand();  // D1Click: TFrame10
ScreenCommand categorySetCommand(); // C3Click: TFrame16
ScreenCommand programSetCommand();  // N6Click: TFrame20

} // namespace tvk::client
