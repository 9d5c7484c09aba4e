/*
 * Keeps at most one line per class by removing a class's old line before appending the new one,
 * and adds up the amounts.
 */
#include "ChargeLines.h"

#include <algorithm>

namespace tvk::client {

void ChargeLines::putAtBottom(const ChargeLine &line) {
    std::erase_if(m_lines,
                  [&](const ChargeLine &old) { return old.classNumber == line.classNumber; });
    m_lines.push_back(line);
}

Money ChargeLines::total() const {
    Money sum;
    for (const ChargeLine &line : m_lines)
        sum += line.amount;
    return sum;
}

} // namespace tvk::client
