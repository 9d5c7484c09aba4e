#pragma once

#include <QString>
#include <vector>

namespace tvk::client {

// The value axis of a bar chart: round bounds and a round step (1, 2 or 5 times a power of
// ten) that cover the values and always include zero, so that bars grow from a base line.
class AxisScale {
public:
    // integral: the values are counts, so the step is never below 1.
    static AxisScale fit(double lowest, double highest, bool integral, int maximumTicks = 8);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double step() const { return m_step; }
    std::vector<double> ticks() const;
    // Where a value lies between minimum (0) and maximum (1).
    double fraction(double value) const;
    // A tick's text, with as many decimals as the step needs.
    QString tickText(double value) const;

private:
    AxisScale(double minimum, double maximum, double step);

    double m_minimum;
    double m_maximum;
    double m_step;
};

} // namespace tvk::client
