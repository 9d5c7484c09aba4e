#pragma once

#include "ScreenCommands.h"

namespace tvk::client {

// The main window's "读卡" (R2Click): the IC card dialog TForm8, modal, with writing
// disabled, so only testing and reading are possible there. No right is needed.
ScreenCommand cardReadingCommand();

} // namespace tvk::client
