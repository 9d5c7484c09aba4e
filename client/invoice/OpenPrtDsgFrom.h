#pragma once

class QWidget;

namespace tvk::client {

class AppSettings;
class MessageService;

// Opens the invoice layout designer (TInvoiceDesigner) modally on the layout file that the
// settings name (InvoiceSettings). A layout file that cannot be read is reported, and the
// designer starts from the standard layout. The main window's "发票设计" command calls it.
void OpenPrtDsgFrom(QWidget *parent, AppSettings &settings, MessageService &messages);

} // namespace tvk::client
