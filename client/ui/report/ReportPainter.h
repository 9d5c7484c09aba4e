#pragma once

#include "DeviceScale.h"
#include "ReportDesign.h"
#include "ReportPage.h"

#include <QString>
#include <functional>

class QPainter;

namespace tvk::client {

class ReportRowSource;

// Paints the bands of one page of a report with a painter that is active on a paged device,
// the origin at the top-left corner of the printable area.
class ReportPainter {
public:
    ReportPainter(QPainter &painter, const ReportDesign &design, const ReportRowSource &rows,
                  int pageCount);

    void paint(const ReportPage &page);

private:
    using CellText = std::function<QString(int column)>;

    double paintTitle(double top);
    double paintHeader(double top);
    double paintLine(double top, double height, const QFont &font, const CellText &textOf);
    void paintFooter(int pageNumber);
    void paintText(const QRectF &area, Qt::Alignment alignment, const QString &text);

    QPainter &m_painter;
    const ReportDesign &m_design;
    const ReportRowSource &m_rows;
    const DeviceScale m_scale;
    const int m_pageCount;
};

} // namespace tvk::client
