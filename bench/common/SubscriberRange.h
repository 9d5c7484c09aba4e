#pragma once

#include <QtGlobal>

namespace tvk::bench {

// The card numbers one worker books: its own slice of the subscribers, walked in order and
// started again from the beginning when used up. Slices of different workers never overlap,
// so concurrent bookings never touch the same subscriber.
class SubscriberRange {
public:
    // Worker index of workers over the cards firstCard .. firstCard + subscribers - 1; the
    // last worker also takes what the division leaves over.
    static SubscriberRange forWorker(qint64 firstCard, qint64 subscribers, int index, int workers);

    qint64 first() const { return m_first; }
    qint64 size() const { return m_size; }
    qint64 next();

private:
    SubscriberRange(qint64 first, qint64 size)
        : m_first(first)
        , m_size(size) {}
    qint64 m_first;
    qint64 m_size;
    qint64 m_offset = 0;
};

} // namespace tvk::bench
