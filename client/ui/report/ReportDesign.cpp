/*
 * Derives every band measure from the page layout's paint rectangle in millimetres. The body
 * height leaves out the footer band only while a footer function is set, so a report without
 * footer gets its full printable height.
 */
#include "ReportDesign.h"

#include <QPageSize>

namespace tvk::client {

QPageLayout ReportDesign::a4Portrait(const QMarginsF &margins) {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

double ReportDesign::printableWidth() const {
    return page.paintRect(QPageLayout::Millimeter).width();
}

double ReportDesign::printableHeight() const {
    return page.paintRect(QPageLayout::Millimeter).height();
}

double ReportDesign::bodyHeight() const {
    return printableHeight() - (pageFooter ? footerHeight : 0);
}

} // namespace tvk::client
