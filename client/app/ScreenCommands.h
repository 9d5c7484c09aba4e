#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tvk::client {

struct ScreenContext;
class WorkArea;

// A command of the main window that opens a module: a screen hosted in the work area, a
// modal window, or another program. The main window runs it as: the rights check of its
// module key (and the administrator's level where asked), then prepare (its errors reach the
// error display), then open inside an error guard (errors are swallowed; the screen shown
// before stays when the error came before hosting).
struct ScreenCommand {
    QString handler;   // the main window's handler that runs it: "O1Click"
    QString moduleKey; // the power column tested first; empty: no check
    bool administratorsOnly = false;
    // The steps before the screen is created.
    std::function<void(ScreenContext &)> prepare;
    // Creates the screen, prepares the shared data sets it needs and hosts it (the new
    // screen exists before the old one is freed), then the steps after hosting. Empty while
    // the screen is not written yet: the command is shown, disabled.
    std::function<void(ScreenContext &, WorkArea &)> open;

    bool isAvailable() const { return bool(open); }

    // A command of that handler and module key, with nothing to run yet.
    static ScreenCommand named(const char *handler, const char *moduleKey) {
        return ScreenCommand{
            QString::fromLatin1(handler), QString::fromLatin1(moduleKey), false, {}, {}};
    }
};

// The one table of the module commands, in the order of the main window's commands. A new
// screen adds itself here: it fills in its row's prepare and open.
class ScreenCommands {
public:
    static const std::vector<ScreenCommand> &all();
    // nullptr when the handler opens no module (closing a screen, login, exit, about).
    static const ScreenCommand *find(const QString &handler);
};

} // namespace tvk::client
