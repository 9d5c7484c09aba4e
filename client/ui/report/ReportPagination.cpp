/*
 * Splits a row count into pages in one pass. Each page starts at the row where the previous page
 * stopped, puts its details below the title (first page only) and the header, and takes as many
 * lines as fit or as remain. The summary then goes under the last page's lines when it fits, else
 * onto an extra page.
 */
#include "ReportPagination.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace tvk::client {

namespace {

// Lengths come from millimetre arithmetic in doubles: a band that fits exactly must not be
// pushed to the next page by a rounding error.
constexpr double Tolerance = 1e-6;

} // namespace

ReportPagination::ReportPagination(const ReportDesign &design)
    : m_design(design) {
    Q_ASSERT(design.detailHeight > 0);
}

std::vector<ReportPage> ReportPagination::pages(int rowCount) const {
    std::vector<ReportPage> pages;
    int nextRow = 0;
    // A do-while, so a row count of zero still yields one page carrying the title and the column
    // header.
    do {
        ReportPage page;
        page.number = int(pages.size()) + 1;
        page.showsTitle = pages.empty();
        page.firstRow = nextRow;
        const double top = topOfDetails(page.showsTitle);
        // With the defaults (A4, 10 mm margins, footer set): body 297 - 20 - 6 = 271, first-page
        // top 12 + 8 = 20, so (271 - 20) / 6 = 41.8 gives 41 lines; later pages, top 8, take 43.
        page.rowCount = std::min(linesThatFit(top), rowCount - nextRow);
        nextRow += page.rowCount;
        pages.push_back(page);
    } while (nextRow < rowCount);

    if (!m_design.summary.isEmpty()) {
        const ReportPage &last = pages.back();
        if (summaryFits(topOfDetails(last.showsTitle), last.rowCount)) {
            pages.back().showsSummary = true;
        } else {
            ReportPage summaryPage;
            summaryPage.number = last.number + 1;
            // The summary page holds no detail rows (rowCount stays 0) and no title, only the
            // header band and the summary line.
            summaryPage.firstRow = rowCount;
            summaryPage.showsSummary = true;
            pages.push_back(summaryPage);
        }
    }
    return pages;
}

double ReportPagination::topOfDetails(bool firstPage) const {
    return (firstPage ? m_design.title.height : 0) + m_design.headerHeight;
}

int ReportPagination::linesThatFit(double top) const {
    const double room = m_design.bodyHeight() - top;
    const int lines = int(std::floor((room + Tolerance) / m_design.detailHeight));
    // At least one line even when the bands leave no room, so nextRow always advances and the loop
    // ends.
    return std::max(lines, 1);
}

bool ReportPagination::summaryFits(double top, int lines) const {
    const double bottom = top + lines * m_design.detailHeight + m_design.summaryHeight;
    return bottom <= m_design.bodyHeight() + Tolerance;
}

} // namespace tvk::client
