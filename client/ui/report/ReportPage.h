#pragma once

namespace tvk::client {

// What one printed page holds: the column header band always, then the detail lines
// firstRow .. firstRow + rowCount - 1; the title band on the first page only and the summary
// line after the last detail line of the report.
struct ReportPage {
    int number = 1; // 1-based
    int firstRow = 0;
    int rowCount = 0;
    bool showsTitle = false;
    bool showsSummary = false;

    friend bool operator==(const ReportPage &, const ReportPage &) = default;
};

} // namespace tvk::client
