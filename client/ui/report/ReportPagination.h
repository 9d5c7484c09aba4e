#pragma once

#include "ReportDesign.h"
#include "ReportPage.h"

#include <vector>

namespace tvk::client {

// Splits a report's rows into pages: a page takes detail lines while the next one still fits
// under its bands, and the summary line goes where it fits after the last of them, on a page
// of its own (with the column header) when it does not. A report without rows is one page.
// Every page takes at least one detail line, so a design too tall for its paper still ends.
class ReportPagination {
public:
    explicit ReportPagination(const ReportDesign &design);

    std::vector<ReportPage> pages(int rowCount) const;

private:
    double topOfDetails(bool firstPage) const;
    int linesThatFit(double top) const;
    bool summaryFits(double top, int lines) const;

    const ReportDesign &m_design;
};

} // namespace tvk::client
