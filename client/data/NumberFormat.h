#pragma once

#include "Money.h"

#include <QString>
#include <functional>
#include <vector>

namespace tvk::client {

// A Delphi-style numeric display format such as "￥,0.00;-￥,0.00": up to three sections
// (positive;negative;zero), "0" for a digit always shown, "#" for a digit shown when it
// matters, "." for the decimal point, "," anywhere among the digit places for thousands
// separators, text in quotes and any other character copied where it stands. Without a
// negative section a negative value gets a leading "-"; a value that rounds to zero uses the
// zero section when there is one, else the positive section without a sign.
class NumberFormat {
public:
    explicit NumberFormat(const QString &format);

    QString format(Money value) const;
    QString format(double value) const;
    QString format(qint64 value) const;

private:
    struct Section {
        QString pattern;
        int integerPlaces = 0;    // "0" and "#" before the decimal point
        int requiredIntegers = 0; // "0" before the decimal point
        int decimals = 0;         // "0" and "#" after the decimal point
        int requiredDecimals = 0; // "0" after the decimal point, up to the last one
        bool thousands = false;
    };
    // The magnitude of the value with exactly the given number of decimals: "1234.50".
    using FixedDigits = std::function<QString(int decimals)>;

    static Section parseSection(const QString &pattern);
    QString apply(bool negative, const FixedDigits &fixedDigits) const;
    static QString render(const Section &section, const QString &fixed);
    static QString integerDigits(const Section &section, const QString &fixed);
    static QString fractionDigits(const Section &section, const QString &fixed);

    std::vector<Section> m_sections; // positive, and when given negative and zero
};

} // namespace tvk::client
