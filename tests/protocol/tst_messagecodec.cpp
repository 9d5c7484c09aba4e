/*
 * Tests the message codec by sending hello, every request kind and every reply kind through
 * encoding, framing, FrameReader and decoding, and comparing the result with what went in. Other
 * tests check the exact set of keys each encoded message carries and the exact error text for many
 * hand-built malformed maps. For requests they also check what requestId() recovers, the id an
 * error reply would echo. Helpers build a sample packet with one column per value kind, flags and
 * nulls, and small message maps that the malformed cases alter one key at a time.
 */
#include "Frame.h"
#include "FrameReader.h"
#include "TestPrinting.h"
#include "ValueCodec.h"

#include <QCborArray>
#include <QTest>

using namespace tvk;
using namespace tvk::protocol;

namespace {

// Fills only name, SQL type, value kind and size; flags, precision and scale keep their defaults
// unless the caller sets them.
FieldInfo field(const char *name, const char *sqlType, Value::Type type, int size = 0) {
    FieldInfo info;
    info.name = QString::fromLatin1(name);
    info.sqlType = QString::fromLatin1(sqlType);
    info.valueType = type;
    info.size = size;
    return info;
}

// A packet with a column of every kind, key and identity flags, and nulls.
DataPacket samplePacket() {
    // The key column sets all four flags; the documented-keys test reads this first field, so its
    // expected keys include identity, key, readOnly and required.
    FieldInfo id = field("iid", "int", Value::Type::Integer);
    id.key = id.readOnly = id.required = id.autoIncrement = true;
    // Precision 18 and scale 4 give these two fields non-default values that the round trip must
    // keep.
    FieldInfo fee = field("fee", "numeric", Value::Type::Money);
    fee.precision = 18;
    fee.scale = 4;
    DataPacket packet;
    packet.fields = {id,
                     field("username", "varchar", Value::Type::Text, 20),
                     fee,
                     field("rate", "float", Value::Type::Float),
                     field("indate", "datetime", Value::Type::DateTime),
                     field("isopen", "bit", Value::Type::Boolean),
                     field("photo", "image", Value::Type::Blob)};
    // The first row has one value of each field's kind, in field order. The second has an integer
    // key and six nulls, so a null is carried for every column kind.
    packet.rows = {{Value::integer(1), Value::text(QStringLiteral("张三")),
                    Value::money(Money::fromUnits(150000)), Value::floating(0.5),
                    Value::dateTime(*SqlDateTime::fromParts(2005, 6, 8, 9, 30)),
                    Value::boolean(true), Value::blob(QByteArray("\x89PNG", 4))},
                   {Value::integer(2), Value::null(), Value::null(), Value::null(), Value::null(),
                    Value::null(), Value::null()}};
    return packet;
}

// Every change names the same two fields; the changed mask defaults to empty, which the insert and
// delete rows below keep.
Change change(ChangeKind kind, Row values, Row original, std::vector<bool> changed = {}) {
    return Change{kind,
                  {QStringLiteral("iid"), QStringLiteral("username")},
                  std::move(values),
                  std::move(original),
                  std::move(changed)};
}

// Through the whole wire: map, frame bytes, frame reader, map.
QCborMap overTheWire(const QCborMap &message) {
    FrameReader reader;
    reader.feed(encodeFrame(message));
    return reader.takeFrame().value_or(QCborMap());
}

// Keys are turned to text and sorted, so the comparison does not depend on the map's order.
QStringList sortedKeys(const QCborMap &map) {
    QStringList keys;
    for (const QCborValue &key : map.keys())
        keys.append(key.toString());
    keys.sort();
    return keys;
}

// Inserts or replaces the id, 1 unless given.
QCborMap withId(QCborMap message, qint64 id = 1) {
    message.insert(QStringLiteral("id"), id);
    return message;
}

QCborMap openMessage(const QCborValue &params) {
    return withId({{QStringLiteral("type"), QStringLiteral("open")},
                   {QStringLiteral("provider"), QStringLiteral("DSPUserinfo")},
                   {QStringLiteral("params"), params}});
}

QCborMap applyMessage(const QCborMap &change) {
    return withId({{QStringLiteral("type"), QStringLiteral("apply")},
                   {QStringLiteral("provider"), QStringLiteral("DSPUserinfo")},
                   {QStringLiteral("changes"), QCborArray{change}}});
}

// Always two field names, so the count errors below report a fixed "for 2 fields".
QCborMap twoFieldChange(const char *kind, const QCborArray &values, const QCborArray &original) {
    return {{QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("fields"), QCborArray{QStringLiteral("iid"), QStringLiteral("x")}},
            {QStringLiteral("values"), values},
            {QStringLiteral("original"), original}};
}

} // namespace

class TestMessageCodec : public QObject {
    Q_OBJECT

private slots:
    void helloRoundTrip();
    void requestRoundTrip_data();
    void requestRoundTrip();
    void replyRoundTrip_data();
    void replyRoundTrip();
    void documentedKeys_data();
    void documentedKeys();
    void malformedRequest_data();
    void malformedRequest();
    void malformedReply_data();
    void malformedReply();
    void malformedHello_data();
    void malformedHello();
    void unknownKeysIgnored();
};

void TestMessageCodec::helloRoundTrip() {
    const Hello server{QString::fromLatin1(ServerName), QString::fromLatin1(ServerGuid),
                       ProtocolVersion, QStringLiteral("tvk-server 2.2.0"),
                       QStringLiteral("TVKData")};
    // A hello with every field set must decode equal to the original after crossing the wire.
    QCOMPARE(decodeHello(overTheWire(encodeHello(server))).value(), server);

    Hello client = server;
    client.software = QStringLiteral("tvk-client 2.2.0");
    // An empty database name leaves the key out of the encoded map and still decodes back as
    // empty.
    client.databaseName.clear();
    const QCborMap encoded = encodeHello(client);
    QVERIFY(!encoded.contains(QStringLiteral("database")));
    QCOMPARE(decodeHello(overTheWire(encoded)).value(), client);
}

void TestMessageCodec::requestRoundTrip_data() {
    QTest::addColumn<Request>("request");

    const Row key{Value::integer(7), Value::text(QStringLiteral("李四"))};
    // Three parameter value kinds, SQL text with non-ASCII characters and a row limit of 100.
    QTest::addRow("open with parameters and SQL") << Request(OpenRequest{
        QStringLiteral("DSPUserinfo"),
        {{QStringLiteral("genus"), Value::integer(3)},
         {QStringLiteral("cardno"), Value::text(QStringLiteral("0001"))},
         {QStringLiteral("since"), Value::dateTime(*SqlDateTime::fromParts(1969, 7, 20))}},
        QStringLiteral("select * from userinfo where username like '张%'"),
        100});
    // No parameters, no SQL and a row limit of -1; the absent SQL must stay absent after decoding.
    QTest::addRow("open a provider's own rows")
        << Request(OpenRequest{QStringLiteral("DSPService"), {}, std::nullopt, -1});
    QTest::addRow("execute") << Request(
        ExecuteRequest{QStringLiteral("DSPSQL"),
                       QStringLiteral("update userinfo set flag = 1"),
                       {{QStringLiteral("fee"), Value::money(Money::fromUnits(-2500))}}});
    // Insert carries values only, delete the original row only, and modify both, with a changed
    // mask marking just the second field.
    QTest::addRow("apply one change of each kind") << Request(ApplyRequest{
        QStringLiteral("DSPUserinfo"),
        -1,
        {change(ChangeKind::Insert, {Value::null(), Value::text(QStringLiteral("王五"))}, {}),
         change(ChangeKind::Modify, key, {Value::integer(7), Value::text(QStringLiteral("李"))},
                {false, true}),
         change(ChangeKind::Delete, {}, key)}});
    // An empty change list with maxErrors 0 must decode equal, not be taken as a missing key.
    QTest::addRow("apply nothing") << Request(ApplyRequest{QStringLiteral("DSPUserinfo"), 0, {}});
    QTest::addRow("call") << Request(
        CallRequest{QStringLiteral("GetClientIP"), {Value::text(QStringLiteral("host"))}});
    QTest::addRow("batch") << Request(BatchRequest{QStringLiteral("declare @rc int\r\n"
                                                                  "exec @rc = tvk_usercharge 1")});
}

void TestMessageCodec::requestRoundTrip() {
    QFETCH(Request, request);

    // A non-trivial id, 42, checks that the envelope id travels beside the request.
    const Result<RequestEnvelope> decoded =
        decodeRequest(overTheWire(encodeRequest(RequestEnvelope{42, request})));
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error()));
    QCOMPARE(decoded->id, 42);
    QCOMPARE(decoded->request, request);
}

void TestMessageCodec::replyRoundTrip_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<Reply>("reply");

    QTest::addRow("open") << qint64(1) << Reply(OpenReply{samplePacket()});
    QTest::addRow("open with no rows") << qint64(1) << Reply(OpenReply{DataPacket{}});
    // A row count beyond 32 bits (above 4294967296) checks that the full 64-bit integer survives.
    QTest::addRow("execute") << qint64(2) << Reply(ExecuteReply{1234567890123});
    // One apply error carries a current packet and the other none, so both states of the optional
    // are covered.
    QTest::addRow("apply with errors")
        << qint64(3)
        << Reply(ApplyReply{2,
                            {ApplyError{0, ChangeKind::Modify,
                                        QStringLiteral("记录已被其他用户修改"), 0, samplePacket()},
                             ApplyError{4, ChangeKind::Insert,
                                        QStringLiteral("Violation of PRIMARY KEY constraint"), 2627,
                                        std::nullopt}}});
    QTest::addRow("call") << qint64(4) << Reply(CallReply{Value::text("192.168.1.20")});
    QTest::addRow("batch") << qint64(5)
                           << Reply(BatchReply{{samplePacket(), DataPacket{}},
                                               3,
                                               {QStringLiteral("(1 row(s) affected)")}});
    QTest::addRow("error for a request")
        << qint64(6) << Reply(ErrorReply{QStringLiteral("Invalid object name 'x'."), 208, 2});
    // An error that answers no request has id 0; the message text shows the 64 MiB limit as an
    // example.
    QTest::addRow("error for no request")
        << qint64(0)
        << Reply(ErrorReply{QStringLiteral("a frame of 99999999 bytes exceeds the "
                                           "limit of 67108864 bytes"),
                            0, 0});
}

void TestMessageCodec::replyRoundTrip() {
    QFETCH(qint64, id);
    QFETCH(Reply, reply);

    const QCborMap encoded = encodeReply(ReplyEnvelope{id, reply});
    // Id 0 is encoded by leaving the key out, so "id" is present exactly when the id is non-zero.
    QCOMPARE(encoded.contains(QStringLiteral("id")), id != 0);
    const Result<ReplyEnvelope> decoded = decodeReply(overTheWire(encoded));
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error()));
    QCOMPARE(decoded->id, id);
    QCOMPARE(decoded->reply, reply);
}

// The keys docs/protocol.md lists for each message.
void TestMessageCodec::documentedKeys_data() {
    QTest::addColumn<QCborMap>("message");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("keys");

    // Both lambdas use id 1, so every top-level request and reply row lists "id".
    const auto request = [](Request r) { return encodeRequest(RequestEnvelope{1, std::move(r)}); };
    const auto reply = [](Reply r) { return encodeReply(ReplyEnvelope{1, std::move(r)}); };
    // Each row gives an encoded message, its expected type and its keys sorted and joined by
    // spaces; nested maps have no type and an empty expected type.
    QTest::addRow("hello") << encodeHello(Hello{"n", "g", 1, "s", "d"}) << "hello"
                           << "database guid server software type version";
    QTest::addRow("open") << request(OpenRequest{"p", {}, QStringLiteral("select 1"), -1}) << "open"
                          << "id maxRows params provider sql type";
    QTest::addRow("execute") << request(ExecuteRequest{}) << "execute"
                             << "id params provider sql type";
    QTest::addRow("apply") << request(ApplyRequest{}) << "apply"
                           << "changes id maxErrors provider type";
    // Even a default Change is encoded with all five keys; it is taken out of an encoded apply
    // request.
    QTest::addRow("change") << request(ApplyRequest{"p", 0, {Change{}}})
                                   .value(QStringLiteral("changes"))
                                   .toArray()
                                   .at(0)
                                   .toMap()
                            << ""
                            << "changed fields kind original values";
    QTest::addRow("call") << request(CallRequest{}) << "call"
                          << "args id method type";
    QTest::addRow("batch") << request(BatchRequest{}) << "batch"
                           << "id sql type";
    QTest::addRow("open-reply") << reply(OpenReply{}) << "open-reply"
                                << "id packet type";
    // An empty packet still carries both fields and rows.
    QTest::addRow("packet")
        << encodeReply(ReplyEnvelope{1, OpenReply{}}).value(QStringLiteral("packet")).toMap() << ""
        << "fields rows";
    // Reads the first field of the sample packet, the key column with all its flags set.
    QTest::addRow("field") << reply(OpenReply{samplePacket()})
                                  .value(QStringLiteral("packet"))
                                  .toMap()
                                  .value(QStringLiteral("fields"))
                                  .toArray()
                                  .at(0)
                                  .toMap()
                           << ""
                           << "identity key kind name precision readOnly required scale size "
                              "sqlType";
    QTest::addRow("execute-reply") << reply(ExecuteReply{}) << "execute-reply"
                                   << "id rowsAffected type";
    QTest::addRow("apply-reply") << reply(ApplyReply{}) << "apply-reply"
                                 << "errorCount errors id type";
    // An error with a current packet lists "current"; with no packet it is not tested here.
    QTest::addRow("apply error")
        << reply(ApplyReply{1, {ApplyError{0, ChangeKind::Modify, "m", 0, DataPacket{}}}})
               .value(QStringLiteral("errors"))
               .toArray()
               .at(0)
               .toMap()
        << ""
        << "change current kind message number";
    QTest::addRow("call-reply") << reply(CallReply{}) << "call-reply"
                                << "id result type";
    QTest::addRow("batch-reply") << reply(BatchReply{}) << "batch-reply"
                                 << "id messages resultSets rowsAffected type";
    // A default ErrorReply still carries line and number.
    QTest::addRow("error") << reply(ErrorReply{}) << "error"
                           << "id line message number type";
}

void TestMessageCodec::documentedKeys() {
    QFETCH(QCborMap, message);
    QFETCH(QString, type);
    QFETCH(QString, keys);

    QCOMPARE(messageType(message), type);
    // Comparing the joined keys fails on any missing key and on any extra one.
    QCOMPARE(sortedKeys(message).join(u' '), keys);
}

void TestMessageCodec::malformedRequest_data() {
    QTest::addColumn<QCborMap>("message");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("id"); // what requestId() finds, -1 for nothing

    const QCborArray goodParam{QStringLiteral("genus"), 3};
    // When there is no type, or it is not text, the error is the same, yet requestId() still finds
    // the id.
    QTest::addRow("no type") << withId({}) << "the message has no type" << qint64(1);
    QTest::addRow("type not a text")
        << withId({{QStringLiteral("type"), 5}}) << "the message has no type" << qint64(1);
    QTest::addRow("unknown type") << withId({{QStringLiteral("type"), QStringLiteral("drop")}}, 9)
                                  << "unknown message type 'drop'" << qint64(9);
    // A reply type is known to the codec but is refused as a request with "unexpected", unlike an
    // unknown type.
    QTest::addRow("a reply sent as a request")
        << withId({{QStringLiteral("type"), QStringLiteral("open-reply")}})
        << "unexpected message type 'open-reply'" << qint64(1);
    // The map has no id, so requestId() finds nothing and the expected -1 stands for that.
    QTest::addRow("a second hello") << QCborMap{{QStringLiteral("type"), QStringLiteral("hello")}}
                                    << "unexpected message type 'hello'" << qint64(-1);
    QTest::addRow("no id") << QCborMap{{QStringLiteral("type"), QStringLiteral("batch")},
                                       {QStringLiteral("sql"), QStringLiteral("select 1")}}
                           << "malformed 'batch' message: missing key 'id'" << qint64(-1);
    // An id given as text counts as no id for requestId() too, so an error reply to it would use
    // 0.
    QTest::addRow("id as text") << QCborMap{{QStringLiteral("type"), QStringLiteral("batch")},
                                            {QStringLiteral("id"), QStringLiteral("1")},
                                            {QStringLiteral("sql"), QStringLiteral("select 1")}}
                                << "malformed 'batch' message: key 'id' must be an integer"
                                << qint64(-1);
    QTest::addRow("missing provider")
        << withId({{QStringLiteral("type"), QStringLiteral("open")}}, 3)
        << "malformed 'open' message: missing key 'provider'" << qint64(3);
    // A null provider is reported the same as a missing one.
    QTest::addRow("null provider")
        << withId({{QStringLiteral("type"), QStringLiteral("open")},
                   {QStringLiteral("provider"), nullptr}})
        << "malformed 'open' message: missing key 'provider'" << qint64(1);
    QTest::addRow("parameters not an array")
        << openMessage(QStringLiteral("genus=3"))
        << "malformed 'open' message: key 'params' must be an array" << qint64(1);
    QTest::addRow("parameter without a value")
        << openMessage(QCborArray{goodParam, QCborArray{QStringLiteral("cardno")}})
        << "malformed 'open' message: params[1]: a parameter must be [name, value]" << qint64(1);
    // An undefined CBOR item maps to no protocol value; the error names its index in params.
    QTest::addRow("parameter value outside the protocol")
        << openMessage(QCborArray{QCborArray{QStringLiteral("x"), QCborValue()}})
        << "malformed 'open' message: params[0]: the CBOR item undefined is not a value of "
           "this protocol"
        << qint64(1);
    // 2^40 is a valid CBOR integer but out of range for maxErrors, and the error quotes it as
    // 1099511627776.
    QTest::addRow("maxErrors out of range")
        << withId({{QStringLiteral("type"), QStringLiteral("apply")},
                   {QStringLiteral("provider"), QStringLiteral("p")},
                   {QStringLiteral("maxErrors"), qint64(1) << 40}})
        << "malformed 'apply' message: key 'maxErrors' is out of range: 1099511627776" << qint64(1);
    QTest::addRow("unknown change kind")
        << applyMessage(twoFieldChange("upsert", QCborArray{1, 2}, {}))
        << "malformed 'apply' message: changes[0]: unknown change kind 'upsert'" << qint64(1);
    QTest::addRow("change not a map")
        << withId({{QStringLiteral("type"), QStringLiteral("apply")},
                   {QStringLiteral("provider"), QStringLiteral("p")},
                   {QStringLiteral("changes"), QCborArray{1}}})
        << "malformed 'apply' message: changes[0]: not a map" << qint64(1);
    // An insert needs one value per field; zero values against two fields is refused with both
    // counts.
    QTest::addRow("insert without values")
        << applyMessage(twoFieldChange("insert", {}, {}))
        << "malformed 'apply' message: changes[0]: a change of kind 'insert' has 0 values for "
           "2 fields"
        << qint64(1);
    // Modify checks the original row's length as well as the values' length; here one original
    // value against two fields.
    QTest::addRow("modify with a short original row")
        << applyMessage(twoFieldChange("modify", QCborArray{1, 2}, QCborArray{1}))
        << "malformed 'apply' message: changes[0]: a change of kind 'modify' has 1 original "
           "values for 2 fields"
        << qint64(1);
    // A decimal fraction is the array [exponent, mantissa]: [-5, 1] is 1e-5, finer than
    // ten-thousandths, so it cannot be money. The error names the key and the value index.
    QTest::addRow("bad value inside a change")
        << applyMessage(twoFieldChange(
               "delete", {},
               QCborArray{1, QCborValue(QCborTag(DecimalFractionTag), QCborArray{-5, 1})}))
        << "malformed 'apply' message: changes[0]: key 'original': value 1: the decimal "
           "fraction 1e-5 is not a whole number of ten-thousandths within the range of money"
        << qint64(1);
}

void TestMessageCodec::malformedRequest() {
    QFETCH(QCborMap, message);
    QFETCH(QString, error);
    QFETCH(qint64, id);

    const Result<RequestEnvelope> decoded = decodeRequest(message);
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.error(), error);
    // requestId() is checked on every malformed row, whatever made decoding fail.
    QCOMPARE(requestId(message).value_or(-1), id);
}

void TestMessageCodec::malformedReply_data() {
    QTest::addColumn<QCborMap>("message");
    QTest::addColumn<QString>("error");

    // Starts from a valid encoded reply and breaks one part, so only that part can cause the
    // error.
    QCborMap packet = encodeReply(ReplyEnvelope{1, OpenReply{samplePacket()}});
    QCborMap shortRow = packet;
    QCborMap inner = shortRow.value(QStringLiteral("packet")).toMap();
    // One value against the sample packet's seven fields.
    inner.insert(QStringLiteral("rows"), QCborArray{QCborArray{1}});
    shortRow.insert(QStringLiteral("packet"), inner);
    QTest::addRow("row shorter than the fields")
        << shortRow << "malformed 'open-reply' message: packet: rows[0]: 1 values for 7 fields";

    QCborMap unknownKind = packet;
    inner = unknownKind.value(QStringLiteral("packet")).toMap();
    QCborArray fields = inner.value(QStringLiteral("fields")).toArray();
    QCborMap firstField = fields.at(0).toMap();
    // Replaces the first field's value kind with a name the codec does not know.
    firstField.insert(QStringLiteral("kind"), QStringLiteral("decimal"));
    fields[0] = firstField;
    // Each level is written back, because toMap() and toArray() returned copies and the edits
    // would otherwise be lost.
    inner.insert(QStringLiteral("fields"), fields);
    unknownKind.insert(QStringLiteral("packet"), inner);
    QTest::addRow("unknown value kind of a field")
        << unknownKind
        << "malformed 'open-reply' message: packet: fields[0]: unknown value kind "
           "'decimal'";

    QTest::addRow("no packet") << withId({{QStringLiteral("type"), QStringLiteral("open-reply")}})
                               << "malformed 'open-reply' message: missing key 'packet'";
    // A reply of this type needs an id, while the error row below, with no id, fails only for its
    // missing message.
    QTest::addRow("reply without an id")
        << QCborMap{{QStringLiteral("type"), QStringLiteral("execute-reply")},
                    {QStringLiteral("rowsAffected"), 1}}
        << "malformed 'execute-reply' message: missing key 'id'";
    QTest::addRow("call reply without a result")
        << withId({{QStringLiteral("type"), QStringLiteral("call-reply")}})
        << "malformed 'call-reply' message: missing key 'result'";
    QTest::addRow("error without a message")
        << QCborMap{{QStringLiteral("type"), QStringLiteral("error")}}
        << "malformed 'error' message: missing key 'message'";
    QTest::addRow("a request sent as a reply")
        << withId({{QStringLiteral("type"), QStringLiteral("batch")}})
        << "unexpected message type 'batch'";
}

void TestMessageCodec::malformedReply() {
    QFETCH(QCborMap, message);
    QFETCH(QString, error);

    const Result<ReplyEnvelope> decoded = decodeReply(message);
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.error(), error);
}

void TestMessageCodec::malformedHello_data() {
    QTest::addColumn<QCborMap>("message");
    QTest::addColumn<QString>("error");

    // A valid client-style hello with no database, changed one key at a time below.
    const QCborMap hello = encodeHello(Hello{"n", "g", 1, "s", {}});
    QCborMap noGuid = hello;
    noGuid.remove(QStringLiteral("guid"));
    QCborMap textVersion = hello;
    textVersion.insert(QStringLiteral("version"), QStringLiteral("1"));
    QTest::addRow("no GUID") << noGuid << "malformed 'hello' message: missing key 'guid'";
    QTest::addRow("version as text")
        << textVersion << "malformed 'hello' message: key 'version' must be an integer";
    // A request where the hello should be is reported by its type.
    QTest::addRow("a request first") << encodeRequest(RequestEnvelope{1, BatchRequest{}})
                                     << "expected a 'hello' message, got 'batch'";
}

void TestMessageCodec::malformedHello() {
    QFETCH(QCborMap, message);
    QFETCH(QString, error);

    const Result<Hello> decoded = decodeHello(message);
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.error(), error);
}

void TestMessageCodec::unknownKeysIgnored() {
    const BatchRequest batch{QStringLiteral("select 1")};
    QCborMap message = encodeRequest(RequestEnvelope{5, batch});
    // An unknown text key and an integer key are both added; decoding must skip each of them.
    message.insert(QStringLiteral("priority"), QStringLiteral("high"));
    message.insert(7, QCborArray{1, 2});
    const Result<RequestEnvelope> decoded = decodeRequest(message);
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error()));
    // The decoded request equals the original, so the extra keys leave no trace.
    QCOMPARE(decoded->request, Request(batch));
}

QTEST_GUILESS_MAIN(TestMessageCodec)
#include "tst_messagecodec.moc"
