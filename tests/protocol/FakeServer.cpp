/*
 * Runs a single-connection TCP server on its own thread for client tests. run() listens on a free
 * localhost port and publishes it through the m_listening semaphore that port() waits on. It then
 * accepts one socket and passes it to serve(). serve() reads the client hello and either refuses
 * it with an error or answers with the scripted hello, then hands each decoded request to
 * handle(), which replies as the scripted Behaviour says. readMessage() feeds socket bytes into
 * the shared FrameReader until a frame, an error or end of input; the recorded hello and requests
 * are for the test to read once the thread has finished.
 */
#include "FakeServer.h"

#include "Frame.h"
#include "MessageCodec.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

using namespace tvk;
using namespace tvk::protocol;

namespace {

// Long enough for a slow machine, short enough that a broken test ends.
constexpr int WaitMs = 10'000;

} // namespace

FakeServer::FakeServer(Script script)
    : m_script(std::move(script)) {}

FakeServer::~FakeServer() {
    // Blocks until run() returns, so the worker thread never outlives the members it writes.
    wait();
}

Hello FakeServer::defaultHello() {
    return Hello{QString::fromLatin1(ServerName), QString::fromLatin1(ServerGuid), ProtocolVersion,
                 QStringLiteral("fake server"), QStringLiteral("TVKData")};
}

quint16 FakeServer::port() {
    // Acquire then release: blocks until run() has stored the port, and puts the permit back so
    // later calls return at once.
    m_listening.acquire();
    m_listening.release();
    return m_port;
}

void FakeServer::run() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    m_listening.release();
    // If no client connects within the wait, the thread just ends.
    if (!server.waitForNewConnection(WaitMs))
        return;
    // The unique_ptr deletes the accepted socket on every path out of serve().
    const std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
    serve(*socket);
}

void FakeServer::serve(QTcpSocket &socket) {
    const std::optional<QCborMap> hello = readMessage(socket);
    if (!hello)
        return;
    const Result<Hello> clientHello = decodeHello(*hello);
    if (!clientHello)
        return;
    m_clientHello = clientHello.value();
    if (!m_script.refusal.isEmpty()) {
        send(socket, 0, ErrorReply{m_script.refusal});
        close(socket);
        return;
    }
    socket.write(encodeFrame(encodeHello(m_script.hello)));
    // A message that fails to decode is answered with an error carrying its id if requestId()
    // finds one, else 0, and the loop goes on to the next frame.
    while (const std::optional<QCborMap> message = readMessage(socket)) {
        Result<RequestEnvelope> envelope = decodeRequest(*message);
        if (!envelope)
            send(socket, requestId(*message).value_or(0), ErrorReply{envelope.error()});
        else if (!handle(socket, envelope.value()))
            return;
    }
    // The loop ends on a closed socket or on a frame error; only a frame error gets a final id-0
    // error before closing.
    if (m_reader.hasError()) {
        send(socket, 0, ErrorReply{m_reader.errorString()});
        close(socket);
    }
}

bool FakeServer::handle(QTcpSocket &socket, const RequestEnvelope &envelope) {
    m_requests.push_back(envelope);
    switch (m_script.behaviour) {
    case Behaviour::Answer:
        if (std::holds_alternative<CallRequest>(envelope.request))
            send(socket, envelope.id, CallReply{Value::text(socket.peerAddress().toString())});
        else if (const auto *batch = std::get_if<BatchRequest>(&envelope.request))
            send(socket, envelope.id, BatchReply{{}, 0, {batch->commandText}});
        else
            send(socket, envelope.id, ErrorReply{QStringLiteral("not served here")});
        return true;
    case Behaviour::CloseOnRequest:
        close(socket);
        return false;
    case Behaviour::Silent:
        return true;
    case Behaviour::AnswerAnotherId:
        send(socket, envelope.id + 1, ExecuteReply{1});
        return true;
    case Behaviour::ErrorForNoRequest:
        send(socket, 0, ErrorReply{QStringLiteral("the server is shutting down")});
        close(socket);
        return false;
    }
    return false;
}

std::optional<QCborMap> FakeServer::readMessage(QTcpSocket &socket) {
    for (;;) {
        if (std::optional<QCborMap> message = m_reader.takeFrame())
            return message;
        if (m_reader.hasError())
            return std::nullopt;
        if (socket.bytesAvailable() > 0) {
            m_reader.feed(socket.readAll());
            continue;
        }
        // Bytes that arrived before the socket closed or the wait ran out are still fed on the
        // next turn; only an empty buffer ends reading.
        if (socket.state() != QAbstractSocket::ConnectedState || !socket.waitForReadyRead(WaitMs)) {
            if (socket.bytesAvailable() == 0)
                return std::nullopt;
        }
    }
}

void FakeServer::send(QTcpSocket &socket, std::int64_t id, const Reply &reply) {
    socket.write(encodeFrame(encodeReply(ReplyEnvelope{id, reply})));
    socket.waitForBytesWritten(WaitMs);
}

void FakeServer::close(QTcpSocket &socket) {
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(WaitMs);
}
