#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Pictures of the subscriber query with the server's data, for `tvk-client --screenshots
// DIR`: DIR/TForm7.png (a search for every subscriber, its first page shown) and
// DIR/TForm34-preview.png (the print preview of that page's report). Nothing is saved to the
// store. False when a file could not be written.
bool renderTForm7Screenshot(ScreenContext &context, const QString &dir);

} // namespace tvk::client
