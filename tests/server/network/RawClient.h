#pragma once

#include "FrameReader.h"

#include <QByteArray>
#include <QCborMap>
#include <QTcpSocket>
#include <optional>

namespace tvk::test {

// A bare peer of the server for tests of its defences: it writes whatever messages or bytes
// a test gives it, in any order, and reads the server's frames without the checks that
// ClientConnection makes. Blocking; no event loop needed.
class RawClient {
public:
    RawClient();

    bool connectTo(quint16 port);
    // Sends our usual hello and reads the answer; true when the server greets back.
    bool greet();
    void send(const QCborMap &message);
    void sendBytes(const QByteArray &bytes);
    // The next frame from the server; nullopt when the connection ends or nothing comes in
    // time.
    std::optional<QCborMap> next(int timeoutMs = 10000);
    // True when the server closes the connection within the time, with nothing more to read.
    bool waitForClosed(int timeoutMs = 10000);
    // Drops the connection at once, as a client that crashes or loses its network does.
    void vanish();
    quint16 localPort() const { return m_socket.localPort(); }

private:
    QTcpSocket m_socket;
    protocol::FrameReader m_reader;
};

} // namespace tvk::test
