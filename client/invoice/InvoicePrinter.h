#pragma once

#include "InvoiceContent.h"
#include "InvoiceLayout.h"

#include <QDateTime>
#include <QPrinterInfo>
#include <QString>
#include <functional>

namespace tvk::client {

// Prints one invoice with a layout: on the printer the lookup names, or, when it names none
// (no printer installed, no default chosen), into a PDF file in the PDF folder named after the
// receipt number (20050608000001.pdf; when that name is taken, with the time of printing
// added: 20050608000001-20050608-093015.pdf).
class InvoicePrinter {
public:
    // The printer to print on; a null QPrinterInfo for none.
    using PrinterLookup = std::function<QPrinterInfo()>;

    InvoicePrinter(InvoiceLayout layout, QString pdfFolder, PrinterLookup lookup);

    // Where the invoice went: the PDF file's path, or empty when a printer took it. Throws
    // ClientError when the printer or the PDF file cannot be written.
    QString print(const InvoiceContent &content) const;

    // The lookup Printdirect uses: QPrinterInfo::defaultPrinter() unless one was installed.
    // Tests and the screenshots install one that gives no printer, so that every invoice
    // becomes a PDF file; an empty lookup puts the default back.
    static PrinterLookup installedLookup();
    static void installLookup(PrinterLookup lookup);

    // A file name in the folder that no file has yet.
    static QString pdfFilePath(const QString &folder, const QString &receiptId,
                               const QDateTime &now);

private:
    void printOn(const QPrinterInfo &printerInfo, const InvoiceContent &content) const;
    QString printToPdf(const InvoiceContent &content) const;

    InvoiceLayout m_layout;
    QString m_pdfFolder;
    PrinterLookup m_lookup;
};

} // namespace tvk::client
