/*
 * Paginates the row source by the design, then paints each page onto a paged device, opening a new
 * device page before every page after the first; PDF output goes through the same path.
 */
#include "Report.h"

#include "ReportPagination.h"
#include "ReportPainter.h"
#include "ReportRowSource.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace tvk::client {

Report::Report(ReportDesign design, const ReportRowSource &rows)
    : m_design(std::move(design))
    , m_rows(rows) {}

std::vector<ReportPage> Report::pages() const {
    return ReportPagination(m_design).pages(m_rows.rowCount());
}

bool Report::render(QPagedPaintDevice &device) const {
    device.setPageLayout(m_design.page);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Pages are counted before painting, so every page can be given the total.
    const std::vector<ReportPage> all = pages();
    ReportPainter pagePainter(painter, m_design, m_rows, int(all.size()));
    for (const ReportPage &page : all) {
        // Page numbers start at 1, and the first page is open once begin succeeds.
        if (page.number > 1 && !device.newPage())
            return false;
        pagePainter.paint(page);
    }
    return painter.end();
}

bool Report::writePdf(const QString &path) const {
    QPdfWriter writer(path);
    writer.setTitle(m_design.title.text);
    writer.setCreator(QStringLiteral("TVK"));
    return render(writer);
}

} // namespace tvk::client
