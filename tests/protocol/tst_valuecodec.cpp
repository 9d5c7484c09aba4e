/*
 * Checks the CBOR codec that turns protocol Values into wire items and back. roundTrip encodes
 * each sample, serialises it to bytes, parses them with Qt and decodes the result, demanding an
 * equal Value. wireForm pins the exact bytes for one sample of each type. decimalFraction and
 * refused hand decodeValue CBOR items built by hand, to test what it accepts and the exact error
 * text it gives. typeNames checks that each type's name maps back to its type. The helpers in the
 * anonymous namespace build the tagged items the decoder is fed.
 */
#include "TestPrinting.h"
#include "ValueCodec.h"

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QTest>
#include <limits>

using namespace tvk;
using namespace tvk::protocol;

namespace {

// Builds a datetime Value from calendar parts. The result of fromParts is dereferenced without a
// check, so callers must pass parts that fromParts accepts, as every call here does.
Value dateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int ms = 0) {
    return Value::dateTime(*SqlDateTime::fromParts(year, month, day, hour, minute, second, ms));
}

// Decimal fraction item in the shape the decoder reads: the tag over a two-element array with the
// exponent first and the mantissa second. So [-2, 1250] means 1250 × 10^-2 = 12.50.
QCborValue decimalFractionItem(const QCborValue &exponent, const QCborValue &mantissa) {
    return QCborValue(QCborTag(DecimalFractionTag), QCborArray{exponent, mantissa});
}

// Wraps any content in the protocol's datetime tag. This lets tests give the decoder contents it
// must reject, such as text or out-of-range millisecond counts.
QCborValue taggedDateTime(const QCborValue &content) {
    return QCborValue(QCborTag(DateTimeTag), content);
}

} // namespace

// QTest runs each *_data slot to fill a table, then calls the matching slot once for each row.
// typeNames has no table and runs once.
class TestValueCodec : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void wireForm_data();
    void wireForm();
    void decimalFraction_data();
    void decimalFraction();
    void refused_data();
    void refused();
    void typeNames();
};

void TestValueCodec::roundTrip_data() {
    QTest::addColumn<Value>("value");

    // The int64 extremes test that integers and money units pass through without narrowing or sign
    // trouble.
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    QTest::addRow("null") << Value::null();
    QTest::addRow("zero") << Value::integer(0);
    QTest::addRow("smallest integer") << Value::integer(int64Min);
    QTest::addRow("largest integer") << Value::integer(int64Max);
    // 2.0 has no fraction, so it must come back typed as a float and not as integer 2.
    QTest::addRow("whole float stays a float") << Value::floating(2.0);
    QTest::addRow("negative float") << Value::floating(-0.1);
    QTest::addRow("huge float") << Value::floating(1e300);
    // Money travels as a count of units. The wire form row shows that 125000 units are 12.5, so a
    // unit is one ten-thousandth and -123456 units are -12.3456.
    QTest::addRow("negative money") << Value::money(Money::fromUnits(-123456));
    QTest::addRow("smallest money") << Value::money(Money::fromUnits(int64Min));
    QTest::addRow("largest money") << Value::money(Money::fromUnits(int64Max));
    QTest::addRow("zero money") << Value::money(Money());
    // Empty text and the empty blob below must survive as empty values of their own type, not as
    // null.
    QTest::addRow("empty text") << Value::text(QString());
    QTest::addRow("Chinese text") << Value::text(QStringLiteral("开户费 ￥15"));
    // A datetime before 1970 has a negative millisecond count, and the 5 ms checks that sub-second
    // precision survives.
    QTest::addRow("datetime before 1970") << dateTime(1900, 1, 1, 12, 30, 0, 5);
    // This row and the next are the range edges the decoder accepts. refused_data shows that one
    // millisecond before year 1 is rejected.
    QTest::addRow("first datetime") << dateTime(1, 1, 1);
    QTest::addRow("last datetime") << dateTime(9999, 12, 31, 23, 59, 59, 999);
    QTest::addRow("true") << Value::boolean(true);
    QTest::addRow("false") << Value::boolean(false);
    QTest::addRow("empty blob") << Value::blob(QByteArray());
    QTest::addRow("binary blob") << Value::blob(QByteArray("\0\xff\x01", 3));
}

void TestValueCodec::roundTrip() {
    QFETCH(Value, value);

    // Goes through real bytes rather than the QCborValue in memory, so the test also proves that
    // Qt's parser reads what the encoder wrote.
    const QByteArray bytes = encodeValue(value).toCbor();
    QCborParserError parseError;
    const QCborValue item = QCborValue::fromCbor(bytes, &parseError);
    QCOMPARE(parseError.error, QCborError::NoError);
    const Result<Value> decoded = decodeValue(item);
    // error() is read only when decoding failed; on success the message is an empty string.
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error()));
    QCOMPARE(decoded.value(), value);
}

// The bytes on the wire, written out by hand from RFC 8949 so that the encoding cannot drift
// from docs/protocol.md without a test noticing.
void TestValueCodec::wireForm_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("hex");

    QTest::addRow("null") << Value::null() << QByteArray("f6");
    // -500 is CBOR major type 1 with argument 499 (0x01f3). The 0x39 byte says a two-byte argument
    // follows.
    QTest::addRow("integer") << Value::integer(-500) << QByteArray("3901f3");
    // 0xfb marks an IEEE 754 double. 2.0 is kept at eight bytes and not shortened to a smaller
    // float form.
    QTest::addRow("float as 8 bytes") << Value::floating(2.0) << QByteArray("fb4000000000000000");
    // 0xc4 is tag 4 (decimal fraction), 0x82 is a two-element array, 0x23 is -4, and 0x1a0001e848
    // is 125000. So 125000 × 10^-4 = 12.5.
    QTest::addRow("money 12.5 as [-4, 125000]")
        << Value::money(Money::fromUnits(125000)) << QByteArray("c482231a0001e848");
    // 0x63 is a text string of three bytes, which is the UTF-8 encoding of the one character.
    QTest::addRow("text") << Value::text(QStringLiteral("开")) << QByteArray("63e5bc80");
    // 0xda opens a tag whose number fills the next four bytes, the datetime tag. The trailing 0x00
    // is the integer 0, zero milliseconds from the epoch.
    QTest::addRow("datetime 1970-01-01") << dateTime(1970, 1, 1) << QByteArray("da0054564b00");
    QTest::addRow("boolean") << Value::boolean(true) << QByteArray("f5");
    // 0x41 is a byte string of length one, followed by its single byte.
    QTest::addRow("blob") << Value::blob(QByteArray("\x01", 1)) << QByteArray("4101");
}

void TestValueCodec::wireForm() {
    QFETCH(Value, value);
    QFETCH(QByteArray, hex);
    // The comparison uses lowercase hex, the form toHex produces, so the table can hold readable
    // strings.
    QCOMPARE(encodeValue(value).toCbor().toHex(), hex);
}

void TestValueCodec::decimalFraction_data() {
    QTest::addColumn<qint64>("exponent");
    QTest::addColumn<qint64>("mantissa");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("units");

    // Cents are rescaled to ten-thousandths: 1250 × 10^(-2+4) = 125000 units.
    QTest::addRow("cents") << qint64(-2) << qint64(1250) << true << qint64(125000);
    QTest::addRow("whole") << qint64(0) << qint64(7) << true << qint64(70000);
    // A positive exponent multiplies: -3 × 10^(2+4) = -3000000 units.
    QTest::addRow("hundreds") << qint64(2) << qint64(-3) << true << qint64(-3000000);
    // 100 × 10^(-6+4) = 1 unit exactly. More than four decimals are accepted when the extra digits
    // divide out.
    QTest::addRow("six decimals, exact") << qint64(-6) << qint64(100) << true << qint64(1);
    // Zero is accepted whatever the exponent, even one far below a unit.
    QTest::addRow("zero with any exponent") << qint64(-40) << qint64(0) << true << qint64(0);
    // 123 × 10^(-5+4) = 12.3 units, which is not whole, so the row is refused.
    QTest::addRow("five decimals") << qint64(-5) << qint64(123) << false << qint64(0);
    // 1 × 10^(15+4) = 10^19 units, which exceeds the int64 maximum of about 9.22 × 10^18. It is
    // refused under the same message.
    QTest::addRow("too large") << qint64(15) << qint64(1) << false << qint64(0);
    // Scaling the int64 maximum by 10^4 overflows int64, and the result must be refused, not
    // wrapped.
    QTest::addRow("overflow by multiplication")
        << qint64(0) << std::numeric_limits<qint64>::max() << false << qint64(0);
    // 5 × 10^(-30+4) units is nonzero but below one unit, so it cannot be held exactly.
    QTest::addRow("far below a unit") << qint64(-30) << qint64(5) << false << qint64(0);
    // An exponent at the int64 maximum must be refused like any other too-large exponent.
    QTest::addRow("absurd exponent")
        << std::numeric_limits<qint64>::max() << qint64(1) << false << qint64(0);
}

void TestValueCodec::decimalFraction() {
    QFETCH(qint64, exponent);
    QFETCH(qint64, mantissa);
    QFETCH(bool, accepted);
    QFETCH(qint64, units);

    const Result<Value> decoded = decodeValue(decimalFractionItem(exponent, mantissa));
    QCOMPARE(decoded.ok(), accepted);
    if (accepted)
        QCOMPARE(decoded.value(), Value::money(Money::fromUnits(units)));
    else
        QVERIFY2(decoded.error().contains(QStringLiteral("not a whole number of ten-thousandths")),
                 qPrintable(decoded.error()));
}

void TestValueCodec::refused_data() {
    QTest::addColumn<QCborValue>("item");
    QTest::addColumn<QString>("message");

    // Midnight at the start of year 1. One millisecond earlier is the first instant the decoder
    // must refuse.
    const SqlDateTime year1 = *SqlDateTime::fromParts(1, 1, 1);
    // A default-constructed QCborValue is the CBOR undefined item.
    QTest::addRow("undefined") << QCborValue()
                               << "the CBOR item undefined is not a value of this protocol";
    QTest::addRow("simple value") << QCborValue(QCborSimpleType(16))
                                  << "the CBOR item simple(16) is not a value of this protocol";
    // The expected texts show the refused item in CBOR diagnostic notation.
    QTest::addRow("map") << QCborValue(QCborMap{{1, 2}})
                         << "the CBOR item {1: 2} is not a value of this protocol";
    QTest::addRow("array") << QCborValue(QCborArray{1})
                           << "the CBOR item [1] is not a value of this protocol";
    // Qt builds a QDateTime item as standard tag 0 over an ISO text. The expected message is the
    // generic one for foreign items, not the unknown-tag message that tag 99 gets below.
    QTest::addRow("standard date")
        << QCborValue(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
        << "the CBOR item 0(\"1970-01-01T00:00:00.000Z\") is not a value of this protocol";
    QTest::addRow("unknown tag") << QCborValue(QCborTag(99), 1)
                                 << "CBOR tag 99 is not a value of this protocol";
    // A bignum (tag 2) mantissa is an integer in CBOR but not a plain one, so the fraction is
    // refused as malformed.
    QTest::addRow("big number mantissa")
        << decimalFractionItem(-4, QCborValue(QCborKnownTags::PositiveBignum, QByteArray("\x01")))
        << "a decimal fraction must hold [exponent, mantissa] as two integers";
    QTest::addRow("decimal fraction of a text")
        << QCborValue(QCborTag(DecimalFractionTag), QStringLiteral("1.5"))
        << "a decimal fraction must hold [exponent, mantissa] as two integers";
    QTest::addRow("decimal fraction of three items")
        << QCborValue(QCborTag(DecimalFractionTag), QCborArray{-4, 1, 2})
        << "a decimal fraction must hold [exponent, mantissa] as two integers";
    QTest::addRow("datetime as text") << taggedDateTime(QStringLiteral("2005-06-08"))
                                      << "a datetime must hold integer milliseconds";
    // The message prints the millisecond count it was given, so the expected text is built from
    // the same number.
    QTest::addRow("datetime before year 1")
        << taggedDateTime(qint64(year1.msSinceEpoch() - 1))
        << QStringLiteral("the datetime %1 ms lies outside the years 1 to 9999")
               .arg(year1.msSinceEpoch() - 1);
    QTest::addRow("datetime far out")
        << taggedDateTime(std::numeric_limits<qint64>::max())
        << QStringLiteral("the datetime %1 ms lies outside the years 1 to 9999")
               .arg(std::numeric_limits<qint64>::max());
}

void TestValueCodec::refused() {
    QFETCH(QCborValue, item);
    QFETCH(QString, message);

    const Result<Value> decoded = decodeValue(item);
    QVERIFY(!decoded.ok());
    // The exact text is compared, so any change to the decoder's wording shows up here.
    QCOMPARE(decoded.error(), message);
}

void TestValueCodec::typeNames() {
    // Each of the eight types must survive a trip through its name, so the names are distinct and
    // each one is recognised.
    for (Value::Type type :
         {Value::Type::Null, Value::Type::Integer, Value::Type::Float, Value::Type::Money,
          Value::Type::Text, Value::Type::DateTime, Value::Type::Boolean, Value::Type::Blob})
        QCOMPARE(valueTypeFromName(Value::typeName(type)), type);
    // An unknown name yields no type, not a fallback.
    QCOMPARE(valueTypeFromName(u"decimal"), std::nullopt);
}

QTEST_GUILESS_MAIN(TestValueCodec)
#include "tst_valuecodec.moc"
