#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Renders the account screens with the server's data to PNG files named after their classes
// (TFrame2.png, TFrame3.png, TFrame11.png, TForm5.png) in dir. The screens show the first
// subscriber of the store; nothing is saved. False when a file could not be written or the
// store has no subscriber.
bool renderAccountScreenshots(ScreenContext &context, const QString &dir);

} // namespace tvk::client
