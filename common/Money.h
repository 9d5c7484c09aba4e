#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace tvk {

// An exact amount of money: a whole number of ten-thousandths (four decimals), as the
// SQL money type holds it. Binary floating point never carries money.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static constexpr Money fromWhole(std::int64_t whole) { return Money(whole * Scale); }

    // Parses "12", "-3.5", "0.0001", "+7.25", "1,234.50" and a leading "￥". More than four
    // decimals, or anything else, is refused (nullopt) rather than rounded.
    static std::optional<Money> parse(QStringView text);
    // The nearest amount to a float (half away from zero); for the one column stored as a
    // float (service.rate). nullopt when out of range or not finite.
    static std::optional<Money> fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }

    // Shortest decimal form: 15, 12.5, 0.0001, -3.
    QString toString() const;
    // Fixed number of decimals (0..4), rounded half away from zero: toFixed(2) of 1234.5 is
    // "1234.50".
    QString toFixed(int decimals) const;

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    Money &operator+=(Money o) {
        m_units += o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t units)
        : m_units(units) {}
    std::int64_t m_units = 0;
};

} // namespace tvk
