#pragma once

#include "ScreenCommands.h"

namespace tvk::client {

// The main window's command of the viewing-service charging screen.
ScreenCommand viewingChargeCommand(); // N1Click: TFrame19

} // namespace tvk::client
