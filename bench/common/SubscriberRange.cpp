/*
 * Splits a card range evenly among workers and hands out each worker's cards in a cycle.
 */
#include "SubscriberRange.h"

#include <stdexcept>

namespace tvk::bench {

SubscriberRange SubscriberRange::forWorker(qint64 firstCard, qint64 subscribers, int index,
                                           int workers) {
    const qint64 slice = subscribers / workers;
    if (slice < 1)
        throw std::invalid_argument("fewer subscribers than workers: the workers' subscribers "
                                    "would overlap");
    const qint64 first = firstCard + slice * index;
    // E.g. 10 subscribers over 3 workers: slice 3, so the workers start at firstCard, +3 and +6,
    // and the last takes 4 cards.
    const qint64 size = index == workers - 1 ? subscribers - slice * index : slice;
    return SubscriberRange(first, size);
}

qint64 SubscriberRange::next() {
    const qint64 card = m_first + m_offset;
    m_offset = (m_offset + 1) % m_size;
    return card;
}

} // namespace tvk::bench
