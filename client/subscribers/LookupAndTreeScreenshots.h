#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// Pictures of the lookup panel and the two class trees with demo data, for
// `tvk-client --screenshots DIR`: DIR/TFrame18.png, DIR/TFrame4.png and
// DIR/TFrame_ProgramTree.png. Each loads a demo subscriber into CDSUserinfo. False when the
// server has no subscriber to show or the file cannot be written.
bool renderTFrame18Screenshot(ScreenContext &context, const QString &dir);
bool renderTFrame4Screenshot(ScreenContext &context, const QString &dir);
bool renderTFrame_ProgramTreeScreenshot(ScreenContext &context, const QString &dir);

} // namespace tvk::client
