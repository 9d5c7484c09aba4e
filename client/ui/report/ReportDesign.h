#pragma once

#include "ReportColumn.h"
#include "ReportFont.h"
#include "ReportTitle.h"

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <vector>

namespace tvk::client {

// The layout of a banded report, every length in millimetres. From the top of a page: the
// title band (first page only), the column header band (every page), the detail lines, the
// summary line (after the last detail line, when there is one) and, at the bottom of every
// page, the page footer (when there is one).
struct ReportDesign {
    QPageLayout page = a4Portrait();
    ReportTitle title;

    std::vector<ReportColumn> columns;
    QFont headerFont = ReportFont::of(10, true);
    double headerHeight = 8;
    bool headerUnderlined = true; // a rule under the column titles

    QFont detailFont = ReportFont::of(10);
    double detailHeight = 6;

    // One text per column, printed once after the last detail line; empty: no summary line.
    QStringList summary;
    QFont summaryFont = ReportFont::of(10, true);
    double summaryHeight = 8;

    // The footer text of a page, from its number and the page count (1-based); unset: no
    // footer.
    std::function<QString(int page, int pageCount)> pageFooter;
    QFont footerFont = ReportFont::of(9);
    double footerHeight = 6;

    static QPageLayout a4Portrait(const QMarginsF &margins = QMarginsF(10, 10, 10, 10));

    // The printable area of a page: origin at its top-left corner.
    double printableWidth() const;
    double printableHeight() const;
    // The height the title, header, detail and summary bands may fill on a page.
    double bodyHeight() const;
};

} // namespace tvk::client
