/*
 * Enforces the nesting limit: the constructor adds levels to the cursor's depth and restarts its
 * peak, deepenChain counts chain operators on top, and the destructor restores depth and passes
 * this guard's reach to the enclosing guard.
 */
#include "ParseDepthGuard.h"

#include "ParseCursor.h"

#include <algorithm>

namespace tvk::tsql {

ParseDepthGuard::ParseDepthGuard(ParseCursor &cursor, int levels)
    : m_cursor(cursor)
    , m_levels(levels)
    , m_outerPeak(cursor.m_peak) {
    if (cursor.m_depth + levels > cursor.m_maxDepth)
        cursor.failTooDeep();
    cursor.m_depth += levels;
    // Measure what is parsed under this guard from here on.
    cursor.m_peak = cursor.m_depth;
}

ParseDepthGuard::~ParseDepthGuard() {
    // A chain of two operators whose deepest operand reached 5 reports 7 outward.
    const int reached = m_cursor.m_peak + m_chainLength;
    m_cursor.m_depth -= m_levels;
    m_cursor.m_peak = std::max(m_outerPeak, reached);
}

void ParseDepthGuard::deepenChain() {
    ++m_chainLength;
    if (m_cursor.m_peak + m_chainLength > m_cursor.m_maxDepth)
        m_cursor.failTooDeep();
}

} // namespace tvk::tsql
