#pragma once

#include <QString>

namespace tvk::client {

// Where a report's detail lines come from: how many rows there are and the text each column
// prints for a row. The report asks while it renders, so a source must not change between
// the page count and the printing of one rendering.
class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;

    virtual int rowCount() const = 0;
    // The printed text of a row (0-based) in a column (0-based, in the report's column order).
    virtual QString text(int row, int column) const = 0;
};

} // namespace tvk::client
