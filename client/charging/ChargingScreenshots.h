#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Pictures of the viewing-service charging screen with demo data, for
// `tvk-client --screenshots DIR`: DIR/TFrame19.png (a subscriber with lines computed for three
// months of the preferred classes) and DIR/TFrame19-TabSheet6.png (the cancellation tab with
// the subscriber's latest receipt). The subscriber is the one of the latest valid viewing
// receipt; nothing is posted. False when the server has no such subscriber or a file cannot
// be written.
bool renderChargingScreenshots(ScreenContext &context, const QString &dir);

} // namespace tvk::client
