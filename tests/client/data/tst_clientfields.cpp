// Field kinds, display formats and the parsing of typed text; the SQL literal helpers every
// value spliced into client SQL goes through.

#include "FieldDef.h"
#include "SqlLiteral.h"
#include "TestPrinting.h"

#include <QTest>

using namespace tvk;
using namespace tvk::client;
using Kind = FieldDef::Kind;

Q_DECLARE_METATYPE(tvk::client::FieldDef)
Q_DECLARE_METATYPE(tvk::client::FieldDef::Kind)
Q_DECLARE_METATYPE(tvk::protocol::FieldInfo)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<tvk::Value>)

// Readable failures: "nullopt" or the text.
char *toString(const std::optional<QString> &text) {
    // qPrintable points into a temporary byte array that lives only until the end of this full
    // expression, so qstrdup must copy it here; QTest frees the returned copy after printing a
    // failed comparison.
    return qstrdup(text ? qPrintable(u'"' + *text + u'"') : "nullopt");
}

namespace {

// Positive section, then negative section after the semicolon. Each uses comma grouping and
// exactly two decimals, so 1234.5 renders as ￥1,234.50 and -3 as -￥3.00.
const QString MoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

// The parse result is dereferenced without a check, so every text passed here must be a valid
// money literal.
Value money(const char *text) {
    return Value::money(*Money::parse(QString::fromLatin1(text)));
}

// As with money(), the text must parse. A date without a time, such as "2005-06-08", gives
// midnight.
Value dateTime(const char *text) {
    return Value::dateTime(*SqlDateTime::parse(QString::fromLatin1(text)));
}

// Size 0 and an empty display format are the defaults, so a field built without them uses the
// kind's plain rendering.
FieldDef fieldOf(Kind kind, int size = 0, const QString &displayFormat = QString()) {
    FieldDef field;
    field.name = QStringLiteral("f");
    field.kind = kind;
    field.size = size;
    field.displayFormat = displayFormat;
    return field;
}

// Restores the short date format a test changed.
struct ShortDateFormatGuard {
    // Captures the format when the guard is constructed. The destructor restores it even when a
    // failed QCOMPARE returns early from the test, so a changed format never leaks into later rows
    // or slots.
    QString saved = SqlLiteral::shortDateFormat();
    ~ShortDateFormatGuard() { SqlLiteral::setShortDateFormat(saved); }
};

} // namespace

// QTest runs each slot once for every row its matching _data slot adds, and QFETCH pulls that
// row's columns by name.
class ClientFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void numberFormats_data();
    void numberFormats();
    void displayText_data();
    void displayText();
    void parseText_data();
    void parseText();
    void kindsFromServerMetadata_data();
    void kindsFromServerMetadata();
    void textLiteral_data();
    void textLiteral();
    void integerLiteral_data();
    void integerLiteral();
    void moneyLiteral_data();
    void moneyLiteral();
    void dateLiterals();
    void strToDate_data();
    void strToDate();
};

// Rows cover section choice, rounding and optional versus mandatory digit places for both money
// and floating values.
void ClientFieldsTest::numberFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");

    QTest::addRow("money, thousands")
        << MoneyFormat << money("1234.5") << QStringLiteral("￥1,234.50");
    QTest::addRow("money, negative section")
        << MoneyFormat << money("-3") << QStringLiteral("-￥3.00");
    QTest::addRow("money, zero") << MoneyFormat << money("0") << QStringLiteral("￥0.00");
    // Only two places are kept, so 1234567.891 becomes 1,234,567.89 with two group separators.
    QTest::addRow("money, millions rounded")
        << MoneyFormat << money("1234567.891") << QStringLiteral("￥1,234,567.89");
    // The expected result -2.01 means the magnitude rounds up on the half, away from zero.
    QTest::addRow("money, half away from zero")
        << QStringLiteral("0.00") << money("-2.005") << QStringLiteral("-2.01");
    // -0.001 rounds to 0.00, and the expected text shows that the positive section is then used,
    // so no parentheses appear.
    QTest::addRow("money, rounds to zero: no sign")
        << QStringLiteral("0.00;(0.00)") << money("-0.001") << QStringLiteral("0.00");
    // A third section replaces zero entirely with its own text.
    QTest::addRow("money, zero section")
        << QStringLiteral("0.00;-0.00;零") << money("0") << QStringLiteral("零");
    QTest::addRow("money, more places than it has")
        << QStringLiteral("0.000000") << money("1.5") << QStringLiteral("1.500000");
    QTest::addRow("float, money format")
        << MoneyFormat << Value::floating(80) << QStringLiteral("￥80.00");
    QTest::addRow("float, optional places")
        << QStringLiteral("#,##0.##") << Value::floating(1234567) << QStringLiteral("1,234,567");
    QTest::addRow("float, optional fraction kept")
        << QStringLiteral("#,##0.##") << Value::floating(0.5) << QStringLiteral("0.5");
    // With no mandatory integer place, 0.5 loses its leading zero.
    QTest::addRow("float, no integer place")
        << QStringLiteral("#.##") << Value::floating(0.5) << QStringLiteral(".5");
    // Text inside single quotes is copied verbatim, and 12.34 is cut to one place as 12.3.
    QTest::addRow("float, quoted text")
        << QStringLiteral("0.0' 元'") << Value::floating(12.34) << QStringLiteral("12.3 元");
    QTest::addRow("float, leading zeros")
        << QStringLiteral("00000") << Value::floating(42) << QStringLiteral("00042");
}

void ClientFieldsTest::numberFormats() {
    QFETCH(QString, format);
    QFETCH(Value, value);
    QFETCH(QString, expected);
    // Money values keep their exact type through formatMoney. Every other value is formatted as a
    // double.
    const QString text = value.type() == Value::Type::Money ? formatMoney(format, value.asMoney())
                                                            : formatNumber(format, value.asFloat());
    QCOMPARE(text, expected);
}

void ClientFieldsTest::displayText_data() {
    QTest::addColumn<FieldDef>("field");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");

    QTest::addRow("money with format")
        << fieldOf(Kind::Money, 0, MoneyFormat) << money("1234.5") << QStringLiteral("￥1,234.50");
    QTest::addRow("money without format")
        << fieldOf(Kind::Money) << money("12.50") << QStringLiteral("12.5");
    // A money field also accepts an integer value and renders it through the same format's
    // negative section.
    QTest::addRow("money field given an integer")
        << fieldOf(Kind::Money, 0, MoneyFormat) << Value::integer(-7) << QStringLiteral("-￥7.00");
    // A null value gives an empty string whatever the format.
    QTest::addRow("null") << fieldOf(Kind::Money, 0, MoneyFormat) << Value::null() << QString();
    QTest::addRow("date at midnight")
        << fieldOf(Kind::DateTime) << dateTime("2005-06-08") << QStringLiteral("2005-06-08");
    // The expected text drops the milliseconds (.120) and keeps the seconds.
    QTest::addRow("date with time")
        << fieldOf(Kind::DateTime) << dateTime("2005-06-08 14:30:05.120")
        << QStringLiteral("2005-06-08 14:30:05");
    QTest::addRow("date with its own format")
        << fieldOf(Kind::DateTime, 0, QStringLiteral("yyyy年MM月dd日")) << dateTime("2005-06-08")
        << QStringLiteral("2005年06月08日");
    QTest::addRow("boolean") << fieldOf(Kind::Boolean) << Value::boolean(true)
                             << QStringLiteral("True");
    // For booleans the display format holds the true and false texts, separated by a semicolon.
    QTest::addRow("boolean with its texts") << fieldOf(Kind::Boolean, 0, QStringLiteral("是;否"))
                                            << Value::boolean(false) << QStringLiteral("否");
}

void ClientFieldsTest::displayText() {
    QFETCH(FieldDef, field);
    QFETCH(Value, value);
    QFETCH(QString, expected);
    QCOMPARE(field.displayText(value), expected);
}

void ClientFieldsTest::parseText_data() {
    QTest::addColumn<FieldDef>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Value>>("expected");

    // Marks a string field as wide, so its size is counted in characters rather than bytes.
    const auto wide = [](int size) {
        FieldDef field = fieldOf(Kind::String, size);
        field.wide = true;
        return field;
    };
    // An empty optional means parseText refuses the text, as distinct from a parsed null value.
    const std::optional<Value> refused;
    QTest::addRow("integer, leading zeros") << fieldOf(Kind::Integer) << QStringLiteral(" 00123 ")
                                            << std::optional(Value::integer(123));
    QTest::addRow("integer, letters") << fieldOf(Kind::Integer) << QStringLiteral("12a") << refused;
    // Text that is only blanks becomes null rather than a refusal, and surrounding blanks are
    // ignored in the leading-zero row above.
    QTest::addRow("integer, empty is null")
        << fieldOf(Kind::Integer) << QStringLiteral("  ") << std::optional(Value::null());
    QTest::addRow("money") << fieldOf(Kind::Money) << QStringLiteral("12.5")
                           << std::optional(money("12.5"));
    // Text in displayed form, with currency sign and group separators, parses back to the same
    // amount.
    QTest::addRow("money as displayed")
        << fieldOf(Kind::Money) << QStringLiteral("￥1,234.50") << std::optional(money("1234.5"));
    QTest::addRow("money, five decimals")
        << fieldOf(Kind::Money) << QStringLiteral("1.23456") << refused;
    QTest::addRow("float") << fieldOf(Kind::Float) << QStringLiteral("3.25")
                           << std::optional(Value::floating(3.25));
    // Single-digit month and day are accepted.
    QTest::addRow("date") << fieldOf(Kind::DateTime) << QStringLiteral("2005-6-8")
                          << std::optional(dateTime("2005-06-08"));
    QTest::addRow("date and time") << fieldOf(Kind::DateTime) << QStringLiteral("2005-06-08 14:30")
                                   << std::optional(dateTime("2005-06-08 14:30"));
    // February 30 does not exist, so the text is refused rather than rolled over into March.
    QTest::addRow("impossible date")
        << fieldOf(Kind::DateTime) << QStringLiteral("2005-02-30") << refused;
    QTest::addRow("boolean") << fieldOf(Kind::Boolean) << QStringLiteral("true")
                             << std::optional(Value::boolean(true));
    QTest::addRow("boolean, neither")
        << fieldOf(Kind::Boolean) << QStringLiteral("maybe") << refused;
    // In code page 936 each of these characters takes two bytes. Two characters fill the size of 4
    // exactly, while three need 6 bytes and are refused.
    QTest::addRow("varchar, fits in bytes") << fieldOf(Kind::String, 4) << QStringLiteral("中文")
                                            << std::optional(Value::text(QStringLiteral("中文")));
    QTest::addRow("varchar, too many bytes")
        << fieldOf(Kind::String, 4) << QStringLiteral("中文字") << refused;
    // Trailing blanks are dropped to make the text fit, so five characters still go into a size of
    // 3.
    QTest::addRow("varchar, trailing blanks give way")
        << fieldOf(Kind::String, 3) << QStringLiteral("abc  ")
        << std::optional(Value::text(QStringLiteral("abc")));
    QTest::addRow("nvarchar counts characters")
        << wide(3) << QStringLiteral("中文字")
        << std::optional(Value::text(QStringLiteral("中文字")));
    // A character that code page 936 cannot encode is refused even when the size would allow it.
    QTest::addRow("varchar, outside code page 936")
        << fieldOf(Kind::String, 10) << QStringLiteral("😀") << refused;
    // A fixed-length field pads the value with blanks to its full size of 5.
    QTest::addRow("char is padded") << fieldOf(Kind::FixedString, 5) << QStringLiteral("ab")
                                    << std::optional(Value::text(QStringLiteral("ab   ")));
    QTest::addRow("empty text is null")
        << fieldOf(Kind::String, 5) << QString() << std::optional(Value::null());
}

void ClientFieldsTest::parseText() {
    QFETCH(FieldDef, field);
    QFETCH(QString, text);
    QFETCH(std::optional<Value>, expected);
    const std::optional<Value> parsed = field.parseText(text);
    // Presence is compared first, so *parsed is dereferenced only when both sides hold a value.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*parsed, *expected);
}

void ClientFieldsTest::kindsFromServerMetadata_data() {
    QTest::addColumn<protocol::FieldInfo>("info");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("readOnly");

    // Identity sets both autoIncrement and readOnly, matching what the identity row expects.
    const auto info = [](const char *sqlType, int scale = 0, bool identity = false,
                         Value::Type valueType = Value::Type::Null) {
        protocol::FieldInfo f;
        f.name = QStringLiteral("c");
        f.sqlType = QString::fromLatin1(sqlType);
        f.scale = scale;
        f.autoIncrement = identity;
        f.readOnly = identity;
        f.valueType = valueType;
        return f;
    };
    QTest::addRow("smallint") << info("smallint") << Kind::Integer << false << false;
    // For numeric, the scale decides the kind: scale 0 gives Integer and scale 4 gives Money.
    QTest::addRow("numeric(10, 0)") << info("numeric", 0) << Kind::Integer << false << false;
    QTest::addRow("numeric(19, 4)") << info("numeric", 4) << Kind::Money << false << false;
    QTest::addRow("identity") << info("int", 0, true) << Kind::AutoIncrement << false << true;
    QTest::addRow("bit") << info("bit") << Kind::Boolean << false << false;
    QTest::addRow("nvarchar") << info("nvarchar") << Kind::String << true << false;
    QTest::addRow("char") << info("char") << Kind::FixedString << false << false;
    QTest::addRow("text") << info("text") << Kind::Memo << false << false;
    // With an empty SQL type, the kind follows the value type instead.
    QTest::addRow("computed money")
        << info("", 0, false, Value::Type::Money) << Kind::Money << false << false;
}

void ClientFieldsTest::kindsFromServerMetadata() {
    QFETCH(protocol::FieldInfo, info);
    QFETCH(Kind, kind);
    QFETCH(bool, wide);
    QFETCH(bool, readOnly);
    // Kind, wide and readOnly are all derived from the server metadata in one call.
    const FieldDef field = FieldDef::fromFieldInfo(info);
    QCOMPARE(field.kind, kind);
    QCOMPARE(field.wide, wide);
    QCOMPARE(field.readOnly, readOnly);
    // Back to metadata and again: a copied data packet keeps its fields' kinds.
    QCOMPARE(FieldDef::fromFieldInfo(field.toFieldInfo()).kind, kind);
}

void ClientFieldsTest::textLiteral_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << QStringLiteral("张敏") << QStringLiteral("'张敏'");
    QTest::addRow("empty") << QString() << QStringLiteral("''");
    // Doubling the quote keeps the whole input inside a single literal.
    QTest::addRow("quote doubled") << QStringLiteral("it's") << QStringLiteral("'it''s'");
    // The semicolon and comment marker stay inside the quotes, so the text cannot end the literal
    // early.
    QTest::addRow("statement inside") << QStringLiteral("x'; delete from userinfo --")
                                      << QStringLiteral("'x''; delete from userinfo --'");
}

void ClientFieldsTest::textLiteral() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(SqlLiteral::text(value), expected);
}

void ClientFieldsTest::integerLiteral_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> refused;
    QTest::addRow("leading zeros")
        << QStringLiteral("00123") << std::optional(QStringLiteral("123"));
    QTest::addRow("blanks around") << QStringLiteral(" 42 ") << std::optional(QStringLiteral("42"));
    QTest::addRow("negative") << QStringLiteral("-7") << std::optional(QStringLiteral("-7"));
    // This is the largest 64-bit signed value. The next row, one larger, overflows and is refused.
    QTest::addRow("largest") << QStringLiteral("9223372036854775807")
                             << std::optional(QStringLiteral("9223372036854775807"));
    QTest::addRow("too large") << QStringLiteral("9223372036854775808") << refused;
    QTest::addRow("letters") << QStringLiteral("12a") << refused;
    // Only a whole number passes, so extra SQL after it makes the entire input refused.
    QTest::addRow("statement") << QStringLiteral("1 or 1=1") << refused;
    QTest::addRow("empty") << QString() << refused;
    QTest::addRow("sign alone") << QStringLiteral("-") << refused;
    // Only ASCII digits are accepted. Full-width digits are refused.
    QTest::addRow("full-width digits") << QStringLiteral("１２") << refused;
}

void ClientFieldsTest::integerLiteral() {
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(SqlLiteral::integer(typed), expected);
}

void ClientFieldsTest::moneyLiteral_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> refused;
    // The returned literal is normalized: trailing zeros and group separators go, so 12.50 gives
    // 12.5 and 1,234.5 gives 1234.5.
    QTest::addRow("decimals") << QStringLiteral("12.5") << std::optional(QStringLiteral("12.5"));
    QTest::addRow("trailing zero")
        << QStringLiteral("12.50") << std::optional(QStringLiteral("12.5"));
    QTest::addRow("thousands") << QStringLiteral("1,234.5")
                               << std::optional(QStringLiteral("1234.5"));
    QTest::addRow("negative") << QStringLiteral("-3") << std::optional(QStringLiteral("-3"));
    // Five decimal places are refused, the same limit parseText applies to money fields.
    QTest::addRow("five decimals") << QStringLiteral("1.23456") << refused;
    QTest::addRow("exponent") << QStringLiteral("1e3") << refused;
    QTest::addRow("text") << QStringLiteral("abc") << refused;
}

void ClientFieldsTest::moneyLiteral() {
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(SqlLiteral::money(typed), expected);
}

void ClientFieldsTest::dateLiterals() {
    // setShortDateFormat changes a setting shared by every later test, so it is restored on exit.
    const ShortDateFormatGuard guard;
    const SqlDateTime when = *SqlDateTime::parse(u"2005-06-08 14:30:05");
    QCOMPARE(SqlLiteral::date(when), QStringLiteral("'2005-06-08'"));
    // dateTime always writes milliseconds, even when they are zero.
    QCOMPARE(SqlLiteral::dateTime(when), QStringLiteral("'2005-06-08 14:30:05.000'"));
    QCOMPARE(SqlLiteral::dateToStr(when), QStringLiteral("2005-06-08"));

    // One setting decides how every date is written, in literals and in displays.
    SqlLiteral::setShortDateFormat(QStringLiteral("yyyy/MM/dd"));
    QCOMPARE(SqlLiteral::date(when), QStringLiteral("'2005/06/08'"));
    // A DateTime field with no format of its own follows the short date format as well.
    QCOMPARE(fieldOf(Kind::DateTime).displayText(Value::dateTime(when.date())),
             QStringLiteral("2005/06/08"));
}

void ClientFieldsTest::strToDate_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::addRow("default format") << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2005-06-08")
                                    << QStringLiteral("2005-06-08");
    QTest::addRow("single digits") << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2005-6-8")
                                   << QStringLiteral("2005-06-08");
    // The separator must match the format, so slashes are refused under dashes.
    QTest::addRow("other separator")
        << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2005/06/08") << QString();
    // 2005 is not a leap year, so February 29 is refused.
    QTest::addRow("impossible day")
        << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2005-02-29") << QString();
    QTest::addRow("trailing text")
        << QStringLiteral("yyyy-MM-dd") << QStringLiteral("2005-06-08x") << QString();
    QTest::addRow("day first") << QStringLiteral("dd.MM.yyyy") << QStringLiteral("08.06.2005")
                               << QStringLiteral("2005-06-08");
    // Under this format, the two-digit year 05 is read as 2005.
    QTest::addRow("two-digit year")
        << QStringLiteral("yy-MM-dd") << QStringLiteral("05-06-08") << QStringLiteral("2005-06-08");
}

void ClientFieldsTest::strToDate() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The guard must exist before the format is changed, so the original value is the one it
    // saves.
    const ShortDateFormatGuard guard;
    SqlLiteral::setShortDateFormat(format);
    const std::optional<SqlDateTime> date = SqlLiteral::strToDate(text);
    // A refusal maps to an empty string, so a single comparison checks both accepted and refused
    // rows.
    QCOMPARE(date ? date->toDateString() : QString(), expected);
}

// Runs the tests under a core application, with no GUI needed.
QTEST_GUILESS_MAIN(ClientFieldsTest)
#include "tst_clientfields.moc"
