/*
 * Reads the field file, loads the saved layout and prints with the installed lookup. Every step
 * throws rather than reports, and print's returned PDF path is dropped.
 */
#include "Printdirect.h"

#include "AppSettings.h"
#include "InvoiceFieldFile.h"
#include "InvoicePrinter.h"
#include "InvoiceSettings.h"

namespace tvk::client {

void Printdirect() {
    const AppSettings settings;
    const InvoiceSettings invoice(settings);
    const InvoiceContent content = InvoiceFieldFile().read();
    const InvoicePrinter printer(InvoiceLayout::load(invoice.layoutFile()), invoice.pdfFolder(),
                                 InvoicePrinter::installedLookup());
    printer.print(content);
}

} // namespace tvk::client
