#pragma once

#include <QString>

namespace tvk::client {

class AppSettings;

// Renders the invoice designer on the saved layout to folder/TInvoiceDesigner.png and the
// sample invoice, as it prints, to folder/Invoice-sample.png (150 dpi, white paper). False
// when the layout cannot be read or a picture cannot be written.
bool renderInvoiceScreenshots(AppSettings &settings, const QString &folder);

} // namespace tvk::client
