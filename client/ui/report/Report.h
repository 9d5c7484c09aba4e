#pragma once

#include "ReportDesign.h"
#include "ReportPage.h"

#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace tvk::client {

class ReportRowSource;

// A banded report: a design and the rows it prints. It renders to any paged device, so the
// print preview, a printer and a PDF file show the same pages.
class Report {
public:
    Report(ReportDesign design, const ReportRowSource &rows);

    const ReportDesign &design() const { return m_design; }
    ReportDesign &design() { return m_design; }
    const ReportRowSource &rows() const { return m_rows; }

    std::vector<ReportPage> pages() const;
    int pageCount() const { return int(pages().size()); }

    // Gives the device the report's page layout and paints every page on it; false when the
    // device cannot be painted on (a PDF file that cannot be written, a printer that failed).
    bool render(QPagedPaintDevice &device) const;
    // The report as a PDF file (for sites without a printer, and for checking what prints).
    bool writePdf(const QString &path) const;

private:
    ReportDesign m_design;
    const ReportRowSource &m_rows;
};

} // namespace tvk::client
