#include "MaintenanceCommands.h"

#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TFrame10.h"
#include "TFrame16.h"
#include "TFrame20.h"
#include "TFrame31.h"
#include "WorkArea.h"

namespace tvk::client {

namespace {

void cancelPendingEdit(ScreenContext &context) {
    context.data.CDSUserinfo->cancel();
}

} // namespace

// The panel hook runs once before hosting, so that the subscriber already current when the
// screen opens gets its card image at once, dated with the moment just taken.
ScreenCommand reissueCommand() {
    ScreenCommand reissue = ScreenCommand::named("G1Click", "ReIssue");
    reissue.prepare = cancelPendingEdit;
    reissue.open = [](ScreenContext &context, WorkArea &workArea) {
        auto screen = std::make_unique<TFrame31>(context);
        screen->takeReissueMoment();
        screen->Frame181cxDBTextEdit1PropertiesChange();
        workArea.host(std::move(screen));
    };
    return reissue;
}

ScreenCommand boxHistoryCommand() {
    ScreenCommand history = ScreenCommand::named("D1Click", "STBCheck");
    history.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame10>(context));
    };
    return history;
}

// The main window has always appended an empty row to CDSUserinfo before it opens the class
// screen; the row stays unposted, and the next subscriber screen cancels it.
ScreenCommand categorySetCommand() {
    ScreenCommand classes = ScreenCommand::named("C3Click", "CategorySet");
    classes.prepare = [](ScreenContext &context) { context.data.CDSUserinfo->append(); };
    classes.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame16>(context));
    };
    return classes;
}

ScreenCommand programSetCommand() {
    ScreenCommand programs = ScreenCommand::named("N6Click", "ProgramSet");
    programs.prepare = cancelPendingEdit;
    programs.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame20>(context));
    };
    return programs;
}

} // namespace tvk::client
