#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tvk::client {

// A text of the chart (title, foot, axis title) with its look. Chinese text always finds a
// font: the family asked for comes first, then a CJK family, then the system's default.
struct ChartText {
    QString text;
    QColor color = Qt::black;
    int pixelSize = 12;
    bool bold = false;
    bool italic = false;
    QString family; // empty: the chart's default family

    bool isEmpty() const { return text.trimmed().isEmpty(); }
    QFont font() const;
    bool operator==(const ChartText &) const = default;

    // The font of tick labels, bar labels, legend entries and marks.
    static QFont plainFont(int pixelSize = 12);
};

} // namespace tvk::client
