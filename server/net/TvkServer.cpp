/*
 * Accepts TCP connections and gives each one to a SessionWorker moved into a new QThread, keeping
 * each thread in m_threads and its worker in m_workers. When a worker finishes, its thread quits,
 * and the thread's finished signal brings the server's thread back to release(), which waits, then
 * deletes the worker and the thread. stop() closes the listener, queues shutdown on every worker
 * and releases each thread itself.
 */
#include "TvkServer.h"

#include "ServerLog.h"

#include <QThread>

namespace tvk::server {

TvkServer::TvkServer(tsql::EngineEnvironment &environment, NetworkOptions options)
    : m_environment(environment)
    , m_options(options) {}

TvkServer::~TvkServer() {
    stop();
}

bool TvkServer::start(const QHostAddress &address, quint16 port, QString *error) {
    if (!listen(address, port)) {
        if (error)
            *error = errorString();
        return false;
    }
    ServerLog::info(QStringLiteral("listening on %1:%2").arg(address.toString()).arg(serverPort()));
    return true;
}

int TvkServer::sessionCount() const {
    return int(m_threads.size());
}

void TvkServer::incomingConnection(qintptr socketDescriptor) {
    auto *thread = new QThread;
    // Session numbers start at 1 and grow by one with each accepted connection.
    auto *worker = new SessionWorker(socketDescriptor, m_nextSession++, m_environment, m_options);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &SessionWorker::start);
    // Direct: quit() is thread-safe, and the server thread may be waiting in stop().
    connect(worker, &SessionWorker::finished, thread, &QThread::quit, Qt::DirectConnection);
    // Both are deleted here, in the server's thread, once the session's thread has ended.
    connect(thread, &QThread::finished, this, [this, thread] { release(thread); });
    m_threads.insert(thread);
    m_workers.insert(thread, worker);
    thread->start();
}

void TvkServer::release(QThread *thread) {
    thread->wait();
    delete m_workers.take(thread);
    m_threads.remove(thread);
    delete thread;
}

void TvkServer::stop() {
    if (isListening()) {
        close();
        ServerLog::info(QStringLiteral("stopped listening"));
    }
    // Iterates a copy, because release() removes each thread from m_threads.
    const auto threads = m_threads;
    for (QThread *thread : threads) {
        // Detaching the server's handler first keeps the thread's finished signal from calling
        // release() for a thread that the loop below deletes.
        disconnect(thread, nullptr, this, nullptr);
        if (SessionWorker *worker = m_workers.value(thread))
            QMetaObject::invokeMethod(worker, &SessionWorker::shutdown, Qt::QueuedConnection);
    }
    for (QThread *thread : threads)
        release(thread);
}

} // namespace tvk::server
