#pragma once

namespace tvk::tsql {

class ParseCursor;

// Bounds how deep the tree being built can grow. Every walk over the tree (the printer,
// equals, clone, the destructors, the binder and the emitters) recurses once per level, so
// a hostile batch of ten thousand "(" must stop here with an error and not exhaust the
// stack, here or later.
//
// A nesting level (parentheses, a subquery, IF or BEGIN) counts one. A left-deep chain
// (a + b + c, x AND y AND z, a JOIN b JOIN c) is built by a loop, not by recursion, yet every
// further operator puts all that was parsed before it one level deeper; deepenChain()
// counts those levels against the same limit, on top of the deepest operand.
class ParseDepthGuard {
public:
    // One more level of nesting, for as long as the guard lives.
    static ParseDepthGuard nest(ParseCursor &cursor) { return ParseDepthGuard(cursor, 1); }
    // A left-deep chain, which adds no level until its first operator.
    static ParseDepthGuard chain(ParseCursor &cursor) { return ParseDepthGuard(cursor, 0); }

    ParseDepthGuard(const ParseDepthGuard &) = delete;
    ParseDepthGuard &operator=(const ParseDepthGuard &) = delete;
    ~ParseDepthGuard();

    void deepenChain();

private:
    ParseDepthGuard(ParseCursor &cursor, int levels);

    ParseCursor &m_cursor;
    int m_levels;
    int m_outerPeak;
    int m_chainLength = 0;
};

} // namespace tvk::tsql
