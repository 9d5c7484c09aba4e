#include "AccountCommands.h"

#include "DBComboBox.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SubscriberTypeList.h"
#include "TDataModule12.h"
#include "TForm5.h"
#include "TFrame11.h"
#include "TFrame2.h"
#include "TFrame3.h"
#include "WorkArea.h"

#include <QComboBox>

namespace tvk::client {

namespace {

void cancelPendingEdit(ScreenContext &context) {
    context.data.CDSUserinfo->cancel();
}

} // namespace

// The new row is appended after hosting: the screen shown before may cancel an edit of
// CDSUserinfo when it is freed, and must not take the new row with it.
ScreenCommand newUserCommand() {
    ScreenCommand newUser = ScreenCommand::named("N111Click", "NewUser");
    newUser.open = [](ScreenContext &context, WorkArea &workArea) {
        auto screen = std::make_unique<TFrame2>(context);
        SubscriberTypeList::fill(context.data, *screen->DBComboBox1);
        workArea.host(std::move(screen));
        ClientDataSet &subscribers = *context.data.CDSUserinfo;
        if (!subscribers.isActive())
            subscribers.open();
        subscribers.append();
    };
    return newUser;
}

ScreenCommand modifyUserinfoCommand() {
    ScreenCommand modify = ScreenCommand::named("N121Click", "ModifyUserinfo");
    modify.prepare = cancelPendingEdit;
    modify.open = [](ScreenContext &context, WorkArea &workArea) {
        auto screen = std::make_unique<TFrame3>(context);
        SubscriberTypeList::fill(context.data, *screen->cxDBComboBox1);
        screen->loadPreferences();
        workArea.host(std::move(screen));
    };
    return modify;
}

ScreenCommand accountClosingCommand() {
    ScreenCommand closing = ScreenCommand::named("L1Click", "AccountClosing");
    closing.open = [](ScreenContext &context, WorkArea &) {
        TForm5 dialog(context, context.mainWindow);
        context.messages.execModal(dialog);
    };
    return closing;
}

ScreenCommand cedingAccountCommand() {
    ScreenCommand transfer = ScreenCommand::named("C4Click", "CedingAccount");
    transfer.open = [](ScreenContext &context, WorkArea &workArea) {
        auto screen = std::make_unique<TFrame11>(context);
        SubscriberTypeList::fill(context.data, *screen->CB_Usertype);
        // The new holder's type starts unchosen: the operator picks it.
        screen->CB_Usertype->setCurrentIndex(-1);
        workArea.host(std::move(screen));
    };
    return transfer;
}

} // namespace tvk::client
