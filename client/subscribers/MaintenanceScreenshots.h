#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Pictures of the card reissue, the set-top box history and the two catalogue screens with
// the server's data, for `tvk-client --screenshots DIR`: DIR/TFrame31.png (the first
// subscriber looked up, the card image prepared), DIR/TFrame10.png (the history of a
// transferred account when the store has one), DIR/TFrame16.png and DIR/TFrame20.png. Each
// screen is hosted in a bare panel of the work area's size. Nothing is saved to the store.
// False when the store has no subscriber or a file could not be written.
bool renderMaintenanceScreenshots(ScreenContext &context, const QString &dir);

} // namespace tvk::client
