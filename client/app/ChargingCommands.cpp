#include "ChargingCommands.h"

#include "TFrame19.h"
#include "WorkArea.h"

namespace tvk::client {

// The screen's constructor prepares it (fee table, subscriber, tree, lines); an error there
// reaches the main window's guard before anything is hosted, so the screen shown before stays.
ScreenCommand viewingChargeCommand() {
    ScreenCommand charge{QStringLiteral("N1Click"), QStringLiteral("ReceptSvr"), false, {}, {}};
    charge.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame19>(context));
    };
    return charge;
}

} // namespace tvk::client
