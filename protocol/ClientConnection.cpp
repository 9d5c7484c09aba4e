/*
 * Runs a blocking client session over one QTcpSocket. connectToServer opens the socket, exchanges
 * hello messages and checks the server's name, GUID and protocol version; request then sends one
 * framed request and waits for the reply carrying the same id. Every wait is bounded by
 * options.timeout, through QDeadlineTimer for writes and reads. Incoming bytes pass through a
 * FrameReader that yields whole CBOR maps. After connecting, failures go through transportFailure,
 * which drops socket and reader, so later requests answer "not connected" until connectToServer is
 * called again.
 */
#include "ClientConnection.h"

#include "Frame.h"
#include "MessageCodec.h"

#include <QTcpSocket>
#include <algorithm>
#include <limits>

namespace tvk::protocol {

namespace {

// "30 s" for whole seconds, "250 ms" otherwise.
QString durationText(std::chrono::milliseconds duration) {
    // 30000 ms gives "30 s"; 1500 ms gives "1500 ms".
    if (duration.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(duration.count() / 1000);
    return QStringLiteral("%1 ms").arg(duration.count());
}

int remainingMs(const QDeadlineTimer &deadline) {
    // Qt's wait functions take an int of milliseconds, so long remaining times are clamped; a
    // deadline that never expires reports -1, which those functions take as no limit.
    return int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
}

} // namespace

QString ClientOptions::defaultSoftware() {
    return QStringLiteral("tvk-client " TVK_VERSION);
}

ClientConnection::ClientConnection(ClientOptions options)
    : m_options(std::move(options)) {}

ClientConnection::~ClientConnection() = default;

Result<Hello> ClientConnection::connectToServer(const QString &host, quint16 port) {
    // Drops any earlier session first, so connectToServer may be called repeatedly.
    disconnectFromServer();
    const QString serverAddress = QStringLiteral("%1:%2").arg(host).arg(port);
    m_socket = std::make_unique<QTcpSocket>();
    // A fresh reader, so bytes left from an earlier session never mix into this one's frames.
    m_reader = std::make_unique<FrameReader>(m_options.maxFrameBytes);
    m_socket->connectToHost(host, port);
    if (!m_socket->waitForConnected(int(m_options.timeout.count()))) {
        const QString reason =
            m_socket->error() == QAbstractSocket::SocketTimeoutError
                ? QStringLiteral("no answer within %1").arg(durationText(m_options.timeout))
                : m_socket->errorString();
        disconnectFromServer();
        return Failure{
            QStringLiteral("could not connect to the server at %1: %2").arg(serverAddress, reason)};
    }
    // Requests are small and answered one at a time: send each at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Result<Hello> hello = exchangeHellos(serverAddress);
    if (!hello) {
        disconnectFromServer();
        return hello;
    }
    // Stored only after every hello check has passed.
    m_serverHello = hello.value();
    return hello;
}

Result<Hello> ClientConnection::exchangeHellos(const QString &serverAddress) {
    Hello ours;
    ours.serverName = m_options.serverName;
    ours.serverGuid = m_options.serverGuid;
    ours.software = m_options.software;
    QString problem;
    if (!writeAll(encodeFrame(encodeHello(ours)), &problem))
        return Failure{problem};
    Result<QCborMap> answer = readMessage();
    if (!answer)
        return Failure{answer.error()};
    return checkServerHello(answer.value(), serverAddress);
}

Result<Hello> ClientConnection::checkServerHello(const QCborMap &message,
                                                 const QString &serverAddress) const {
    // A server refusing the hello answers with an error message; its text is returned when it
    // decodes as a reply, otherwise decoding as a hello reports the mismatch.
    if (messageType(message) == QLatin1StringView("error")) {
        Result<ReplyEnvelope> refusal = decodeReply(message);
        if (refusal)
            return Failure{std::get<ErrorReply>(refusal.value().reply).message};
    }
    Result<Hello> hello = decodeHello(message);
    if (!hello)
        return Failure{QStringLiteral("the server at %1 answered with something other than a "
                                      "hello: %2")
                           .arg(serverAddress, hello.error())};
    // Names and GUIDs of COM servers are compared without regard to case.
    if (hello->serverName.compare(m_options.serverName, Qt::CaseInsensitive) != 0)
        return Failure{QStringLiteral("the server at %1 is '%2', not '%3'")
                           .arg(serverAddress, hello->serverName, m_options.serverName)};
    if (hello->serverGuid.compare(m_options.serverGuid, Qt::CaseInsensitive) != 0)
        return Failure{QStringLiteral("the server at %1 has the GUID %2, not %3")
                           .arg(serverAddress, hello->serverGuid, m_options.serverGuid)};
    // The versions must match exactly; no older or newer protocol is accepted.
    if (hello->protocolVersion != ProtocolVersion)
        return Failure{QStringLiteral("the server at %1 speaks protocol version %2, this "
                                      "program version %3")
                           .arg(serverAddress)
                           .arg(hello->protocolVersion)
                           .arg(ProtocolVersion)};
    return hello;
}

void ClientConnection::disconnectFromServer() {
    // abort closes at once and discards anything still unwritten.
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    m_reader.reset();
    m_serverHello = Hello();
}

bool ClientConnection::isConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

Reply ClientConnection::request(const Request &request) {
    if (!isConnected())
        return ErrorReply{QStringLiteral("not connected to the server")};
    // Ids start at 1 and grow by one per request; 0 stays free for errors not tied to a request,
    // as tested below.
    const std::int64_t id = ++m_lastRequestId;
    QString problem;
    if (!writeAll(encodeFrame(encodeRequest(RequestEnvelope{id, request})), &problem))
        return transportFailure(problem);
    ReplyEnvelope answer = receiveReply();
    if (answer.id == id)
        return std::move(answer.reply);
    // An error for no request in particular ends the session (the server closes after it),
    // and so does a transport failure that receiveReply() already turned into an error.
    if (answer.id == 0 && std::holds_alternative<ErrorReply>(answer.reply))
        return transportFailure(std::get<ErrorReply>(answer.reply).message);
    // Replies come one at a time, so any other id means the stream is out of step, and the session
    // is dropped.
    return transportFailure(
        QStringLiteral("protocol error: the server answered request %1 while request %2 was "
                       "waiting")
            .arg(answer.id)
            .arg(id));
}

// Writes the bytes as given, without framing or encoding; a write failure drops the session like
// any transport failure.
bool ClientConnection::sendRawBytes(const QByteArray &bytes) {
    if (!isConnected())
        return false;
    QString problem;
    if (!writeAll(bytes, &problem)) {
        transportFailure(problem);
        return false;
    }
    return true;
}

ReplyEnvelope ClientConnection::receiveReply() {
    if (!m_socket)
        return ReplyEnvelope{0, ErrorReply{QStringLiteral("not connected to the server")}};
    Result<QCborMap> message = readMessage();
    if (!message)
        return ReplyEnvelope{0, transportFailure(message.error())};
    Result<ReplyEnvelope> envelope = decodeReply(message.value());
    if (!envelope)
        return ReplyEnvelope{
            0, transportFailure(
                   QStringLiteral("protocol error: the server sent %1").arg(envelope.error()))};
    return std::move(envelope).value();
}

bool ClientConnection::writeAll(const QByteArray &bytes, QString *problem) {
    // One deadline covers the whole write, however many waits it takes.
    const QDeadlineTimer deadline(m_options.timeout);
    // A server that went away shows as a remote close: say so in the words reads use.
    const auto sendFailure = [&] {
        return m_socket->error() == QAbstractSocket::RemoteHostClosedError
                   ? describeLostConnection()
                   : QStringLiteral("could not send to the server: %1")
                         .arg(m_socket->errorString());
    };
    // QTcpSocket::write only buffers; a short count means the socket refused the data.
    if (m_socket->write(bytes) != bytes.size()) {
        *problem = sendFailure();
        return false;
    }
    // waitForBytesWritten can return after only part of the buffer is sent, so the loop waits
    // until nothing is left.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(remainingMs(deadline))) {
            *problem = deadline.hasExpired() ? QStringLiteral("the server took no data within %1")
                                                   .arg(durationText(m_options.timeout))
                                             : sendFailure();
            return false;
        }
    }
    return true;
}

Result<QCborMap> ClientConnection::readMessage() {
    return readMessage(QDeadlineTimer(m_options.timeout));
}

Result<QCborMap> ClientConnection::readMessage(QDeadlineTimer deadline) {
    for (;;) {
        // A frame already buffered, such as a second frame that arrived in the same read, is
        // returned without touching the socket.
        if (std::optional<QCborMap> message = m_reader->takeFrame())
            return std::move(*message);
        if (m_reader->hasError())
            return Failure{QStringLiteral("protocol error: %1").arg(m_reader->errorString())};
        // Bytes may be waiting even when the server has closed since it sent them.
        if (m_socket->bytesAvailable() > 0) {
            m_reader->feed(m_socket->readAll());
            continue;
        }
        // Checked only after the buffer and the socket's pending bytes are drained, so a reply
        // sent just before a close is still read.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return Failure{describeLostConnection()};
        if (deadline.hasExpired())
            return Failure{QStringLiteral("no answer from the server within %1")
                               .arg(durationText(m_options.timeout))};
        // The result is ignored: the next pass checks frames, state and deadline in turn.
        m_socket->waitForReadyRead(remainingMs(deadline));
    }
}

QString ClientConnection::describeLostConnection() const {
    // An unknown error is also reported as an orderly close by the server.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError ||
        m_socket->error() == QAbstractSocket::UnknownSocketError)
        return QStringLiteral("the server closed the connection");
    return QStringLiteral("the connection to the server was lost: %1").arg(m_socket->errorString());
}

ErrorReply ClientConnection::transportFailure(QString message) {
    // Every transport failure ends the session, so the caller must reconnect before the next
    // request.
    disconnectFromServer();
    return ErrorReply{std::move(message)};
}

} // namespace tvk::protocol
