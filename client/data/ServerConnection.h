#pragma once

#include "Messages.h"

#include <QString>
#include <functional>
#include <memory>

namespace tvk::protocol {
class ClientConnection;
}

namespace tvk::client {

// The client's one connection to tvk-server, held for the whole run. Before each connection
// attempt beforeConnect may change the address (the data module reads it from the settings
// store). A request that fails in transport or is refused by the server throws ClientError
// with the server's or the transport's own text; nothing hangs: every wait is bounded.
class ServerConnection {
public:
    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // Called right before each connection attempt.
    std::function<void(ServerConnection &)> beforeConnect;
    // Called with every request right before it is sent (diagnostics, tests that count the
    // requests a screen causes).
    std::function<void(const protocol::Request &)> onRequest;

    // Connects when not connected (running beforeConnect first); throws ClientError.
    void open();
    void close();
    bool isConnected() const;
    // The working database's name the server announced.
    QString databaseName() const;

    // Sends a request and returns its reply; an ErrorReply is thrown as ClientError.
    protocol::Reply request(const protocol::Request &request);
    protocol::DataPacket openProvider(const protocol::OpenRequest &request);
    std::int64_t execute(const protocol::ExecuteRequest &request);
    protocol::ApplyReply apply(const protocol::ApplyRequest &request);
    void call(const QString &method, const QString &argument);

private:
    std::unique_ptr<protocol::ClientConnection> m_connection;
    QString m_host;
    quint16 m_port = 211;
};

} // namespace tvk::client
