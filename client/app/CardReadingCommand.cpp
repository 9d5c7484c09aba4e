#include "CardReadingCommand.h"

#include "MessageService.h"
#include "ScreenContext.h"
#include "TForm8.h"

namespace tvk::client {

ScreenCommand cardReadingCommand() {
    ScreenCommand command{QStringLiteral("R2Click"), QString(), false, {}, {}};
    command.open = [](ScreenContext &context, WorkArea &) {
        TForm8 form(context, false); // owned by the main window; freed when it closes
        context.messages.execModal(form);
    };
    return command;
}

} // namespace tvk::client
