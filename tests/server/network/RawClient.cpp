/*
 * A blocking test peer that talks to a server on the local host. Each message goes out as a CBOR
 * map wrapped in a frame by encodeFrame. Incoming bytes go into one FrameReader, which hands back
 * whole frames in the order they came. connectTo must succeed before greet, send, next or
 * waitForClosed. next and waitForClosed share the socket and the reader, so bytes that next has
 * not read yet are what make waitForClosed return false.
 */
#include "RawClient.h"

#include "Frame.h"
#include "MessageCodec.h"

#include <QDeadlineTimer>
#include <QHostAddress>

namespace tvk::test {

using namespace protocol;

RawClient::RawClient() = default;

bool RawClient::connectTo(quint16 port) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return m_socket.waitForConnected(10000);
}

bool RawClient::greet() {
    Hello hello;
    hello.serverName = QString::fromLatin1(ServerName);
    hello.serverGuid = QString::fromLatin1(ServerGuid);
    hello.software = QStringLiteral("tst_server_protocol");
    send(encodeHello(hello));
    const std::optional<QCborMap> answer = next();
    return answer && messageType(*answer) == QLatin1StringView("hello");
}

void RawClient::send(const QCborMap &message) {
    sendBytes(encodeFrame(message));
}

void RawClient::sendBytes(const QByteArray &bytes) {
    m_socket.write(bytes);
    // Keeps waiting until every byte has left or a wait fails (timeout or closed socket), so a
    // test never reads before its request is out.
    while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(10000)) {
    }
}

std::optional<QCborMap> RawClient::next(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Buffered frames come first, so several frames arriving in one read are handed out one
        // per call before the socket is touched again.
        if (std::optional<QCborMap> frame = m_reader.takeFrame())
            return frame;
        if (m_reader.hasError())
            return std::nullopt;
        if (m_socket.bytesAvailable() > 0) {
            m_reader.feed(m_socket.readAll());
            continue;
        }
        if (m_socket.state() != QAbstractSocket::ConnectedState || deadline.hasExpired())
            return std::nullopt;
        m_socket.waitForReadyRead(int(deadline.remainingTime()));
    }
}

bool RawClient::waitForClosed(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // Unread bytes mean the server sent something more than a close, which counts as failure.
        if (m_socket.bytesAvailable() > 0)
            return false;
        m_socket.waitForReadyRead(int(deadline.remainingTime()));
    }
    return m_socket.state() != QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0;
}

void RawClient::vanish() {
    m_socket.abort();
}

} // namespace tvk::test
