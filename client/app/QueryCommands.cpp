#include "QueryCommands.h"

#include "MessageService.h"
#include "ScreenContext.h"
#include "TForm7.h"

#include <QWidget>

namespace tvk::client {

namespace {

// The main window's one subscriber query window, made the first time it is asked for.
TForm7 &queryWindow(ScreenContext &context) {
    QWidget *mainWindow = context.mainWindow;
    Q_ASSERT(mainWindow);
    if (auto *window = mainWindow->findChild<TForm7 *>(QString(), Qt::FindDirectChildrenOnly))
        return *window;
    return *new TForm7(context, mainWindow);
}

} // namespace

ScreenCommand userQueryCommand() {
    ScreenCommand query{QStringLiteral("Q1Click"), QStringLiteral("UserQuery"), false, {}, {}};
    query.open = [](ScreenContext &context, WorkArea &) {
        context.messages.execModal(queryWindow(context));
    };
    return query;
}

} // namespace tvk::client
