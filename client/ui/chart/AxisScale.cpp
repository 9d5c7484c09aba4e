/*
 * Chooses round bounds and a round step for a value axis. fit widens the range to include zero,
 * divides it by the tick count, rounds that step up to 1, 2 or 5 times a power of ten, and snaps
 * both bounds outward to multiples of the step. For example, 0..37 with 8 ticks gives a raw step
 * of 4.625 and a step of 5, so the axis runs 0..40 with nine ticks.
 */
#include "AxisScale.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace tvk::client {

namespace {

// The smallest of 1, 2, 5 times a power of ten that is at least raw.
double roundStep(double raw) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : std::array{1.0, 2.0, 5.0, 10.0}) {
        // The tolerance lets a raw step of exactly 2 or 5 times a power of ten, computed a hair
        // too high, still pick that factor.
        if (factor * magnitude >= raw * (1 - 1e-9))
            return factor * magnitude;
    }
    return 10 * magnitude;
}

} // namespace

AxisScale::AxisScale(double minimum, double maximum, double step)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_step(step) {}

AxisScale AxisScale::fit(double lowest, double highest, bool integral, int maximumTicks) {
    const double low = std::min(0.0, lowest);
    double high = std::max(0.0, highest);
    if (high - low <= 0)
        high = low + 1;
    double step = roundStep((high - low) / std::max(1, maximumTicks));
    if (integral)
        step = std::max(step, 1.0);
    // A bound that is a multiple of the step within rounding stays where it is.
    constexpr double Rounding = 1e-9;
    return AxisScale(std::floor(low / step + Rounding) * step,
                     std::ceil(high / step - Rounding) * step, step);
}

std::vector<double> AxisScale::ticks() const {
    std::vector<double> ticks;
    // llround absorbs the error in the division, so the top tick lands on the maximum.
    const int count = int(std::llround((m_maximum - m_minimum) / m_step));
    for (int i = 0; i <= count; ++i)
        ticks.push_back(m_minimum + i * m_step);
    return ticks;
}

double AxisScale::fraction(double value) const {
    return (value - m_minimum) / (m_maximum - m_minimum);
}

QString AxisScale::tickText(double value) const {
    // A step of 0.05 needs two decimals, 0.2 needs one, and 5 needs none.
    const int decimals = std::max(0, int(std::ceil(-std::log10(m_step) - 1e-9)));
    if (std::abs(value) < m_step * 1e-9)
        value = 0; // no "-0"
    return QLocale::c().toString(value, 'f', decimals);
}

} // namespace tvk::client
