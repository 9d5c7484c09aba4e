#pragma once

#include "FrameReader.h"
#include "Messages.h"

#include <QObject>
#include <QString>
#include <memory>

class QTcpSocket;
class QCborMap;

namespace tvk::tsql {
class EngineEnvironment;
class SqlSession;
} // namespace tvk::tsql

namespace tvk::server {

struct NetworkOptions {
    std::uint32_t maxFrameBytes = protocol::DefaultMaxFrameBytes;
    int slowStatementMs = 500;
};

// One client's session, living in a thread of its own: it reads frames from the socket,
// checks the hello, runs each request through the session's engine and writes the reply.
// A framing error ends the session with one error frame; a malformed or unknown message is
// answered with an error and the session goes on.
class SessionWorker : public QObject {
    Q_OBJECT
public:
    SessionWorker(qintptr socketDescriptor, int sessionNumber, tsql::EngineEnvironment &environment,
                  NetworkOptions options);
    ~SessionWorker() override;

public slots:
    void start();
    void shutdown();

signals:
    void finished();

private:
    void readFrames();
    void handleFrame(const QCborMap &frame);
    void handleHello(const QCborMap &frame);
    protocol::Reply handleRequest(const protocol::Request &request);
    protocol::Reply runRequest(const protocol::Request &request);
    void send(std::int64_t id, const protocol::Reply &reply);
    void refuse(const QString &message);
    void close();
    void logSlow(const protocol::Request &request, qint64 elapsedMs) const;
    QString peer() const;

    qintptr m_descriptor;
    int m_number;
    tsql::EngineEnvironment &m_environment;
    NetworkOptions m_options;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<protocol::FrameReader> m_reader;
    std::unique_ptr<tsql::SqlSession> m_session;
    bool m_greeted = false;
    bool m_closing = false;
    int m_requests = 0;
    QString m_peer;
};

} // namespace tvk::server
