/*
 * Tests ClientConnection against a FakeServer thread listening on a localhost port. Each test
 * starts the server, connects a client with a chosen timeout, and checks both what the client
 * returns and what the server recorded after its thread ended. The data-driven tests vary the
 * server's hello or its scripted Behaviour and compare exact error texts, and one also checks how
 * long a failure takes. A closed probe port covers a refused connection, and raw bytes sent past
 * the codec check how the client reports the server's frame error.
 */
#include "ClientConnection.h"
#include "FakeServer.h"
#include "Frame.h"
#include "TestPrinting.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace tvk;
using namespace tvk::protocol;
using namespace std::chrono_literals;

// Registers the enum so it can serve as a QTest data column.
Q_DECLARE_METATYPE(FakeServer::Behaviour)

namespace {

const QString Localhost = QStringLiteral("127.0.0.1");

ClientOptions optionsWithTimeout(std::chrono::milliseconds timeout) {
    ClientOptions options;
    options.timeout = timeout;
    return options;
}

// Gives the text of an ErrorReply, or a fixed marker for any other reply, so a failed QCOMPARE
// prints both sides as plain text.
QString errorText(const Reply &reply) {
    const auto *error = std::get_if<ErrorReply>(&reply);
    return error ? error->message : QStringLiteral("(not an error)");
}

} // namespace

class TestClientConnection : public QObject {
    Q_OBJECT

private slots:
    void helloAndRequests();
    void helloChecks_data();
    void helloChecks();
    void failureDuringRequest_data();
    void failureDuringRequest();
    void nothingListening();
    void rawBytes();
};

void TestClientConnection::helloAndRequests() {
    FakeServer server(FakeServer::Script{});
    server.start();
    ClientConnection connection(optionsWithTimeout(5s));

    // port() blocks until the server thread listens, so connecting right after start() does not
    // race it.
    const Result<Hello> hello = connection.connectToServer(Localhost, server.port());
    QVERIFY2(hello.ok(), qPrintable(hello.ok() ? QString() : hello.error()));
    QCOMPARE(hello.value(), FakeServer::defaultHello());
    QCOMPARE(connection.serverHello().databaseName, QStringLiteral("TVKData"));
    QVERIFY(connection.isConnected());

    // Under Answer the server replies to a call with the peer address, so a localhost connection
    // gets back the address the client dialled.
    QCOMPARE(connection.request(CallRequest{QStringLiteral("GetClientIP"), {}}),
             Reply(CallReply{Value::text(Localhost)}));
    QCOMPARE(connection.request(BatchRequest{QStringLiteral("select 1")}),
             Reply(BatchReply{{}, 0, {QStringLiteral("select 1")}}));
    connection.disconnectFromServer();
    QVERIFY(!connection.isConnected());
    // wait() joins the server thread; only after it returns are clientHello() and requests()
    // settled.
    QVERIFY(server.wait(10'000));

    QCOMPARE(server.clientHello().serverName, QString::fromLatin1(ServerName));
    QCOMPARE(server.clientHello().serverGuid, QString::fromLatin1(ServerGuid));
    QCOMPARE(server.clientHello().protocolVersion, ProtocolVersion);
    QVERIFY(server.clientHello().software.startsWith(QStringLiteral("tvk-client ")));
    QCOMPARE(server.requests().size(), 2u);
    // The client numbers its requests from 1 upward, one per request; id 0 is what the server uses
    // for errors that answer no request.
    QCOMPARE(server.requests()[0].id, 1);
    QCOMPARE(server.requests()[1].id, 2);
}

void TestClientConnection::helloChecks_data() {
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("serverGuid");
    QTest::addColumn<int>("serverVersion");
    QTest::addColumn<QString>("refusal");    // the server refuses the client with this text
    QTest::addColumn<QString>("clientGuid"); // empty: the default
    QTest::addColumn<QString>("error");      // {address} is host:port; empty: accepted

    const QString name = QString::fromLatin1(ServerName);
    const QString guid = QString::fromLatin1(ServerGuid);
    const QString otherGuid = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    // Each row changes one hello field or the client's expected GUID; the lower-case row shows the
    // GUID check ignores case.
    QTest::addRow("same server") << name << guid << ProtocolVersion << ""
                                 << ""
                                 << "";
    QTest::addRow("GUID in lower case") << name << guid.toLower() << ProtocolVersion << ""
                                        << ""
                                        << "";
    QTest::addRow("GUID chosen by the client")
        << name << otherGuid << ProtocolVersion << "" << otherGuid << "";
    // With no GUID in the options the client expects the built-in one, so a server with another
    // GUID is refused and both GUIDs are named.
    QTest::addRow("another GUID")
        << name << otherGuid << ProtocolVersion << ""
        << ""
        << QStringLiteral("the server at {address} has the GUID %1, not %2").arg(otherGuid, guid);
    QTest::addRow("another name")
        << QStringLiteral("Project2.Other") << guid << ProtocolVersion << ""
        << "" << QStringLiteral("the server at {address} is 'Project2.Other', not '%1'").arg(name);
    QTest::addRow("another protocol version")
        << name << guid << ProtocolVersion + 1 << ""
        << ""
        << QStringLiteral("the server at {address} speaks protocol version %1, this program "
                          "version %2")
               .arg(ProtocolVersion + 1)
               .arg(ProtocolVersion);
    // A refusal reaches the caller as the server wrote it, non-Latin text included.
    QTest::addRow("the server refuses the client")
        << name << guid << ProtocolVersion << QStringLiteral("连接数已满 (too many sessions)") << ""
        << QStringLiteral("连接数已满 (too many sessions)");
}

void TestClientConnection::helloChecks() {
    QFETCH(QString, serverName);
    QFETCH(QString, serverGuid);
    QFETCH(int, serverVersion);
    QFETCH(QString, refusal);
    QFETCH(QString, clientGuid);
    QFETCH(QString, error);

    FakeServer::Script script;
    script.hello.serverName = serverName;
    script.hello.serverGuid = serverGuid;
    script.hello.protocolVersion = serverVersion;
    script.refusal = refusal;
    FakeServer server(script);
    server.start();
    ClientOptions options = optionsWithTimeout(5s);
    if (!clientGuid.isEmpty())
        options.serverGuid = clientGuid;
    ClientConnection connection(options);

    // Built only to substitute into the expected error text; port() returns the same value on each
    // call.
    const QString address = QStringLiteral("%1:%2").arg(Localhost).arg(server.port());
    const Result<Hello> hello = connection.connectToServer(Localhost, server.port());
    QCOMPARE(hello.ok() ? QString() : hello.error(),
             QString(error).replace(QStringLiteral("{address}"), address));
    // Success and being connected go together; a refused hello leaves the client disconnected.
    QCOMPARE(connection.isConnected(), error.isEmpty());
    // On success the server saw the GUID the client expects, either the default or the one set in
    // the options.
    if (error.isEmpty())
        QCOMPARE(server.clientHello().serverGuid, options.serverGuid);
    else
        QCOMPARE(errorText(connection.request(BatchRequest{})),
                 QStringLiteral("not connected to the server"));
}

void TestClientConnection::failureDuringRequest_data() {
    QTest::addColumn<FakeServer::Behaviour>("behaviour");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("error");

    // Each row scripts what the server does with the first request; only the silent row should
    // take as long as the timeout.
    QTest::addRow("the server closes the connection")
        << FakeServer::Behaviour::CloseOnRequest << 5000 << "the server closed the connection";
    QTest::addRow("no answer in time")
        << FakeServer::Behaviour::Silent << 300 << "no answer from the server within 300 ms";
    // The fake server answers with the request's id plus one, so the first request, id 1, sees an
    // answer for id 2.
    QTest::addRow("an answer to another request")
        << FakeServer::Behaviour::AnswerAnotherId << 5000
        << "protocol error: the server answered request 2 while request 1 was waiting";
    // The server's id-0 error arrives while request 1 waits and its message is reported as the
    // request's result.
    QTest::addRow("an error for no request")
        << FakeServer::Behaviour::ErrorForNoRequest << 5000 << "the server is shutting down";
}

void TestClientConnection::failureDuringRequest() {
    QFETCH(FakeServer::Behaviour, behaviour);
    QFETCH(int, timeoutMs);
    QFETCH(QString, error);

    FakeServer::Script script;
    script.behaviour = behaviour;
    FakeServer server(script);
    server.start();
    ClientConnection connection(optionsWithTimeout(std::chrono::milliseconds(timeoutMs)));
    QVERIFY(connection.connectToServer(Localhost, server.port()).ok());

    // Times only the request, so connecting does not count against the bounds checked below.
    QElapsedTimer clock;
    clock.start();
    const Reply reply = connection.request(BatchRequest{QStringLiteral("select 1")});
    const qint64 elapsedMs = clock.elapsed();

    QCOMPARE(errorText(reply), error);
    QVERIFY(!connection.isConnected());
    // A failure the client can see is reported at once; only silence waits for the timeout.
    if (behaviour == FakeServer::Behaviour::Silent)
        QVERIFY2(elapsedMs >= timeoutMs && elapsedMs < timeoutMs + 2000,
                 qPrintable(QString::number(elapsedMs)));
    else
        QVERIFY2(elapsedMs < timeoutMs, qPrintable(QString::number(elapsedMs)));
    // After any of these failures the connection is gone, so a further request is refused with the
    // local not-connected error.
    QCOMPARE(errorText(connection.request(BatchRequest{})),
             QStringLiteral("not connected to the server"));
}

void TestClientConnection::nothingListening() {
    // Listening on port 0 and then closing gives a port that was just free, so connecting to it is
    // expected to be refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    ClientConnection connection(optionsWithTimeout(5s));
    const Result<Hello> hello = connection.connectToServer(Localhost, port);
    QVERIFY(!hello.ok());
    // The error joins host:port with the socket's own error text.
    QCOMPARE(hello.error(), QStringLiteral("could not connect to the server at %1:%2: "
                                           "Connection refused")
                                .arg(Localhost)
                                .arg(port));
    QVERIFY(!connection.isConnected());
}

void TestClientConnection::rawBytes() {
    FakeServer server(FakeServer::Script{});
    server.start();
    ClientConnection connection(optionsWithTimeout(5s));
    QVERIFY(connection.connectToServer(Localhost, server.port()).ok());

    // A frame of three bytes that are no CBOR at all.
    QVERIFY(connection.sendRawBytes(QByteArray("\0\0\0\x03\xff\xfe\xfd", 7)));
    // receiveReply() reads the next reply without a request waiting; the server's frame error
    // comes with id 0 because it answers no request.
    const ReplyEnvelope answer = connection.receiveReply();
    QCOMPARE(answer.id, 0);
    QCOMPARE(errorText(answer.reply),
             QStringLiteral("malformed CBOR in a frame: Invalid CBOR stream: unexpected 'break' "
                            "byte"));
    // The server closes after its error, and the client reports that close as the next reply.
    QCOMPARE(errorText(connection.receiveReply().reply),
             QStringLiteral("the server closed the connection"));
    QVERIFY(!connection.isConnected());
    // Once disconnected, sending raw bytes fails.
    QVERIFY(!connection.sendRawBytes(QByteArray("x")));
}

QTEST_GUILESS_MAIN(TestClientConnection)
#include "tst_clientconnection.moc"
