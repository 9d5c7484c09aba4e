#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Pictures of the fee table and the two custom service screens with the server's data, for
// `tvk-client --screenshots DIR`: DIR/TFrame21.png (the fee columns of the classes that
// exist), DIR/TFrame24.png (every item, offered or not), DIR/TFrame23.png (a subscriber with
// custom service receipts looked up, the offered items to choose from) and
// DIR/TFrame23-TabSheet2.png (that subscriber's valid custom service receipts). Each screen
// is hosted in a bare panel of the work area's size. Nothing is saved to the store; the
// service items are left as the charging screen reads them. False when the store has no
// subscriber or a file could not be written.
bool renderFeeScreenshots(ScreenContext &context, const QString &dir);

} // namespace tvk::client
