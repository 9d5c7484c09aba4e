#pragma once

#include "FrameReader.h"
#include "Messages.h"
#include "Result.h"

#include <QByteArray>
#include <QCborMap>
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

class QTcpSocket;

namespace tvk::protocol {

struct ClientOptions {
    // The server this client wants; a server that says otherwise in its hello is refused.
    QString serverName = QString::fromLatin1(ServerName);
    QString serverGuid = QString::fromLatin1(ServerGuid);
    // Names this program in our hello ("tvk-sql 2.2.0").
    QString software = defaultSoftware();
    // For connecting, for the hello and for each request.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    std::uint32_t maxFrameBytes = DefaultMaxFrameBytes;

    static QString defaultSoftware(); // "tvk-client <version>"
};

// A blocking client of tvk-server over one TCP connection, for the client, the tools, the
// load generator and tests. It needs no running event loop: every call waits on the socket
// itself. The socket belongs to the thread that calls connectToServer(); use the connection
// from that thread only.
//
//     ClientConnection connection;
//     if (Result<Hello> hello = connection.connectToServer(host, port); !hello)
//         return showError(hello.error());
//     Reply reply = connection.request(BatchRequest{sql});
//
// A transport failure (connection closed, no answer in time, an unreadable or unexpected
// frame) comes back as an ErrorReply with a readable message and leaves the connection
// closed; connect again to go on.
class ClientConnection {
public:
    explicit ClientConnection(ClientOptions options = {});
    ~ClientConnection();
    ClientConnection(const ClientConnection &) = delete;
    ClientConnection &operator=(const ClientConnection &) = delete;

    // Connects, sends our hello and checks the server's: a server with another name, GUID
    // or protocol version is refused. A server that refuses us answers with an error; its
    // text is the failure's message. Closes any earlier connection first.
    Result<Hello> connectToServer(const QString &host, quint16 port);
    void disconnectFromServer();
    bool isConnected() const;
    // The hello of the server of the current connection.
    const Hello &serverHello() const { return m_serverHello; }

    // Sends the request with a fresh id and waits for the reply with that id.
    Reply request(const Request &request);

    // For tests of the server's defences: writes the bytes as they are, without a frame.
    // False when the connection is closed or the bytes could not be written.
    bool sendRawBytes(const QByteArray &bytes);
    // Waits for the next message of the server and reads it as a reply, whatever its id.
    ReplyEnvelope receiveReply();

private:
    Result<Hello> exchangeHellos(const QString &serverAddress);
    Result<Hello> checkServerHello(const QCborMap &message, const QString &serverAddress) const;
    bool writeAll(const QByteArray &bytes, QString *problem);
    Result<QCborMap> readMessage();
    Result<QCborMap> readMessage(QDeadlineTimer deadline);
    QString describeLostConnection() const;
    ErrorReply transportFailure(QString message);

    ClientOptions m_options;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<FrameReader> m_reader;
    Hello m_serverHello;
    std::int64_t m_lastRequestId = 0;
};

} // namespace tvk::protocol
