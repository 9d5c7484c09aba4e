#include "InvoiceScreenshots.h"

#include "ClientError.h"
#include "InvoicePageView.h"
#include "InvoicePainter.h"
#include "InvoiceSettings.h"
#include "ScriptedMessageService.h"
#include "TInvoiceDesigner.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPainter>

namespace tvk::client {

namespace {

constexpr double SampleDotsPerInch = 150;
constexpr double InchesPerMetre = 1 / 0.0254;

bool saveSampleInvoice(const InvoiceLayout &layout, const QString &filePath) {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(SampleDotsPerInch * InchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const QSize pageSize = InvoicePainter(layout, image).pageRect().size().toSize();
    QImage page(pageSize, QImage::Format_RGB32);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    InvoicePainter(layout, page).paint(painter, InvoiceContent::sample());
    painter.end();
    return page.save(filePath);
}

} // namespace

bool renderInvoiceScreenshots(AppSettings &settings, const QString &folder) {
    const QString layoutFile = InvoiceSettings(settings).layoutFile();
    InvoiceLayout layout = InvoiceLayout::standard();
    try {
        layout = InvoiceLayout::load(layoutFile);
    } catch (const ClientError &) {
        return false; // the picture would show a layout other than the saved one
    }
    if (!QDir().mkpath(folder))
        return false;
    // Nothing is saved, so nothing is asked; a service of its own keeps the pictures free of
    // whatever service the program has installed.
    ScriptedMessageService messages;
    TInvoiceDesigner designer(layout, layoutFile, messages);
    designer.show();
    designer.FieldList->setCurrentRow(
        InvoiceFields::indexOf(InvoiceField::Address)); // a field with a long text, framed
    const QDir dir(folder);
    return designer.grab().save(dir.filePath(QStringLiteral("TInvoiceDesigner.png"))) &&
           saveSampleInvoice(layout, dir.filePath(QStringLiteral("Invoice-sample.png")));
}

} // namespace tvk::client
