#pragma once

namespace tvk::client {

// Prints the invoice that the field file in the current directory (InvoiceFieldFile) holds,
// with the layout saved by the designer, on the default printer, or into a PDF file in the
// PDF folder when there is no default printer (InvoiceSettings, InvoicePrinter). The charging
// screens call it right after writing the field file. Throws ClientError with a text for the
// operator when the file, the layout, the printer or the PDF file fails.
void Printdirect();

} // namespace tvk::client
