/*
 * Wraps a protocol::ClientConnection so each call connects when needed, sends one request and
 * hands back the reply kind the caller expects. request reconnects on demand and throws
 * ClientError for an ErrorReply. The typed helpers then require the matching reply through
 * expectReply, which throws ClientError for any other kind.
 */
#include "ServerConnection.h"

#include "ClientConnection.h"
#include "ClientError.h"

namespace tvk::client {

namespace {

// The reply a request must get; anything else means client and server disagree.
template <typename Expected> Expected expectReply(protocol::Reply reply, const char *request) {
    // The reply variant is checked for the Expected alternative and its value is moved out; any
    // other alternative reaches the protocol error.
    if (auto *expected = std::get_if<Expected>(&reply))
        return std::move(*expected);
    throw ClientError(
        QStringLiteral("protocol error: the server answered the %1 request with another kind of "
                       "reply")
            .arg(QLatin1StringView(request)));
}

} // namespace

ServerConnection::ServerConnection() = default;

ServerConnection::~ServerConnection() = default;

void ServerConnection::open() {
    // Returns at once while connected, so request can call it every time; beforeConnect runs only
    // before a real connection attempt.
    if (isConnected())
        return;
    if (beforeConnect)
        beforeConnect(*this);
    // Every attempt builds a fresh ClientConnection in place of the old one; a failed hello throws
    // with that result's error text.
    m_connection = std::make_unique<protocol::ClientConnection>();
    const protocol::Result<protocol::Hello> hello = m_connection->connectToServer(m_host, m_port);
    if (!hello)
        throw ClientError(hello.error());
}

void ServerConnection::close() {
    if (m_connection)
        m_connection->disconnectFromServer();
}

bool ServerConnection::isConnected() const {
    return m_connection && m_connection->isConnected();
}

QString ServerConnection::databaseName() const {
    // Empty before the first open; afterwards the name from the hello the server sent.
    return m_connection ? m_connection->serverHello().databaseName : QString();
}

// A connection that was lost (the server went away) is opened again by the next request, so a
// restarted server is found without restarting the client.
protocol::Reply ServerConnection::request(const protocol::Request &request) {
    open();
    if (onRequest)
        onRequest(request);
    protocol::Reply reply = m_connection->request(request);
    if (const auto *error = std::get_if<protocol::ErrorReply>(&reply))
        throw ClientError(error->message, error->errorNumber);
    return reply;
}

protocol::DataPacket ServerConnection::openProvider(const protocol::OpenRequest &request) {
    return expectReply<protocol::OpenReply>(this->request(request), "open").packet;
}

std::int64_t ServerConnection::execute(const protocol::ExecuteRequest &request) {
    return expectReply<protocol::ExecuteReply>(this->request(request), "execute").rowsAffected;
}

protocol::ApplyReply ServerConnection::apply(const protocol::ApplyRequest &request) {
    return expectReply<protocol::ApplyReply>(this->request(request), "apply");
}

void ServerConnection::call(const QString &method, const QString &argument) {
    // The call reply carries nothing the caller uses; only its kind is checked.
    expectReply<protocol::CallReply>(
        request(protocol::CallRequest{method, {Value::text(argument)}}), "call");
}

} // namespace tvk::client
