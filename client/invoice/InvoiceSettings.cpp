/*
 * Resolves the invoice layout file and the PDF folder from the client's INI settings file. When a
 * key is missing, the layout falls back to a file beside the settings file and the folder to one
 * under the generic data location.
 */
#include "InvoiceSettings.h"

#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tvk::client {

const QString InvoiceSettings::LayoutFileName = QStringLiteral("invoice-layout.json");

InvoiceSettings::InvoiceSettings(const AppSettings &settings)
    : m_settingsFile(settings.filePath()) {}

QString InvoiceSettings::layoutFile() const {
    return path(QStringLiteral("invoice/Layout"),
                QFileInfo(m_settingsFile).dir().filePath(LayoutFileName));
}

QString InvoiceSettings::pdfFolder() const {
    return path(QStringLiteral("invoice/PdfFolder"), defaultPdfFolder());
}

// Named here rather than taken from the running program, so that every program of the system
// finds the same folder.
QString InvoiceSettings::defaultPdfFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tvk/invoices"));
}

QString InvoiceSettings::path(const QString &key, const QString &fallback) const {
    // The INI file is read anew on every call, so an edited setting takes effect at the next
    // lookup.
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    const QString stored = settings.value(key).toString();
    if (stored.isEmpty())
        return fallback;
    // A relative value counts from the settings file's folder; QDir::filePath keeps an absolute
    // value as it is.
    return QFileInfo(m_settingsFile).dir().filePath(stored);
}

} // namespace tvk::client
