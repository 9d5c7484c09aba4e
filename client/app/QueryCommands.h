#pragma once

#include "ScreenCommands.h"

namespace tvk::client {

// The main window's "用户查询(&Q)" (Q1Click, module key UserQuery): the subscriber query
// window TForm7, shown modally. The window is made once for the run, as a child of the main
// window, so that its last search survives closing and reopening it.
ScreenCommand userQueryCommand();

} // namespace tvk::client
