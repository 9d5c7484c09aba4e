#pragma once

#include <QString>

namespace tvk::client {

class AppSettings;

// Invoice printing's part of the client's settings file (the INI file of AppSettings):
//
// [invoice]
// Layout=/etc/tvk/invoice-layout.json   the layout the designer saves and Printdirect uses
// PdfFolder=/srv/invoices               where invoices go when there is no default printer
//
// Relative paths count from the settings file's folder. Without Layout the layout lies beside
// the settings file (invoice-layout.json), so every user of a machine-wide settings file
// prints the same invoice; without PdfFolder the PDF files go to the user's data folder
// (~/.local/share/tvk/invoices).
class InvoiceSettings {
public:
    static const QString LayoutFileName;

    explicit InvoiceSettings(const AppSettings &settings);

    QString layoutFile() const;
    QString pdfFolder() const;

    static QString defaultPdfFolder();

private:
    QString path(const QString &key, const QString &fallback) const;

    QString m_settingsFile;
};

} // namespace tvk::client
