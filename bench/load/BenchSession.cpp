/*
 * Wraps a ClientConnection so that each request goes over a connection opened on demand and its
 * reply is checked for the expected kind. open and execute build the request, request() connects
 * first when no connection is up, and expect<> hands back the matching reply or throws a
 * runtime_error. That error carries the server's own message, or a generic one for any other reply
 * kind.
 */
#include "BenchSession.h"

#include <stdexcept>

namespace tvk::bench {

using namespace protocol;

namespace {

// Only an ErrorReply supplies its own text; any other mismatched reply gets the generic message.
[[noreturn]] void throwReply(const Reply &reply) {
    if (const auto *error = std::get_if<ErrorReply>(&reply))
        throw std::runtime_error(error->message.toStdString());
    throw std::runtime_error("the server answered with an unexpected kind of reply");
}

// The returned reference points into reply, so callers copy out what they need within the same
// expression, as open and execute do.
template <typename Expected> const Expected &expect(const Reply &reply) {
    if (const auto *expected = std::get_if<Expected>(&reply))
        return *expected;
    throwReply(reply);
}

} // namespace

BenchSession::BenchSession(QString host, quint16 port)
    : m_host(std::move(host))
    , m_port(port) {}

void BenchSession::connect() {
    const Result<Hello> hello = m_connection.connectToServer(m_host, m_port);
    if (!hello)
        throw std::runtime_error(hello.error().toStdString());
}

DataPacket BenchSession::open(const QString &provider, const QString &commandText) {
    OpenRequest open;
    open.provider = provider;
    open.commandText = commandText;
    return expect<OpenReply>(request(open)).packet;
}

DataPacket BenchSession::open(const QString &provider, std::vector<Parameter> parameters) {
    OpenRequest open;
    open.provider = provider;
    open.parameters = std::move(parameters);
    return expect<OpenReply>(request(open)).packet;
}

std::int64_t BenchSession::execute(const QString &provider, const QString &commandText) {
    return expect<ExecuteReply>(request(ExecuteRequest{provider, commandText, {}})).rowsAffected;
}

Reply BenchSession::request(const Request &request) {
    // connect() throws on failure, so a request is never sent without a connection.
    if (!m_connection.isConnected())
        connect();
    return m_connection.request(request);
}

} // namespace tvk::bench
