#pragma once

#include "ScreenCommands.h"

namespace tvk::client {

// The main window's commands of the fee table and the two custom service screens, each with
// the preparation its handler does around hosting the screen.
ScreenCommand feeTableCommand();      // Menu_usertypeClick: TFrame21
ScreenCommand serviceItemsCommand();  // N4Click: TFrame24
ScreenCommand serviceChargeCommand(); // N_MyServiceClick: TFrame23

} // namespace tvk::client
