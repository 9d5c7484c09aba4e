#include "FeeCommands.h"

#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TFrame21.h"
#include "TFrame23.h"
#include "TFrame24.h"
#include "WorkArea.h"

namespace tvk::client {

namespace {

// CDSservice is shared by both service screens: each reads the items it shows.
void requeryServices(ScreenContext &context, const QString &sql) {
    ClientDataSet &services = *context.data.CDSservice;
    services.close();
    services.setCommandText(sql);
    services.open();
}

} // namespace

// Exactly the classes that exist get their fee column, in class order.
ScreenCommand feeTableCommand() {
    ScreenCommand fees = ScreenCommand::named("Menu_usertypeClick", "TypeSet");
    fees.open = [](ScreenContext &context, WorkArea &workArea) {
        auto screen = std::make_unique<TFrame21>(context);
        screen->showFeeColumnsOf(*context.data.CDSClasstab);
        workArea.host(std::move(screen));
    };
    return fees;
}

// The item list shows every item, offered or not.
ScreenCommand serviceItemsCommand() {
    ScreenCommand items = ScreenCommand::named("N4Click", "SelfDefineSet");
    items.prepare = [](ScreenContext &context) {
        requeryServices(context, QStringLiteral("select * from service"));
    };
    items.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame24>(context));
    };
    return items;
}

// The charging screen offers only the items whose flag is set.
ScreenCommand serviceChargeCommand() {
    ScreenCommand charge = ScreenCommand::named("N_MyServiceClick", "SelfDefine");
    charge.prepare = [](ScreenContext &context) {
        context.data.CDSUserinfo->cancel();
        requeryServices(context, QStringLiteral("select * from service where valid=1"));
    };
    charge.open = [](ScreenContext &context, WorkArea &workArea) {
        workArea.host(std::make_unique<TFrame23>(context));
    };
    return charge;
}

} // namespace tvk::client
