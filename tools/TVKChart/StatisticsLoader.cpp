/*
 * Fetches subscriber statistics over one ServerConnection. connect must succeed before load is
 * called. load runs five queries in a fixed order: the server's time first, because both month
 * queries need it to bound their window, then types, monthly openings, account totals and monthly
 * closings. Any error thrown along the way leaves load without a result, so it never returns
 * partly filled statistics.
 */
#include "StatisticsLoader.h"

#include "ClientError.h"
#include "MonthlyCounts.h"
#include "SqlLiteral.h"

namespace tvk::tools {

using client::ChartPoint;
using client::ClientError;
using client::SqlLiteral::text;

namespace {

// Every query goes through this provider with its SQL as the command text.
const QString ScratchProvider = QStringLiteral("DataSetProvider2");
// The username that marks a closed account in userinfo.
const QString ClosedName = QStringLiteral("已退户");
// The BoxHistory sort value counted as a closing.
const QString ClosingKind = QStringLiteral("退户");
// Label given to subscribers whose type is null or blank.
const QString NoType = QStringLiteral("(未填)");

// A count or a year from a result: null (a sum over no rows) counts 0.
qint64 integerAt(const protocol::Row &row, std::size_t column) {
    const Value &value = row.at(column);
    if (value.isNull())
        return 0;
    if (value.type() != Value::Type::Integer)
        throw ClientError(QStringLiteral("统计结果的第%1列不是整数").arg(column + 1));
    return value.asInteger();
}

// Turns an empty result into a ClientError instead of an out-of-range read by the callers.
protocol::Row firstRow(const protocol::DataPacket &packet) {
    if (packet.rows.empty())
        throw ClientError(QStringLiteral("统计查询没有返回结果"));
    return packet.rows.front();
}

} // namespace

StatisticsLoader::StatisticsLoader(const QString &host, quint16 port) {
    m_connection.setHost(host);
    m_connection.setPort(port);
}

// Must be called before load, since query sends each request over this connection.
void StatisticsLoader::connect() {
    m_connection.open();
}

SubscriberStatistics StatisticsLoader::load() {
    SubscriberStatistics statistics;
    statistics.serverTime = serverTime();
    statistics.byType = openAccountsByType();
    statistics.openingsByMonth =
        countsByMonth(QStringLiteral("userinfo"), QStringLiteral("openday"),
                      QStringLiteral("1 = 1"), statistics.serverTime);
    countAccounts(statistics);
    statistics.closingsByMonth =
        countsByMonth(QStringLiteral("BoxHistory"), QStringLiteral("operday"),
                      QStringLiteral("sort = ") + text(ClosingKind), statistics.serverTime);
    return statistics;
}

protocol::DataPacket StatisticsLoader::query(const QString &sql) {
    protocol::OpenRequest request;
    request.provider = ScratchProvider;
    request.commandText = sql;
    return m_connection.openProvider(request);
}

SqlDateTime StatisticsLoader::serverTime() {
    const protocol::Row row = firstRow(query(QStringLiteral("select getdate()")));
    // An empty first row or a value that is not a DateTime is reported instead of being read.
    if (row.empty() || row.front().type() != Value::Type::DateTime)
        throw ClientError(QStringLiteral("服务器时间读取出错"));
    return row.front().asDateTime();
}

// Closed accounts keep their type but are no longer subscribers: they are left out here and
// counted on their own.
std::vector<ChartPoint> StatisticsLoader::openAccountsByType() {
    // isnull counts accounts with a null username as open, the same way countAccounts does through
    // its case expression.
    const protocol::DataPacket packet =
        query(QStringLiteral("select usertype, count(*) as n from userinfo "
                             "where isnull(username, '') <> %1 "
                             "group by usertype order by usertype")
                  .arg(text(ClosedName)));
    std::vector<ChartPoint> points;
    for (const protocol::Row &row : packet.rows) {
        const Value &type = row.at(0);
        // Types are trimmed, and one that is null or blank after trimming is labelled NoType.
        const QString label =
            type.isNull() || type.asText().trimmed().isEmpty() ? NoType : type.asText().trimmed();
        points.push_back({label, double(integerAt(row, 1))});
    }
    return points;
}

// The rows of a table that meet the condition, per calendar month of one of its date
// columns, over the last months up to today's.
std::vector<ChartPoint> StatisticsLoader::countsByMonth(const QString &table,
                                                        const QString &dateColumn,
                                                        const QString &condition,
                                                        SqlDateTime today) {
    // The window's firstDay is the query's lower bound, so SQL drops older rows and
    // MonthlyCounts::add drops any month after today's.
    MonthlyCounts months(today, SubscriberStatistics::Months);
    const protocol::DataPacket packet =
        query(QStringLiteral("select year(%1) as y, month(%1) as m, count(*) as n from %2 "
                             "where %3 and %1 >= %4 group by year(%1), month(%1)")
                  .arg(dateColumn, table, condition, client::SqlLiteral::date(months.firstDay())));
    for (const protocol::Row &row : packet.rows)
        months.add(int(integerAt(row, 0)), int(integerAt(row, 1)), double(integerAt(row, 2)));
    return months.points();
}

void StatisticsLoader::countAccounts(SubscriberStatistics &statistics) {
    const protocol::Row row = firstRow(query(
        QStringLiteral("select count(*) as total, "
                       "sum(case when username = %1 then 1 else 0 end) as closed from userinfo")
            .arg(text(ClosedName))));
    statistics.closedAccounts = integerAt(row, 1);
    // Open accounts are the remainder: a total of 50 with 3 closed gives 47 open.
    statistics.openAccounts = integerAt(row, 0) - statistics.closedAccounts;
}

} // namespace tvk::tools
