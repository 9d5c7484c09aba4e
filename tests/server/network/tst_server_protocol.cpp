// The server's network endpoint against a real tvk-server: hellos, framing errors, malformed
// requests, vanishing clients, oversized replies, shutdown and the client log lines.

#include "Frame.h"
#include "MessageCodec.h"
#include "RawClient.h"
#include "TestPrinting.h"
#include "TestServer.h"

#include <QCborArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace tvk;
using namespace tvk::protocol;
using tvk::test::RawClient;
using tvk::test::TestServer;

namespace {

// Small enough that a few dozen subscriber rows do not fit in one reply.
const QString FrameLimit = QStringLiteral("4096");

// Five subscriber tables joined without a condition that narrows them: fifty million rows
// to count, a few seconds of work for the server.
const QString LongQuery = QStringLiteral(
    "select count(*) from userstatus a, userstatus b, userstatus c, userstatus d, classtab e "
    "where a.cardno + b.cardno + c.cardno + d.cardno + e.genus > 0");

// Writes the length big-endian, high byte first: 1'000'000 is 0x000F4240 and becomes the bytes 00
// 0F 42 40.
QByteArray lengthHeader(quint32 length) {
    QByteArray header(4, '\0');
    header[0] = char(length >> 24);
    header[1] = char(length >> 16);
    header[2] = char(length >> 8);
    header[3] = char(length);
    return header;
}

// Prefixes any body with its true length, so tests can frame bodies that are not valid CBOR or
// carry extra bytes.
QByteArray frameOf(const QByteArray &body) {
    return lengthHeader(quint32(body.size())) + body;
}

// Unlike RawClient::greet, lets a test pick the name, GUID and protocol version the server is
// asked for.
QCborMap helloMap(const QString &name, const QString &guid, int version) {
    Hello hello;
    hello.serverName = name;
    hello.serverGuid = guid;
    hello.protocolVersion = version;
    hello.software = QStringLiteral("tst_server_protocol");
    return encodeHello(hello);
}

QCborMap batchMap(std::int64_t id, const QString &sql) {
    return encodeRequest(RequestEnvelope{id, BatchRequest{sql}});
}

// The unique_ptr<char[]> owns and frees the buffer that toString returns; the text is used only
// inside failure messages.
QString printed(const Reply &reply) {
    const std::unique_ptr<char[]> text(toString(reply));
    return QString::fromUtf8(text.get());
}

// The text of an error reply; a readable note when the reply is something else.
QString errorText(const Reply &reply) {
    if (const auto *error = std::get_if<ErrorReply>(&reply))
        return error->message;
    // Embedding the printed reply makes a failed QCOMPARE show what came back instead of an error.
    return QStringLiteral("(no error: %1)").arg(printed(reply));
}

// Gives the first column of the first row of the first result set; for anything else it gives a
// text value that can never equal the integer a test expects, so the comparison fails with a
// readable reason.
Value firstValue(const Reply &reply) {
    const auto *batch = std::get_if<BatchReply>(&reply);
    if (!batch || batch->resultSets.empty() || batch->resultSets[0].rows.empty())
        return Value::text(QStringLiteral("(no rows: %1)").arg(printed(reply)));
    return batch->resultSets[0].rows[0][0];
}

// The number of the session the server opened for a connection from the given local port.
int sessionOf(const TestServer &server, quint16 clientPort) {
    // The server log is shared by every test, so a session is found by the client's local port; 0
    // means the line has not appeared yet, which QTRY_VERIFY polls on.
    const QRegularExpression opened(
        QStringLiteral(R"(session (\d+) opened from 127\.0\.0\.1:%1\n)").arg(clientPort));
    const QRegularExpressionMatch match = opened.match(server.log());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool sessionClosed(const TestServer &server, int session) {
    return server.log().contains(QStringLiteral("session %1 closed").arg(session));
}

} // namespace

// All tests but one share a single server, started once with a small frame limit; after a test
// abuses its own connection, it checks that the server still serves others.
class TestServerProtocol : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hello_data();
    void hello();
    void framingErrors_data();
    void framingErrors();
    void badRequests_data();
    void badRequests();
    void requestsSentTogether();
    void vanishingClient_data();
    void vanishingClient();
    void batchLeavesTransactionOpen();
    void replyOverFrameLimit();
    void stopsCleanlyWithClientsConnected();
    void clientArrivalAndDeparture();

private:
    void verifyStillServing();
    std::unique_ptr<TestServer> m_server;
};

void TestServerProtocol::initTestCase() {
    // The reduced --max-frame-bytes lets the framing and oversized-reply tests reach the limit
    // with the Demo data.
    m_server = std::make_unique<TestServer>(
        TestServer::Data::Demo, QStringList{QStringLiteral("--max-frame-bytes"), FrameLimit});
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

// Whatever a test did to its own connection, a well-behaved client is served as before.
void TestServerProtocol::verifyStillServing() {
    // Eight rows is what the Demo data's classtab holds; any other answer or a failed query means
    // the server was harmed.
    QCOMPARE(m_server->scalar(QStringLiteral("select count(*) from classtab")), Value::integer(8));
}

void TestServerProtocol::hello_data() {
    QTest::addColumn<QCborMap>("hello");
    QTest::addColumn<QString>("refusal"); // empty: the server greets back

    const QString name = QString::fromLatin1(ServerName);
    const QString guid = QString::fromLatin1(ServerGuid);
    const QString otherGuid = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    // The name and GUID refusals both begin with this sentence naming the server's own identity.
    const QString thisServer = QStringLiteral("This server is %1 %2; ").arg(name, guid);

    QTest::addRow("the right server") << helloMap(name, guid, ProtocolVersion) << QString();
    // Name and GUID are matched without regard to case, so this hello is accepted.
    QTest::addRow("name and GUID in other case")
        << helloMap(name.toUpper(), guid.toLower(), ProtocolVersion) << QString();
    QTest::addRow("another server name")
        << helloMap(QStringLiteral("Project2.Other"), guid, ProtocolVersion)
        << thisServer + QStringLiteral("the client asked for Project2.Other %1.").arg(guid);
    QTest::addRow("another GUID")
        << helloMap(name, otherGuid, ProtocolVersion)
        << thisServer + QStringLiteral("the client asked for %1 %2.").arg(name, otherGuid);
    QTest::addRow("another protocol version")
        << helloMap(name, guid, ProtocolVersion + 1)
        << QStringLiteral("This server speaks protocol version %1; the client speaks %2.")
               .arg(ProtocolVersion)
               .arg(ProtocolVersion + 1);
    // A request sent before any hello is refused with the codec's own wording about the expected
    // type.
    QTest::addRow("a request instead of a hello")
        << batchMap(1, QStringLiteral("select 1"))
        << QStringLiteral("The first message must be a hello: expected a 'hello' message, got "
                          "'batch'");
}

void TestServerProtocol::hello() {
    QFETCH(QCborMap, hello);
    QFETCH(QString, refusal);

    RawClient client;
    QVERIFY(client.connectTo(m_server->port()));
    client.send(hello);
    const std::optional<QCborMap> answer = client.next();
    QVERIFY2(answer, "the server sent no answer to the hello");
    // An empty refusal means the answer must decode as a hello naming this server; otherwise it is
    // an error reply with id 0, since it answers no request, after which the server must hang up.
    if (refusal.isEmpty()) {
        const Result<Hello> greeting = decodeHello(*answer);
        QVERIFY2(greeting.ok(), qPrintable(greeting.ok() ? QString() : greeting.error()));
        QCOMPARE(greeting->serverName, QString::fromLatin1(ServerName));
        QCOMPARE(greeting->serverGuid, QString::fromLatin1(ServerGuid));
    } else {
        const Result<ReplyEnvelope> reply = decodeReply(*answer);
        QVERIFY2(reply.ok(), qPrintable(reply.ok() ? QString() : reply.error()));
        QCOMPARE(reply->id, 0);
        QCOMPARE(errorText(reply->reply), refusal);
        QVERIFY2(client.waitForClosed(), "the server kept a refused client connected");
    }
    verifyStillServing();
}

void TestServerProtocol::framingErrors_data() {
    QTest::addColumn<QByteArray>("bytes"); // sent after a good hello
    QTest::addColumn<QString>("error");    // the start of the server's message

    // A valid encoded batch, reused below to show that one stray byte after a good map still
    // breaks the frame.
    const QByteArray map = QCborValue(batchMap(1, QStringLiteral("select 1"))).toCbor();
    QTest::addRow("length above the limit")
        << lengthHeader(1'000'000)
        << QStringLiteral("a frame of 1000000 bytes exceeds the limit of %1 bytes").arg(FrameLimit);
    // "GET " read as a length is about 1.2 GB.
    QTest::addRow("an HTTP request")
        << QByteArray("GET / HTTP/1.1\r\nHost: tvk\r\n\r\n")
        << QStringLiteral("a frame of 1195725856 bytes exceeds the limit of %1 bytes")
               .arg(FrameLimit);
    // A zero length header with no body, which the server rejects on its own.
    QTest::addRow("an empty frame") << lengthHeader(0) << QStringLiteral("an empty frame");
    // Six bytes that do not parse as CBOR; only the start of the message is fixed, since the
    // parser's detail follows it.
    QTest::addRow("garbage instead of CBOR") << frameOf(QByteArray("\xff\xfe\xfd\xfc\xfb\xfa", 6))
                                             << QStringLiteral("malformed CBOR in a frame: ");
    QTest::addRow("an array instead of a map")
        << frameOf(QCborValue(QCborArray{1, 2, 3}).toCbor())
        << QStringLiteral("a frame holds a CBOR item that is not a map");
    // The length counts the trailing byte, so the frame is well formed but its body holds one byte
    // beyond the map.
    QTest::addRow("bytes after the map")
        << frameOf(map + QByteArray(1, '\x01'))
        << QStringLiteral("1 bytes follow the CBOR item inside a frame");
}

void TestServerProtocol::framingErrors() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    RawClient client;
    QVERIFY(client.connectTo(m_server->port()));
    // Greeting first makes sure the error comes from framing and not from the hello check.
    QVERIFY(client.greet());
    client.sendBytes(bytes);
    const std::optional<QCborMap> answer = client.next();
    QVERIFY2(answer, "the server sent no error frame");
    const Result<ReplyEnvelope> reply = decodeReply(*answer);
    QVERIFY2(reply.ok(), qPrintable(reply.ok() ? QString() : reply.error()));
    QCOMPARE(reply->id, 0);
    // Only a prefix is compared, as the data rows give just the fixed start of each message.
    QCOMPARE(errorText(reply->reply).left(error.size()), error);
    QVERIFY2(client.waitForClosed(), "the server kept reading a broken stream");
    verifyStillServing();
}

void TestServerProtocol::badRequests_data() {
    QTest::addColumn<QCborMap>("message");
    QTest::addColumn<qint64>("id"); // of the error reply
    QTest::addColumn<QString>("error");

    // Builds raw maps by hand so tests can send messages the codec would never produce.
    const auto map = [](std::initializer_list<std::pair<const char *, QCborValue>> pairs) {
        QCborMap out;
        for (const auto &[key, value] : pairs)
            out.insert(QLatin1StringView(key), value);
        return out;
    };
    QTest::addRow("unknown type") << map({{"type", "frobnicate"}, {"id", 41}}) << qint64(41)
                                  << QStringLiteral("unknown message type 'frobnicate'");
    QTest::addRow("missing key") << map({{"type", "open"}, {"id", 42}}) << qint64(42)
                                 << QStringLiteral(
                                        "malformed 'open' message: missing key 'provider'");
    QTest::addRow("key of the wrong type")
        << map({{"type", "batch"}, {"id", 43}, {"sql", 7}}) << qint64(43)
        << QStringLiteral("malformed 'batch' message: key 'sql' must be a text string");
    QTest::addRow("a reply sent as a request")
        << map({{"type", "open-reply"}, {"id", 44}}) << qint64(44)
        << QStringLiteral("unexpected message type 'open-reply'");
    QCborMap secondHello =
        helloMap(QString::fromLatin1(ServerName), QString::fromLatin1(ServerGuid), ProtocolVersion);
    secondHello.insert(QLatin1StringView("id"), 45);
    QTest::addRow("a second hello")
        << secondHello << qint64(45) << QStringLiteral("unexpected message type 'hello'");
    QTest::addRow("unknown change kind")
        << map({{"type", "apply"},
                {"id", 46},
                {"provider", "Provider_ClassTab"},
                {"changes", QCborArray{map({{"kind", "upsert"}})}}})
        << qint64(46)
        << QStringLiteral("malformed 'apply' message: changes[0]: unknown change kind 'upsert'");
    // An id that is not a number cannot be echoed, so the error reply carries id 0.
    QTest::addRow("an id that is not a number")
        << map({{"type", "frobnicate"}, {"id", "x"}}) << qint64(0)
        << QStringLiteral("unknown message type 'frobnicate'");
    QTest::addRow("unknown method")
        << map({{"type", "call"}, {"id", 47}, {"method", "Shutdown"}}) << qint64(47)
        << QStringLiteral("The server object has no method 'Shutdown'.");
    QTest::addRow("unknown provider")
        << map({{"type", "open"}, {"id", 48}, {"provider", "Provider_Nothing"}}) << qint64(48)
        << QStringLiteral("The server has no provider named 'Provider_Nothing'.");
}

void TestServerProtocol::badRequests() {
    QFETCH(QCborMap, message);
    QFETCH(qint64, id);
    QFETCH(QString, error);

    // Goes through a normal connection, since after the error the same session must keep answering
    // well-formed requests.
    auto connection = m_server->connect();
    QVERIFY(connection->sendRawBytes(encodeFrame(message)));
    const ReplyEnvelope answer = connection->receiveReply();
    QCOMPARE(answer.id, id);
    QCOMPARE(errorText(answer.reply), error);
    // The same session goes on.
    QVERIFY(connection->isConnected());
    QCOMPARE(firstValue(connection->request(
                 BatchRequest{QStringLiteral("select count(*) from classtab")})),
             Value::integer(8));
}

// Requests written in one go, before any reply is read, are all answered in order.
void TestServerProtocol::requestsSentTogether() {
    RawClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(client.greet());
    // All three frames go out in one write, so the server may receive them in a single read and
    // must still answer each in order.
    QByteArray frames;
    for (int id = 1; id <= 3; ++id)
        frames += encodeFrame(batchMap(id, QStringLiteral("select %1 * 10").arg(id)));
    client.sendBytes(frames);
    for (int id = 1; id <= 3; ++id) {
        const std::optional<QCborMap> answer = client.next();
        QVERIFY2(answer, "a reply is missing");
        const Result<ReplyEnvelope> reply = decodeReply(*answer);
        QVERIFY2(reply.ok(), qPrintable(reply.ok() ? QString() : reply.error()));
        QCOMPARE(reply->id, id);
        // Each batch multiplies its own id by ten, so id 2 must come back with 20; a reply matched
        // to the wrong request fails here.
        QCOMPARE(firstValue(reply->reply), Value::integer(id * 10));
    }
}

void TestServerProtocol::vanishingClient_data() {
    QTest::addColumn<QString>("batch");
    QTest::addColumn<int>("genus"); // a class the batch adds but never commits; 0: none

    QTest::addRow("normal request") << QStringLiteral("select * from userinfo") << 0;
    QTest::addRow("long-running request") << LongQuery << 0;
    // Statements are separated by CR, as the client joins them; the batch opens a transaction and
    // never commits.
    QTest::addRow("uncommitted insert")
        << QStringLiteral("begin transaction\rinsert into classtab(genus, classname) values (61, "
                          "'left behind')")
        << 61;
    QTest::addRow("uncommitted insert, then a long query")
        << QStringLiteral("begin transaction\rinsert into classtab(genus, classname) values (62, "
                          "'left behind')\r") +
               LongQuery
        << 62;
}

void TestServerProtocol::vanishingClient() {
    QFETCH(QString, batch);
    QFETCH(int, genus);

    RawClient client;
    QVERIFY(client.connectTo(m_server->port()));
    QVERIFY(client.greet());
    // Taken before vanish() aborts the socket, since the port is the only way to find this session
    // in the log.
    const quint16 clientPort = client.localPort();
    client.send(batchMap(1, batch));
    // The batch is written and the connection dropped at once, so the server may still be running
    // the request when the peer is gone.
    client.vanish();

    // Served while the vanished client's request may still be running.
    verifyStillServing();
    int session = 0;
    // The session number is polled for because the server writes its log asynchronously.
    QTRY_VERIFY((session = sessionOf(*m_server, clientPort)) > 0);
    // Up to 30 seconds, since the long query must finish or be stopped before the session can
    // close.
    QTRY_VERIFY_WITH_TIMEOUT(sessionClosed(*m_server, session), 30000);
    // The row inserted in the open transaction must have been rolled back when the session ended.
    if (genus > 0) {
        QCOMPARE(m_server->scalar(
                     QStringLiteral("select count(*) from classtab where genus = %1").arg(genus)),
                 Value::integer(0));
    }
    // Nothing holds the store: another client writes and commits.
    const Reply write = m_server->batch(
        QStringLiteral("begin transaction\rinsert into classtab(genus, classname) values (69, "
                       "'written')\rdelete from classtab where genus = 69\rcommit"));
    QVERIFY2(std::holds_alternative<BatchReply>(write), qPrintable(errorText(write)));
}

void TestServerProtocol::batchLeavesTransactionOpen() {
    auto connection = m_server->connect();
    const Reply reply = connection->request(BatchRequest{
        QStringLiteral("begin transaction\rinsert into classtab(genus, classname) values (63, "
                       "'open')")});
    // A batch that leaves a transaction open is answered with an error and the transaction is
    // rolled back.
    QCOMPARE(errorText(reply), QStringLiteral("The batch ended inside a transaction; the "
                                              "transaction was rolled back."));
    QCOMPARE(std::get<ErrorReply>(reply).errorNumber, 50002);

    // A trancount of 0 on the same connection shows no transaction lingers after the rollback.
    QCOMPARE(firstValue(connection->request(BatchRequest{QStringLiteral("select @@trancount")})),
             Value::integer(0));
    QCOMPARE(firstValue(connection->request(
                 BatchRequest{QStringLiteral("select count(*) from classtab where genus = 63")})),
             Value::integer(0));
    // The write lock went with the transaction.
    const Reply write = m_server->batch(
        QStringLiteral("insert into classtab(genus, classname) values (63, 'other session')\r"
                       "delete from classtab where genus = 63"));
    QVERIFY2(std::holds_alternative<BatchReply>(write), qPrintable(errorText(write)));
}

void TestServerProtocol::replyOverFrameLimit() {
    auto connection = m_server->connect();
    // Fifty userinfo rows do not fit in a 4096-byte frame, so the server answers with an error
    // instead of the rows.
    const Reply reply = connection->request(BatchRequest{QStringLiteral("select * from userinfo")});
    QVERIFY2(errorText(reply).startsWith(QStringLiteral("The result is too large to send (")),
             qPrintable(errorText(reply)));
    QVERIFY2(errorText(reply).endsWith(
                 QStringLiteral("; the limit is %1). Narrow the query.").arg(FrameLimit)),
             qPrintable(errorText(reply)));
    // The count shows the session still works and that the table holds 50 rows.
    QCOMPARE(firstValue(connection->request(
                 BatchRequest{QStringLiteral("select count(*) from userinfo")})),
             Value::integer(50));
}

// Needs its own process because the shared server's exit code cannot be read.
void TestServerProtocol::stopsCleanlyWithClientsConnected() {
    // A server of its own, run here, so that its exit code can be read.
    TestServer store(TestServer::Data::Demo);
    // A separate data directory and a free port keep this server away from the shared one.
    const quint16 port = TestServer::freePort();
    QProcess process;
    process.start(TestServer::serverBinary(), {QStringLiteral("--data"), store.dataDirectory(),
                                               QStringLiteral("--port"), QString::number(port)});
    QVERIFY(process.waitForStarted());
    ClientConnection idle;
    // Retried until the newly started process is listening.
    QTRY_VERIFY(idle.connectToServer(QStringLiteral("127.0.0.1"), port).ok());
    ClientConnection busy;
    QVERIFY(busy.connectToServer(QStringLiteral("127.0.0.1"), port).ok());
    // Sent as raw bytes without waiting for a reply, so the long query is running when the server
    // is told to stop.
    QVERIFY(busy.sendRawBytes(encodeFrame(batchMap(1, LongQuery))));
    QTest::qWait(300); // the query is under way

    // terminate() asks the process to stop; the test then expects a normal exit with code 0.
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    // The server writes its log to standard error.
    const QString log = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(log.contains(QStringLiteral("[info] server stopped")), qPrintable(log));
    // The request in progress was finished and answered before its session ended.
    const ReplyEnvelope answer = busy.receiveReply();
    QCOMPARE(answer.id, 1);
    // The reply to the long query arrives only after stopping began, so a full count here shows
    // the request was finished and answered.
    QCOMPARE(firstValue(answer.reply), Value::integer(50'000'000));
    // The idle session was closed in order, not dropped.
    QCOMPARE(errorText(idle.receiveReply().reply),
             QStringLiteral("the server closed the connection"));
}

void TestServerProtocol::clientArrivalAndDeparture() {
    auto connection = m_server->connect();
    // GetClientIP with an address, counter and operator joined by ';' announces a client; an
    // address prefixed with '-' announces its departure.
    const Reply arrival = connection->request(CallRequest{
        QStringLiteral("GetClientIP"), {Value::text(QStringLiteral("127.0.0.1;柜台一;张敏"))}});
    QVERIFY2(std::holds_alternative<CallReply>(arrival), qPrintable(errorText(arrival)));
    const Reply departure = connection->request(
        CallRequest{QStringLiteral("GetClientIP"), {Value::text(QStringLiteral("-127.0.0.1"))}});
    QVERIFY2(std::holds_alternative<CallReply>(departure), qPrintable(errorText(departure)));

    // Both lines name the session and the address the connection really came from.
    const QRegularExpression arrives(QStringLiteral(
        R"(session (\d+): client 127\.0\.0\.1;柜台一;张敏 arrives \(from 127\.0\.0\.1:\d+\)\n)"));
    // Polled because the log line is written after the reply.
    QTRY_VERIFY(arrives.match(m_server->log()).hasMatch());
    // The departure line must carry the same session number as the arrival line.
    const QString session = arrives.match(m_server->log()).captured(1);
    const QRegularExpression leaves(
        QStringLiteral(R"(session %1: client 127\.0\.0\.1 leaves \(from 127\.0\.0\.1:\d+\)\n)")
            .arg(session));
    QTRY_VERIFY2(leaves.match(m_server->log()).hasMatch(), qPrintable(m_server->log()));
}

QTEST_GUILESS_MAIN(TestServerProtocol)
#include "tst_server_protocol.moc"
