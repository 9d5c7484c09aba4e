#pragma once

#include "ServerConnection.h"
#include "SubscriberStatistics.h"

#include <QString>

namespace tvk::tools {

// Reads the subscriber statistics from tvk-server through the scratch provider every screen
// sends its own SQL through. Errors of the connection or of a query throw
// client::ClientError with the server's or the transport's text.
class StatisticsLoader {
public:
    StatisticsLoader(const QString &host, quint16 port);

    QString host() const { return m_connection.host(); }
    quint16 port() const { return m_connection.port(); }

    void connect(); // throws ClientError when the server cannot be reached
    SubscriberStatistics load();

private:
    protocol::DataPacket query(const QString &sql);
    SqlDateTime serverTime();
    std::vector<client::ChartPoint> openAccountsByType();
    std::vector<client::ChartPoint> countsByMonth(const QString &table, const QString &dateColumn,
                                                  const QString &condition, SqlDateTime today);
    void countAccounts(SubscriberStatistics &statistics);

    client::ServerConnection m_connection;
};

} // namespace tvk::tools
