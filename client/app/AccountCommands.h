#pragma once

#include "ScreenCommands.h"

namespace tvk::client {

// The main window's commands of the account screens, each with the preparation its handler
// does before and after the screen is hosted.
ScreenCommand newUserCommand();        // N111Click: TFrame2
ScreenCommand modifyUserinfoCommand(); // N121Click: TFrame3
ScreenCommand accountClosingCommand(); // L1Click: TForm5, modal
ScreenCommand cedingAccountCommand();  // C4Click: TFrame11

} // namespace tvk::client
