#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Pictures of the stop and reopen tabs of the viewing-service charging screen with demo data,
// each tab beside the filled class tree: DIR/TFrame19-TabSheet2.png (the in-force classes
// ready to stop, the date editor over the first stop date) and DIR/TFrame19-TabSheet3.png
// (the stopped classes ready to reopen). Loads a demo subscriber with a stopped class into
// CDSUserinfo; nothing is posted. False when the server has no subscriber to show or a file
// cannot be written.
bool renderClassStopScreenshots(ScreenContext &context, const QString &dir);

} // namespace tvk::client
