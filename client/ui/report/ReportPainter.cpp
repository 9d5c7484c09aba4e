/*
 * Paints one page from the top down in millimetres. Each band method takes the top of its band and
 * returns the top of the next, and m_scale turns millimetres into device units. All text goes
 * through paintText, which flattens line breaks, elides to the area's width and centres
 * vertically. The footer is placed at the bottom of the body whatever the bands above it used. The
 * page count is used only for the footer text.
 */
#include "ReportPainter.h"

#include "ReportRowSource.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace tvk::client {

namespace {

// Room between a cell's text and the column's edges, so that neighbouring columns never
// touch.
constexpr double CellPadding = 1.0;
// Thickness in millimetres of the rule under the column titles.
constexpr double RuleWidth = 0.3;

} // namespace

ReportPainter::ReportPainter(QPainter &painter, const ReportDesign &design,
                             const ReportRowSource &rows, int pageCount)
    : m_painter(painter)
    , m_design(design)
    , m_rows(rows)
    , m_scale(*painter.device())
    , m_pageCount(pageCount) {}

void ReportPainter::paint(const ReportPage &page) {
    double top = 0;
    if (page.showsTitle)
        top = paintTitle(top);
    top = paintHeader(top);
    // The summary-only page has rowCount 0, so no detail line is painted there.
    for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        top = paintLine(top, m_design.detailHeight, m_design.detailFont,
                        [&](int column) { return m_rows.text(row, column); });
    }
    if (page.showsSummary) {
        // QStringList::value gives an empty string past the list's end, so a summary with fewer
        // texts than columns leaves the remaining cells blank.
        paintLine(top, m_design.summaryHeight, m_design.summaryFont,
                  [&](int column) { return m_design.summary.value(column); });
    }
    if (m_design.pageFooter)
        paintFooter(page.number);
}

double ReportPainter::paintTitle(double top) {
    const ReportTitle &title = m_design.title;
    const QRectF band = m_scale.rect(0, top, m_design.printableWidth(), title.height);
    // The default transparent background has alpha 0, so no fill is drawn for it.
    if (title.background.alpha() > 0)
        m_painter.fillRect(band, title.background);
    m_painter.setFont(title.font);
    paintText(band, title.alignment, title.text);
    return top + title.height;
}

double ReportPainter::paintHeader(double top) {
    const double bottom =
        paintLine(top, m_design.headerHeight, m_design.headerFont,
                  [&](int column) { return m_design.columns[std::size_t(column)].title; });
    if (m_design.headerUnderlined) {
        m_painter.setPen(QPen(Qt::black, m_scale.y(RuleWidth)));
        // The rule's centre sits one rule width above the band's bottom edge, so the line stays
        // inside the header band and clear of the first detail line.
        const double rule = m_scale.y(bottom - RuleWidth);
        m_painter.drawLine(QPointF(0, rule), QPointF(m_scale.x(m_design.printableWidth()), rule));
    }
    return bottom;
}

double ReportPainter::paintLine(double top, double height, const QFont &font,
                                const CellText &textOf) {
    m_painter.setFont(font);
    for (int column = 0; column < int(m_design.columns.size()); ++column) {
        const ReportColumn &cell = m_design.columns[std::size_t(column)];
        // Padding on both sides: a column at left 20 and width 30 prints its text in 22 .. 48 mm.
        const QRectF area =
            m_scale.rect(cell.left + CellPadding, top, cell.width - 2 * CellPadding, height);
        paintText(area, cell.alignment, textOf(column));
    }
    return top + height;
}

void ReportPainter::paintFooter(int pageNumber) {
    m_painter.setFont(m_design.footerFont);
    const QRectF band =
        m_scale.rect(0, m_design.bodyHeight(), m_design.printableWidth(), m_design.footerHeight);
    paintText(band, Qt::AlignHCenter, m_design.pageFooter(pageNumber, m_pageCount));
}

// One line of text, vertically centred in its area and cut with an ellipsis when it is wider.
// Line breaks inside a value (an address typed over two lines) print as blanks.
void ReportPainter::paintText(const QRectF &area, Qt::Alignment alignment, const QString &text) {
    QString line = text;
    for (QChar &character : line) {
        if (character == QLatin1Char('\n') || character == QLatin1Char('\r'))
            character = QLatin1Char(' ');
    }
    // Measured on the painter's device, so the elision width is in the same device units as the
    // scaled area.
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const QString shown = metrics.elidedText(line, Qt::ElideRight, area.width());
    m_painter.setPen(Qt::black);
    m_painter.drawText(area, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

} // namespace tvk::client
