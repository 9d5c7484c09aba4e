#pragma once

#include "FrameReader.h"
#include "Messages.h"

#include <QCborMap>
#include <QSemaphore>
#include <QThread>
#include <optional>
#include <vector>

class QTcpSocket;

// A stand-in for tvk-server in its own thread, for tests of ClientConnection: it accepts one
// connection, answers the hello as told and then treats the requests as its behaviour says.
// Like the real server, it answers a frame it cannot read with an "error" and closes.
class FakeServer : public QThread {
public:
    enum class Behaviour {
        Answer,            // calls get the peer address, batches their text back as a message
        CloseOnRequest,    // closes the connection instead of answering
        Silent,            // never answers
        AnswerAnotherId,   // answers with the id of the next request
        ErrorForNoRequest, // answers with an error with id 0 and closes
    };

    struct Script {
        tvk::protocol::Hello hello = defaultHello();
        QString refusal; // when set, the hello is answered with this error
        Behaviour behaviour = Behaviour::Answer;
    };

    explicit FakeServer(Script script);
    ~FakeServer() override;

    static tvk::protocol::Hello defaultHello();
    // Waits until the server listens.
    quint16 port();

    // What the server received; read after wait().
    const tvk::protocol::Hello &clientHello() const { return m_clientHello; }
    const std::vector<tvk::protocol::RequestEnvelope> &requests() const { return m_requests; }

protected:
    void run() override;

private:
    void serve(QTcpSocket &socket);
    // False when the session is over.
    bool handle(QTcpSocket &socket, const tvk::protocol::RequestEnvelope &envelope);
    std::optional<QCborMap> readMessage(QTcpSocket &socket);
    static void send(QTcpSocket &socket, std::int64_t id, const tvk::protocol::Reply &reply);
    static void close(QTcpSocket &socket);

    Script m_script;
    QSemaphore m_listening;
    quint16 m_port = 0;
    tvk::protocol::FrameReader m_reader;
    tvk::protocol::Hello m_clientHello;
    std::vector<tvk::protocol::RequestEnvelope> m_requests;
};
