#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Renders the IC card dialog to TForm8.png in folder: a card of the server's first
// subscriber written into a reader folder of its own (so no real reader is touched and no
// log row is written), then "测试" and "读卡" pressed. False when the server has no
// subscriber or the picture could not be written.
bool renderTForm8Screenshot(ScreenContext &context, const QString &folder);

} // namespace tvk::client
