#pragma once

#include <QColor>

namespace tvk::client {

// The colours of pie slices and of bars coloured one by one: strong, easily told apart, none
// of them white (the chart's background).
class ChartPalette {
public:
    static QColor colorAt(int index); // repeats after the last colour
    static int size();
};

} // namespace tvk::client
