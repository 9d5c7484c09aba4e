/*
 * Sends one invoice either to a printer or into a PDF file, and both routes draw it through the
 * same painting step. print asks the lookup for a printer; a null answer or an empty lookup sends
 * the invoice to printToPdf, otherwise printOn drives a QPrinter. Both give the device the same
 * exact-size, margin-free page built from the layout, and paintInvoice then draws with
 * InvoicePainter, turning a failed begin or end into a ClientError. The lookup that
 * installedLookup hands out lives in one function-local static, shared by the whole process until
 * installLookup replaces it.
 */
#include "InvoicePrinter.h"

#include "ClientError.h"
#include "InvoicePainter.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace tvk::client {

namespace {

// Starts as an empty function, which installedLookup reads as "use the default printer", so
// installing an empty lookup brings that behaviour back.
InvoicePrinter::PrinterLookup &lookupSlot() {
    static InvoicePrinter::PrinterLookup lookup;
    return lookup;
}

QString documentName(const InvoiceContent &content) {
    return QStringLiteral("发票 %1").arg(content.receiptId());
}

// Receipt numbers are digits; anything else that a file name cannot hold becomes "_", and an
// invoice without a number is called "invoice".
QString fileStem(const QString &receiptId) {
    QString stem;
    // Example: "12/34" becomes "12_34", while letters of any script pass through unchanged.
    for (const QChar c : receiptId)
        stem += c.isLetterOrNumber() || c == QLatin1Char('-') ? c : QLatin1Char('_');
    return stem.isEmpty() ? QStringLiteral("invoice") : stem;
}

QPageLayout pageLayoutOf(const InvoiceLayout &layout) {
    // A custom size with ExactMatch, so the layout's millimetres are kept rather than snapped to
    // the nearest standard paper size.
    return QPageLayout(QPageSize(layout.pageSize(), QPageSize::Millimeter, QStringLiteral("TVK"),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

void paintInvoice(QPaintDevice &device, const InvoiceLayout &layout, const InvoiceContent &content,
                  const QString &failure) {
    QPainter painter;
    if (!painter.begin(&device))
        throw ClientError(failure);
    InvoicePainter(layout, device).paint(painter, content);
    // end() is checked as well as begin(), so a device that fails while finishing also reports the
    // failure text.
    if (!painter.end())
        throw ClientError(failure);
}

} // namespace

InvoicePrinter::InvoicePrinter(InvoiceLayout layout, QString pdfFolder, PrinterLookup lookup)
    : m_layout(std::move(layout))
    , m_pdfFolder(std::move(pdfFolder))
    , m_lookup(std::move(lookup)) {}

QString InvoicePrinter::print(const InvoiceContent &content) const {
    // An empty lookup counts as no printer, so the invoice becomes a PDF file.
    const QPrinterInfo printer = m_lookup ? m_lookup() : QPrinterInfo();
    if (printer.isNull())
        return printToPdf(content);
    printOn(printer, content);
    return {};
}

InvoicePrinter::PrinterLookup InvoicePrinter::installedLookup() {
    if (lookupSlot())
        return lookupSlot();
    return [] { return QPrinterInfo::defaultPrinter(); };
}

void InvoicePrinter::installLookup(PrinterLookup lookup) {
    lookupSlot() = std::move(lookup);
}

QString InvoicePrinter::pdfFilePath(const QString &folder, const QString &receiptId,
                                    const QDateTime &now) {
    const QDir dir(folder);
    const QString stem = fileStem(receiptId);
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    const QString stamped =
        stem + QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Example for receipt A1 in a folder that already holds A1.pdf: the next try is
    // A1-<yyyyMMdd-HHmmss>.pdf, then A1-<stamp>-2.pdf, -3 and so on; an unused A1.pdf is taken as
    // it is.
    for (int copy = 1; QFile::exists(path); ++copy) {
        const QString suffix = copy == 1 ? QString() : QStringLiteral("-%1").arg(copy);
        path = dir.filePath(stamped + suffix + QStringLiteral(".pdf"));
    }
    return path;
}

// The page is the invoice form itself: no margins, the layout's millimetres measured from
// the paper's corner.
void InvoicePrinter::printOn(const QPrinterInfo &printerInfo, const InvoiceContent &content) const {
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_layout));
    printer.setDocName(documentName(content));
    paintInvoice(printer, m_layout, content,
                 QStringLiteral("打印机“%1”无法打印发票。").arg(printerInfo.printerName()));
}

QString InvoicePrinter::printToPdf(const InvoiceContent &content) const {
    const QString failure = QStringLiteral("无法写入PDF发票：%1");
    // mkpath creates missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(m_pdfFolder))
        throw ClientError(failure.arg(m_pdfFolder));
    const QString path =
        pdfFilePath(m_pdfFolder, content.receiptId(), QDateTime::currentDateTime());
    {
        // The writer lives in its own block, so it is destroyed before the path is returned.
        QPdfWriter writer(path);
        writer.setPageLayout(pageLayoutOf(m_layout));
        writer.setTitle(documentName(content));
        writer.setCreator(QStringLiteral("TVK"));
        paintInvoice(writer, m_layout, content, failure.arg(path));
    }
    return path;
}

} // namespace tvk::client
