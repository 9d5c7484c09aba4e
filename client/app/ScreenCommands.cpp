/*
 * Builds the one table of module commands that the main window looks up by handler name. Each row
 * is a ScreenCommand, made either by a helper here or by a helper from a module's command header.
 * A row made only by named() has no open step, so isAvailable() is false and the command stays
 * disabled. all() builds the vector on its first call and keeps it for the rest of the run. find()
 * scans it and returns a pointer into it.
 */
#include "ScreenCommands.h"

#include "AccountCommands.h"
#include "CardReadingCommand.h"
#include "ChargingCommands.h"
#include "FeeCommands.h"
#include "MaintenanceCommands.h"
#include "OpenPrtDsgFrom.h"
#include "QueryCommands.h"
#include "ScreenContext.h"
#include "StatisticsProgram.h"
#include "TFrame22.h"
#include "WorkArea.h"

namespace tvk::client {

namespace {

// Besides the check of its module key, this command needs the administrator's level. Its open step
// creates a TFrame22 and hosts it in the work area.
ScreenCommand operatorManagement() {
    ScreenCommand open = ScreenCommand::named("O1Click", "OperManage");
    open.administratorsOnly = true;
    open.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame22>(context));
    };
    return open;
}

// The invoice layout designer is a window of the invoice library, not a hosted screen.
ScreenCommand invoiceDesign() {
    ScreenCommand design = ScreenCommand::named("N20Click", "ReceiptDes");
    // The work area parameter is unnamed and unused because the designer opens as its own window,
    // so the screen hosted before stays.
    design.open = [](ScreenContext &context, WorkArea &) {
        OpenPrtDsgFrom(context.mainWindow, context.settings, context.messages);
    };
    return design;
}

ScreenCommand userStatistics() {
    ScreenCommand start = ScreenCommand::named("NUserRepClick", "UserStat");
    // Runs the statistics program and blocks until it ends. Nothing is hosted, so the work area
    // keeps what it showed.
    start.open = [](ScreenContext &, WorkArea &) { StatisticsProgram::run(); };
    return start;
}

// The rows are listed in the order of the main window's commands. The trailing comments name the
// window each row opens.
std::vector<ScreenCommand> createCommands() {
    return {
        newUserCommand(),                                 // TFrame2
        modifyUserinfoCommand(),                          // TFrame3
        accountClosingCommand(),                          // TForm5, modal
        cedingAccountCommand(),                           // TFrame11
        reissueCommand(),                                 // TFrame31
        viewingChargeCommand(),                           // TFrame19
        serviceChargeCommand(),                           // TFrame23
        userQueryCommand(),                               // TForm7, modal
        feeTableCommand(),                                // TFrame21
        serviceItemsCommand(),                            // TFrame24
        invoiceDesign(),                                  // the invoice layout designer
        operatorManagement(),                             // TFrame22
        ScreenCommand::named("N12Click", "LogQuery"),     // TFrame29
        ScreenCommand::named("N14Click", "DBbackup"),     // TFrame30
        ScreenCommand::named("N5Click", "HistoryMag"),    // TFrame26
        boxHistoryCommand(),                              // TFrame10
        categorySetCommand(),                             // TFrame16
        programSetCommand(),                              // TFrame20
        userStatistics(),                                 // TVKChart
        ScreenCommand::named("N7Click", "ChargeStat"),    // TFrame32
        ScreenCommand::named("N22Click", "ReceiptStatu"), // TFrame35
        cardReadingCommand(),                             // TForm8, modal, writing disabled
    };
}

} // namespace

const std::vector<ScreenCommand> &ScreenCommands::all() {
    // This is a function-local static, built once on the first call. The vector is never changed
    // afterwards, so the references from all() and the pointers from find() stay valid for the
    // rest of the program.
    static const std::vector<ScreenCommand> commands = createCommands();
    return commands;
}

// The search is linear and the first row with the exact handler wins. A second row with the same
// handler would never be found.
const ScreenCommand *ScreenCommands::find(const QString &handler) {
    for (const ScreenCommand &command : all()) {
        if (command.handler == handler)
            return &command;
    }
    return nullptr;
}

} // namespace tvk::client
