#include "OpenPrtDsgFrom.h"

#include "ClientError.h"
#include "InvoiceSettings.h"
#include "MessageService.h"
#include "TInvoiceDesigner.h"

namespace tvk::client {

void OpenPrtDsgFrom(QWidget *parent, AppSettings &settings, MessageService &messages) {
    const QString layoutFile = InvoiceSettings(settings).layoutFile();
    InvoiceLayout layout = InvoiceLayout::standard();
    try {
        layout = InvoiceLayout::load(layoutFile);
    } catch (const ClientError &error) {
        // A damaged file must not lock the operator out of designing a new layout.
        messages.showMessage(error.message());
    }
    TInvoiceDesigner designer(layout, layoutFile, messages, parent);
    messages.execModal(designer);
}

} // namespace tvk::client
