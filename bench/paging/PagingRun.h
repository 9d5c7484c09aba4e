#pragma once

#include "ClientDataSet.h"
#include "KeysetPager.h"
#include "LatencySeries.h"
#include "ServerConnection.h"

#include <QString>
#include <map>
#include <vector>

namespace tvk::bench {

// A window of card numbers the subscriber query pages over: its base query is the client's
// with " and cardno>=from and cardno<=to", so first and last page land at the window's ends
// and next and previous inside it.
struct PagePosition {
    QString name; // start, middle, end
    qint64 from = 0;
    qint64 to = 0;
};

// The subscriber query's paging as the client does it: the real KeysetPager over a scratch
// data set (DataSetProvider2) and a page data set (Provider_QueryUser, index on cardno), on
// one connection to the server. Each repetition times first, next, previous and last page,
// every one from the click to the rows in the data set, and checks that a full page came.
class PagingRun {
public:
    static constexpr const char *Operations[] = {"first", "next", "previous", "last"};

    PagingRun(const QString &host, quint16 port);

    // Runs warmup unmeasured repetitions, then repetitions measured ones, each of them at
    // every position in turn, so that a change in the machine's other work hits every position
    // alike. Throws std::runtime_error when a page is not what its window must give.
    void measure(const std::vector<PagePosition> &positions, int repetitions, int warmup);

    // The samples of one operation at one position ("first", "start").
    const LatencySeries &series(const QString &operation, const QString &position) const;

private:
    void repeat(const PagePosition &position, bool record);
    static QString baseQuery(const PagePosition &position);
    void time(const char *operation, const PagePosition &position, bool record,
              client::PageMove (client::KeysetPager::*move)(), qint64 firstCard);

    client::ServerConnection m_connection;
    client::ClientDataSet m_query;
    client::ClientDataSet m_page;
    client::KeysetPager m_pager;
    std::map<QString, LatencySeries> m_series;
};

} // namespace tvk::bench
