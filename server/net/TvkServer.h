#pragma once

#include "SessionWorker.h"

#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

class QThread;

namespace tvk::server {

// The listening endpoint: every accepted connection becomes a SessionWorker in a thread of
// its own, so sessions never wait for each other's reads.
class TvkServer : public QTcpServer {
    Q_OBJECT
public:
    TvkServer(tsql::EngineEnvironment &environment, NetworkOptions options);
    ~TvkServer() override;

    bool start(const QHostAddress &address, quint16 port, QString *error);
    // Stops listening, ends every session (a request in progress finishes first) and waits.
    void stop();
    int sessionCount() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void release(QThread *thread);
    tsql::EngineEnvironment &m_environment;
    NetworkOptions m_options;
    int m_nextSession = 1;
    QSet<QThread *> m_threads;
    QHash<QThread *, SessionWorker *> m_workers;
};

} // namespace tvk::server
