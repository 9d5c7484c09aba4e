/*
 * Tests FrameReader, which cuts a byte stream into frames, each a length header followed by one
 * CBOR map. Whatever the chunks it is fed, takeFrame() yields one map per whole frame and nullopt
 * while a frame is incomplete. The tests cover byte-by-byte feeding, several frames in one chunk
 * and a body exactly at the size limit. Each refusal reason is checked with its exact error text,
 * and a reader that has failed stays failed and keeps no buffer.
 */
#include "Frame.h"
#include "FrameReader.h"

#include <QCborArray>
#include <QCborValue>
#include <QTest>
#include <QtEndian>

using namespace tvk::protocol;

namespace {

// Writes bodyLength big-endian into FrameHeaderBytes bytes, so tests can craft lengths the encoder
// would never produce, such as 0 or the largest quint32.
QByteArray header(quint32 bodyLength) {
    QByteArray bytes(FrameHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(bodyLength, bytes.data());
    return bytes;
}

// A frame around any body, well-formed or not.
QByteArray frameAround(const QByteArray &body) {
    return header(quint32(body.size())) + body;
}

// Maps differ by n and hold non-ASCII text, so frames are told apart and UTF-8 text is carried
// through.
QCborMap message(int n) {
    return QCborMap{{QStringLiteral("type"), QStringLiteral("call")},
                    {QStringLiteral("n"), n},
                    {QStringLiteral("text"), QStringLiteral("开户")}};
}

} // namespace

class TestFrameReader : public QObject {
    Q_OBJECT

private slots:
    void frameFedByteByByte();
    void severalFramesInOneChunk();
    void frameAtTheLimit();
    void refusedFrames_data();
    void refusedFrames();
    void staysFailed();
};

void TestFrameReader::frameFedByteByByte() {
    const QByteArray frame = encodeFrame(message(1));
    FrameReader reader;
    // Feeds every byte but the last; no prefix, whether it ends in the header or in the body, may
    // yield a frame.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i) {
        reader.feed(frame.mid(i, 1));
        QCOMPARE(reader.takeFrame(), std::nullopt);
    }
    reader.feed(frame.right(1));
    QCOMPARE(reader.takeFrame(), message(1));
    QCOMPARE(reader.takeFrame(), std::nullopt);
    QVERIFY(!reader.hasError());
    // Taking the only frame leaves nothing buffered.
    QCOMPARE(reader.bufferedBytes(), 0);
}

void TestFrameReader::severalFramesInOneChunk() {
    const QByteArray third = encodeFrame(message(3));
    FrameReader reader;
    reader.feed(encodeFrame(message(1)) + encodeFrame(message(2)) + third.left(5));
    QCOMPARE(reader.takeFrame(), message(1));
    QCOMPARE(reader.takeFrame(), message(2));
    QCOMPARE(reader.takeFrame(), std::nullopt);
    // The first five bytes of the third frame stay buffered until the rest arrives.
    QCOMPARE(reader.bufferedBytes(), 5);
    reader.feed(third.mid(5));
    QCOMPARE(reader.takeFrame(), message(3));
    QVERIFY(!reader.hasError());
}

void TestFrameReader::frameAtTheLimit() {
    const QByteArray frame = encodeFrame(message(1));
    // The limit counts the body only, so a limit of frame size minus header size must still accept
    // this frame.
    FrameReader reader(quint32(frame.size() - FrameHeaderBytes));
    reader.feed(frame);
    QCOMPARE(reader.takeFrame(), message(1));
    QVERIFY(!reader.hasError());
}

void TestFrameReader::refusedFrames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // Only the header: the length alone must condemn the frame, before any body arrives.
    QTest::addRow("length over the limit")
        << header(1025) << "a frame of 1025 bytes exceeds the limit of 1024 bytes";
    // The largest header value is reported in full as 4294967295, not wrapped to a negative size.
    QTest::addRow("largest length")
        << header(0xFFFFFFFFu) << "a frame of 4294967295 bytes exceeds the limit of 1024 bytes";
    // A zero length is refused outright; even an empty CBOR map takes one byte.
    QTest::addRow("empty frame") << header(0) << "an empty frame";
    QTest::addRow("garbage") << frameAround(QByteArray("\xff\xfe\xfd", 3))
                             << "malformed CBOR in a frame: Invalid CBOR stream: unexpected "
                                "'break' byte";
    QTest::addRow("map cut short") << frameAround(QByteArray::fromHex("a16161"))
                                   << "malformed CBOR in a frame: Unexpected end of input data "
                                      "(more bytes needed)";
    QTest::addRow("invalid UTF-8 text") << frameAround(QByteArray::fromHex("a1616162c328"))
                                        << "malformed CBOR in a frame: Invalid CBOR stream: "
                                           "invalid UTF-8 text string";
    QTest::addRow("array instead of a map") << frameAround(QCborValue(QCborArray{1, 2}).toCbor())
                                            << "a frame holds a CBOR item that is not a map";
    QTest::addRow("text instead of a map")
        << frameAround(QCborValue(QStringLiteral("hello")).toCbor())
        << "a frame holds a CBOR item that is not a map";
    // Bytes left inside a frame after its map are counted and refused rather than read as a next
    // item.
    QTest::addRow("bytes after the map")
        << frameAround(QCborValue(message(1)).toCbor() + QByteArray("\x01\x02", 2))
        << "2 bytes follow the CBOR item inside a frame";
}

void TestFrameReader::refusedFrames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    // A limit of 1024 keeps the over-limit rows short to write.
    FrameReader reader(1024);
    // A good frame before the bad one still comes out.
    reader.feed(encodeFrame(message(1)) + bytes);
    QCOMPARE(reader.takeFrame(), message(1));
    QCOMPARE(reader.takeFrame(), std::nullopt);
    QVERIFY(reader.hasError());
    QCOMPARE(reader.errorString(), error);
}

void TestFrameReader::staysFailed() {
    FrameReader reader(1024);
    // The header alone breaks the limit, so the error is set before any body arrives and the
    // buffer is already empty.
    reader.feed(header(5000));
    QVERIFY(reader.hasError());
    QCOMPARE(reader.bufferedBytes(), 0);
    // After a failure even a well-formed frame yields nothing, is not buffered, and the first
    // error text is kept.
    reader.feed(encodeFrame(message(1)));
    QCOMPARE(reader.takeFrame(), std::nullopt);
    QCOMPARE(reader.bufferedBytes(), 0);
    QCOMPARE(reader.errorString(), QStringLiteral("a frame of 5000 bytes exceeds the limit of "
                                                  "1024 bytes"));
}

QTEST_GUILESS_MAIN(TestFrameReader)
#include "tst_framereader.moc"
