#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tvk::test {

// The text of a PDF file as pdftotext (poppler-utils) lays it out with -layout: one string per
// page, each line without trailing blanks, no blank lines at the end of a page.
class PdfText {
public:
    static bool isAvailable();

    // nullopt, with the reason in error, when pdftotext fails.
    static std::optional<QStringList> pages(const QString &pdfPath, QString *error = nullptr);
};

} // namespace tvk::test
