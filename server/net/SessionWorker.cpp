/*
 * Runs one client connection. start adopts the accepted socket descriptor, and each readyRead
 * feeds bytes to a FrameReader whose complete frames go to handleFrame. The first frame must be a
 * hello, which creates the engine session. Every later frame is decoded into a request, run
 * against that session, and answered by send under the request's id. close ends the session once,
 * guarded by m_closing, and emits finished; refuse sends a final error before closing.
 */
#include "SessionWorker.h"

#include "AstPrinter.h"
#include "Frame.h"
#include "Lexer.h"
#include "MessageCodec.h"
#include "Parser.h"
#include "Providers.h"
#include "ServerLog.h"
#include "SqlSession.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace tvk::server {

using namespace protocol;
using tsql::TsqlError;

namespace {

// The statement text of a request as it may appear in the log: passwords redacted.
QString loggableText(const QString &text) {
    // A batch that parses is printed back from its syntax tree with the print option set. Text
    // that does not parse has its string literals redacted instead. Line breaks become spaces, and
    // anything over 500 characters is cut to 500 plus an ellipsis, so each log entry stays on one
    // line.
    auto parsed = tsql::Parser::parse(text);
    QString out;
    if (std::holds_alternative<tsql::Batch>(parsed))
        out = tsql::print(std::get<tsql::Batch>(parsed), {true});
    else
        out = tsql::redactStringLiterals(text);
    out.replace(u'\r', u' ').replace(u'\n', u' ');
    return out.size() > 500 ? out.left(500) + QStringLiteral("...") : out;
}

// Only open, execute and batch requests carry command text. Apply and call give nullopt, so their
// log lines have no bracketed text.
std::optional<QString> commandTextOf(const Request &request) {
    if (const auto *open = std::get_if<OpenRequest>(&request))
        return open->commandText;
    if (const auto *execute = std::get_if<ExecuteRequest>(&request))
        return execute->commandText;
    if (const auto *batch = std::get_if<BatchRequest>(&request))
        return batch->commandText;
    return std::nullopt;
}

// A short label for log lines. Any request kind not matched earlier is reported as a batch.
QString describe(const Request &request) {
    if (const auto *open = std::get_if<OpenRequest>(&request))
        return QStringLiteral("open %1").arg(open->provider);
    if (const auto *execute = std::get_if<ExecuteRequest>(&request))
        return QStringLiteral("execute %1").arg(execute->provider);
    if (const auto *apply = std::get_if<ApplyRequest>(&request))
        return QStringLiteral("apply %1 (%2 rows)").arg(apply->provider).arg(apply->changes.size());
    if (const auto *call = std::get_if<CallRequest>(&request))
        return QStringLiteral("call %1").arg(call->method);
    return QStringLiteral("batch");
}

ErrorReply errorReply(const TsqlError &e) {
    return ErrorReply{e.message(), e.number(), e.line()};
}

} // namespace

SessionWorker::SessionWorker(qintptr socketDescriptor, int sessionNumber,
                             tsql::EngineEnvironment &environment, NetworkOptions options)
    : m_descriptor(socketDescriptor)
    , m_number(sessionNumber)
    , m_environment(environment)
    , m_options(options) {}

SessionWorker::~SessionWorker() = default;

QString SessionWorker::peer() const {
    return m_peer;
}

// If the descriptor cannot be adopted, the worker finishes at once with no socket signals
// connected. The readFrames call at the end handles bytes that arrived before the connections were
// made.
void SessionWorker::start() {
    m_socket = std::make_unique<QTcpSocket>();
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        ServerLog::error(QStringLiteral("session %1: cannot take the connection: %2")
                             .arg(m_number)
                             .arg(m_socket->errorString()));
        emit finished();
        return;
    }
    m_peer =
        QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    m_reader = std::make_unique<FrameReader>(m_options.maxFrameBytes);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &SessionWorker::readFrames);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &SessionWorker::close);
    ServerLog::info(QStringLiteral("session %1 opened from %2").arg(m_number).arg(m_peer));
    readFrames();
}

// disconnectFromHost may itself emit disconnected, which calls close. The m_closing guard makes
// the second call a no-op.
void SessionWorker::shutdown() {
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost();
    close();
}

// m_session is reset before finished is emitted, so no engine session outlives the worker. The
// count covers only frames that decoded as requests.
void SessionWorker::close() {
    if (m_closing)
        return;
    m_closing = true;
    // Ending the engine session rolls back whatever a vanished client left open.
    m_session.reset();
    ServerLog::info(
        QStringLiteral("session %1 closed (%2 requests)").arg(m_number).arg(m_requests));
    emit finished();
}

// The loop re-checks m_closing because a handled frame can refuse and close the session; any
// remaining frames are then dropped. A reader error is reported only after the complete frames
// before it have been handled.
void SessionWorker::readFrames() {
    if (m_closing)
        return;
    m_reader->feed(m_socket->readAll());
    while (!m_closing) {
        std::optional<QCborMap> frame = m_reader->takeFrame();
        if (!frame)
            break;
        handleFrame(*frame);
    }
    if (m_reader->hasError() && !m_closing) {
        ServerLog::warning(QStringLiteral("session %1: unreadable frame from %2: %3")
                               .arg(m_number)
                               .arg(m_peer, m_reader->errorString()));
        refuse(m_reader->errorString());
    }
}

// Sent with id 0, since the failing frame may carry no usable id. Waits up to 2000 ms for the
// disconnect, then closes either way.
void SessionWorker::refuse(const QString &message) {
    send(0, ErrorReply{message, 0, 0});
    // The error frame must reach the client before the session (and its socket) ends.
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->waitForDisconnected(2000);
    close();
}

void SessionWorker::handleFrame(const QCborMap &frame) {
    // Until a hello is accepted, every frame is treated as a hello attempt, and a failing attempt
    // refuses the connection.
    if (!m_greeted) {
        handleHello(frame);
        return;
    }
    Result<RequestEnvelope> request = decodeRequest(frame);
    if (!request) {
        // A frame that does not decode is answered with its own id if one can be read, otherwise
        // 0, and it is not counted as a request.
        send(requestId(frame).value_or(0), ErrorReply{request.error(), 0, 0});
        return;
    }
    ++m_requests;
    send(request->id, handleRequest(request->request));
}

void SessionWorker::handleHello(const QCborMap &frame) {
    Result<Hello> hello = decodeHello(frame);
    if (!hello) {
        refuse(QStringLiteral("The first message must be a hello: %1").arg(hello.error()));
        return;
    }
    // Server name and guid compare case-insensitively, while the protocol version below must match
    // exactly.
    if (hello->serverName.compare(QLatin1String(ServerName), Qt::CaseInsensitive) != 0 ||
        hello->serverGuid.compare(QLatin1String(ServerGuid), Qt::CaseInsensitive) != 0) {
        ServerLog::warning(QStringLiteral("session %1: refused %2, which asked for server %3 %4")
                               .arg(m_number)
                               .arg(m_peer, hello->serverName, hello->serverGuid));
        refuse(QStringLiteral("This server is %1 %2; the client asked for %3 %4.")
                   .arg(QLatin1String(ServerName), QLatin1String(ServerGuid), hello->serverName,
                        hello->serverGuid));
        return;
    }
    if (hello->protocolVersion != ProtocolVersion) {
        refuse(QStringLiteral("This server speaks protocol version %1; the client speaks %2.")
                   .arg(ProtocolVersion)
                   .arg(hello->protocolVersion));
        return;
    }
    try {
        // The session is made before m_greeted is set, so a failure here refuses the client before
        // it can send any request.
        m_session = std::make_unique<tsql::SqlSession>(m_environment);
    } catch (const TsqlError &e) {
        ServerLog::error(QStringLiteral("session %1: %2").arg(m_number).arg(e.message()));
        refuse(e.message());
        return;
    }
    m_greeted = true;
    Hello mine;
    mine.serverName = QString::fromLatin1(ServerName);
    mine.serverGuid = QString::fromLatin1(ServerGuid);
    mine.software = QStringLiteral("tvk-server %1").arg(QStringLiteral(TVK_VERSION));
    mine.databaseName = m_environment.names().working;
    // The reply hello goes out as a bare frame rather than through send, so it has no request id
    // and skips the size check.
    m_socket->write(encodeFrame(encodeHello(mine)));
    ServerLog::info(QStringLiteral("session %1: %2 connected").arg(m_number).arg(hello->software));
}

Reply SessionWorker::handleRequest(const Request &request) {
    QElapsedTimer timer;
    timer.start();
    Reply reply;
    try {
        reply = runRequest(request);
    } catch (const TsqlError &e) {
        reply = errorReply(e);
    } catch (const std::exception &e) {
        ServerLog::error(QStringLiteral("session %1: internal error in %2: %3")
                             .arg(m_number)
                             .arg(describe(request), QString::fromUtf8(e.what())));
        reply =
            ErrorReply{QStringLiteral("Internal server error: %1").arg(QString::fromUtf8(e.what())),
                       TsqlError::ServerError, 0};
    }
    if (const auto *error = std::get_if<ErrorReply>(&reply)) {
        const auto text = commandTextOf(request);
        ServerLog::warning(
            QStringLiteral("session %1: %2 failed: %3%4")
                .arg(m_number)
                .arg(describe(request), error->message,
                     text ? QStringLiteral(" [") + loggableText(*text) + u']' : QString()));
    }
    logSlow(request, timer.elapsed());
    return reply;
}

Reply SessionWorker::runRequest(const Request &request) {
    if (const auto *open = std::get_if<OpenRequest>(&request))
        return OpenReply{Providers::open(*m_session, *open)};
    if (const auto *execute = std::get_if<ExecuteRequest>(&request))
        return ExecuteReply{Providers::execute(*m_session, *execute)};
    if (const auto *apply = std::get_if<ApplyRequest>(&request))
        return Providers::apply(*m_session, *apply);
    if (const auto *call = std::get_if<CallRequest>(&request)) {
        // GetClientIP, matched case-insensitively, is the only method. It only logs and returns an
        // empty CallReply.
        if (call->method.compare(u"GetClientIP", Qt::CaseInsensitive) != 0)
            return ErrorReply{
                QStringLiteral("The server object has no method '%1'.").arg(call->method), 0, 0};
        // A missing or null first argument is treated as empty text, which logs as an arrival.
        const QString argument = call->arguments.empty() || call->arguments[0].isNull()
                                     ? QString()
                                     : call->arguments[0].toDisplayString();
        // "ip;host;operator" after a login, "-ip" when the client leaves.
        if (argument.startsWith(u'-'))
            ServerLog::info(QStringLiteral("session %1: client %2 leaves (from %3)")
                                .arg(m_number)
                                .arg(argument.mid(1), m_peer));
        else
            ServerLog::info(QStringLiteral("session %1: client %2 arrives (from %3)")
                                .arg(m_number)
                                .arg(argument, m_peer));
        return CallReply{};
    }
    const auto &batch = std::get<BatchRequest>(request);
    const tsql::BatchOutcome outcome = m_session->runBatch(batch.commandText);
    // Only the first error of the batch is reported. Result sets, row counts and messages from a
    // failing batch are not sent.
    if (!outcome.errors.empty())
        return errorReply(outcome.errors.front());
    BatchReply reply;
    for (const tsql::ResultSet &set : outcome.resultSets)
        reply.resultSets.push_back(Providers::toPacket(set));
    reply.rowsAffected = outcome.rowsAffected;
    reply.messages = outcome.messages;
    return reply;
}

// A reply to a client that disconnected while its request ran is dropped without notice.
void SessionWorker::send(std::int64_t id, const Reply &reply) {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return; // the client went away while its request ran
    QByteArray frame = encodeFrame(encodeReply(ReplyEnvelope{id, reply}));
    // An oversized reply is replaced by an error that names its size, under the same id. For
    // example, a 3000000-byte frame against a 1048576-byte limit reports both numbers.
    if (std::uint64_t(frame.size()) > m_options.maxFrameBytes) {
        frame = encodeFrame(encodeReply(ReplyEnvelope{
            id, ErrorReply{QStringLiteral("The result is too large to send (%1 bytes; the limit is "
                                          "%2). Narrow the query.")
                               .arg(frame.size())
                               .arg(m_options.maxFrameBytes),
                           0, 0}}));
    }
    m_socket->write(frame);
}

void SessionWorker::logSlow(const Request &request, qint64 elapsedMs) const {
    // Requests taking slowStatementMs or longer are logged, with their command text when the
    // request has one.
    if (elapsedMs < m_options.slowStatementMs)
        return;
    const auto text = commandTextOf(request);
    ServerLog::warning(QStringLiteral("session %1: slow %2 took %3 ms%4")
                           .arg(m_number)
                           .arg(describe(request))
                           .arg(elapsedMs)
                           .arg(text ? QStringLiteral(": ") + loggableText(*text) : QString()));
}

} // namespace tvk::server
