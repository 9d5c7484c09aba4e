#pragma once

#include <QString>
#include <Qt>

namespace tvk::client {

// One column of a report: its title in the column header band and where its texts go, in
// millimetres from the left edge of the printable area. Texts wider than the column are cut
// with an ellipsis so that they never run into the next column.
struct ReportColumn {
    QString title;
    double left = 0;
    double width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

} // namespace tvk::client
