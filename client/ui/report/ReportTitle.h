#pragma once

#include "ReportFont.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

namespace tvk::client {

// The title band, printed once at the top of the first page across the printable width.
struct ReportTitle {
    QString text;
    QFont font = ReportFont::of(16, true);
    QColor background = Qt::transparent;
    double height = 12; // millimetres
    Qt::Alignment alignment = Qt::AlignCenter;
};

} // namespace tvk::client
