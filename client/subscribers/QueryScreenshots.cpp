/*
 * Renders the subscriber query form after its first button is clicked, then a print preview of a
 * report built on CDSUserquery, and writes each as a PNG in the given directory.
 */
#include "QueryScreenshots.h"

#include "ReportPreview.h"
#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TForm34.h"
#include "TForm7.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

namespace tvk::client {

namespace {

bool save(QWidget &window, const QString &dir, const QString &name) {
    // Pending events run first, so the shown window is laid out and painted before it is grabbed.
    QApplication::processEvents();
    return window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The first page of the report, as the preview shows it before the operator prints.
bool savePreview(ScreenContext &context, const QString &dir) {
    TForm34 report(*context.data.CDSUserquery);
    ReportPreview preview(report.report(), context.messages);
    preview.resize(700, 900);
    preview.show();
    return save(preview, dir, QStringLiteral("TForm34-preview"));
}

} // namespace

bool renderTForm7Screenshot(ScreenContext &context, const QString &dir) {
    TForm7 form(context);
    form.show();
    form.cxButton1->click();
    // The preview is made only once the form's picture was written, since && stops at the first
    // false.
    const bool written = save(form, dir, QStringLiteral("TForm7")) && savePreview(context, dir);
    form.close();
    return written;
}

} // namespace tvk::client
