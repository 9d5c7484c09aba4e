#pragma once

#include "ClientConnection.h"
#include "Messages.h"

#include <QString>
#include <vector>

namespace tvk::bench {

// One client session of the load generator: the requests the client program sends, each
// returning what the client uses or throwing std::runtime_error with the server's message.
// A session whose connection was lost connects again on its next request.
class BenchSession {
public:
    BenchSession(QString host, quint16 port);

    void connect();
    // Opens a provider with command text; the first result set.
    protocol::DataPacket open(const QString &provider, const QString &commandText);
    // Opens a provider's own query with parameters.
    protocol::DataPacket open(const QString &provider, std::vector<protocol::Parameter> parameters);
    std::int64_t execute(const QString &provider, const QString &commandText);

private:
    protocol::Reply request(const protocol::Request &request);

    QString m_host;
    quint16 m_port;
    protocol::ClientConnection m_connection;
};

} // namespace tvk::bench
