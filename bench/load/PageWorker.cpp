/*
 * Each runOnce reads userinfo pages six ways: the first, a middle and the last page, each without
 * and then with a name filter, every one under its own series name. The first and last pages first
 * ask for min or max cardno under the same filter and then fetch the rows, while the middle page
 * starts after a random card. Every query is built by appending text to a "where 1=1" base, and an
 * empty page or a null bound throws.
 */
#include "PageWorker.h"

#include "Stopwatch.h"

#include <stdexcept>

namespace tvk::bench {

namespace {

const QString Provider = QStringLiteral("Provider_QueryUser");
const QString BaseQuery = QStringLiteral("select top 20 * from userinfo where 1=1 ");

} // namespace

PageWorker::PageWorker(const LoadSettings &settings, int index)
    : m_session(settings.host, settings.port)
    , m_random(std::uint64_t(index) + 1)
    // Somewhere in the middle half, so that repeated pages do not read the same rows.
    , m_middleCard(settings.common.firstCard + settings.common.subscribers / 4,
                   settings.common.firstCard + settings.common.subscribers * 3 / 4) {}

void PageWorker::setUp() {
    m_session.connect();
}

void PageWorker::runOnce(Measurements &measurements) {
    const Filter filters[] = {
        {QString(), QString()},
        {QStringLiteral(" and username like '%王%'"), QStringLiteral("+name")}};
    for (const Filter &filter : filters) {
        firstPage(filter, measurements);
        middlePage(filter, measurements);
        lastPage(filter, measurements);
    }
}

void PageWorker::firstPage(const Filter &filter, Measurements &measurements) {
    const Stopwatch watch;
    const qint64 first = keyBound(QStringLiteral("min"), filter);
    // >= keeps the smallest matching card itself on the page.
    page(BaseQuery + filter.condition + QStringLiteral(" and cardno>=%1").arg(first));
    measurements.record(QStringLiteral("first") + filter.suffix, watch.elapsed());
}

void PageWorker::middlePage(const Filter &filter, Measurements &measurements) {
    const qint64 card = m_middleCard(m_random);
    const Stopwatch watch;
    // A strict > makes the page start after the random card.
    page(BaseQuery + filter.condition + QStringLiteral(" and cardno>%1").arg(card));
    measurements.record(QStringLiteral("middle") + filter.suffix, watch.elapsed());
}

void PageWorker::lastPage(const Filter &filter, Measurements &measurements) {
    const Stopwatch watch;
    const qint64 last = keyBound(QStringLiteral("max"), filter);
    // Descending order makes "top 20" take the highest cards.
    page(BaseQuery + filter.condition +
         QStringLiteral(" and cardno<=%1 order by cardno DESC").arg(last));
    measurements.record(QStringLiteral("last") + filter.suffix, watch.elapsed());
}

qint64 PageWorker::keyBound(const QString &aggregate, const Filter &filter) {
    const protocol::DataPacket packet = m_session.open(
        Provider, QStringLiteral("select %1(cardno) from userinfo where 1=1 ").arg(aggregate) +
                      filter.condition);
    // min or max over no matching rows yields NULL, which is caught here.
    if (packet.rows.empty() || packet.rows[0].empty() || packet.rows[0][0].isNull())
        throw std::runtime_error("the page's key bound came back empty");
    return packet.rows[0][0].asInteger();
}

void PageWorker::page(const QString &sql) {
    if (m_session.open(Provider, sql).rows.empty())
        throw std::runtime_error("a page of subscribers came back empty");
}

} // namespace tvk::bench
