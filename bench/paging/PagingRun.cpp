/*
 * Drives the client's KeysetPager against a server to time the first, next, previous and last page
 * moves within windows of cards. The constructor opens one connection, shared by a query dataset
 * on DataSetProvider2 and a page dataset on Provider_QueryUser. For each window, measure runs the
 * window's base query and then the four moves. Each move's page is checked for its size and its
 * first card, and its time is recorded after the warm-up rounds under an "operation@window" key.
 */
#include "PagingRun.h"

#include "Stopwatch.h"

#include <stdexcept>

namespace tvk::bench {

using client::KeysetPager;
using client::PageMove;

namespace {

const QString Head = QStringLiteral("select top 20 * from userinfo where 1=1 ");
constexpr int PageSize = 20;

// For example, key("next", "middle") gives "next@middle".
QString key(const QString &operation, const QString &position) {
    return operation + u'@' + position;
}

} // namespace

PagingRun::PagingRun(const QString &host, quint16 port)
    : m_query(QStringLiteral("CDSQuery"))
    , m_page(QStringLiteral("CDSUserquery"))
    , m_pager(client::KeysetPaging::subscriberQuery(), m_query, m_page) {
    m_connection.setHost(host);
    m_connection.setPort(port);
    m_connection.open();
    m_query.setConnection(&m_connection);
    m_query.setProviderName(QStringLiteral("DataSetProvider2"));
    m_page.setConnection(&m_connection);
    m_page.setProviderName(QStringLiteral("Provider_QueryUser"));
    m_page.setIndexFieldNames({QStringLiteral("cardno")}, true);
}

void PagingRun::measure(const std::vector<PagePosition> &positions, int repetitions, int warmup) {
    for (const PagePosition &position : positions) {
        // Three pages keep the first, next and last moves on separate pages: a window of cards 1
        // to 60 starts them at 1, 21 and 41.
        if (position.to - position.from + 1 < 3 * PageSize)
            throw std::runtime_error("a paging window needs at least three pages of subscribers");
    }
    for (int i = 0; i < warmup + repetitions; ++i) {
        for (const PagePosition &position : positions) {
            // The window's base query is run again before each round's moves.
            m_pager.run(baseQuery(position));
            // Warm-up rounds move and check the pages like the others but record nothing.
            repeat(position, i >= warmup);
        }
    }
}

QString PagingRun::baseQuery(const PagePosition &position) {
    return Head +
           QStringLiteral(" and cardno>=%1 and cardno<=%2").arg(position.from).arg(position.to);
}

// The demo store numbers its subscribers without gaps, so every page's first card is known.
void PagingRun::repeat(const PagePosition &position, bool record) {
    time("first", position, record, &KeysetPager::first, position.from);
    time("next", position, record, &KeysetPager::next, position.from + PageSize);
    time("previous", position, record, &KeysetPager::previous, position.from);
    // For example, a window of cards 1 to 100 puts the last page's first card at 81.
    time("last", position, record, &KeysetPager::last, position.to - PageSize + 1);
}

void PagingRun::time(const char *operation, const PagePosition &position, bool record,
                     PageMove (KeysetPager::*move)(), qint64 firstCard) {
    const Stopwatch watch;
    const PageMove moved = (m_pager.*move)();
    // The time covers only the move, not the cursor reset or the checks after it.
    const auto elapsed = watch.elapsed();
    m_page.first();
    // Throws if the pager did not move, the page is not full, or its first card is not the one
    // expected.
    if (moved != PageMove::Moved || m_page.recordCount() != PageSize ||
        m_page.value(QStringLiteral("cardno")).asInteger() != firstCard)
        throw std::runtime_error(QStringLiteral("%1 page at %2 did not bring the %3 subscribers "
                                                "from card %4")
                                     .arg(QLatin1StringView(operation), position.name)
                                     .arg(PageSize)
                                     .arg(firstCard)
                                     .toStdString());
    if (record)
        m_series[key(QLatin1StringView(operation), position.name)].add(elapsed);
}

const LatencySeries &PagingRun::series(const QString &operation, const QString &position) const {
    // An unknown pair gets this shared empty series instead of a new entry in m_series.
    static const LatencySeries none;
    const auto found = m_series.find(key(operation, position));
    return found == m_series.end() ? none : found->second;
}

} // namespace tvk::bench
