#pragma once

#include "ChargeLine.h"
#include "Money.h"

#include <vector>

namespace tvk::client {

// The charge lines of the grid in grid order, at most one per class.
class ChargeLines {
public:
    ChargeLines() = default;
    explicit ChargeLines(std::vector<ChargeLine> lines)
        : m_lines(std::move(lines)) {}

    const std::vector<ChargeLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.empty(); }

    // Removes the class's line, if any (the lines below move up), and adds this one at the
    // bottom: a recomputed class always ends up last.
    void putAtBottom(const ChargeLine &line);
    void clear() { m_lines.clear(); }

    // "实收金额": the sum of the amounts.
    Money total() const;

    bool operator==(const ChargeLines &) const = default;

private:
    std::vector<ChargeLine> m_lines;
};

} // namespace tvk::client
