/*
 * Qt Test cases for Money, a fixed-point amount counted in integer units of 0.0001, so 12 is
 * 120000 units. Data tables drive parsing from text, formatting with toString and toFixed, and
 * conversion from double. Each table checks accepted values as well as refusals, which come back
 * as an empty optional, up to the full 64-bit unit range.
 */
#include "Money.h"

#include <QTest>
#include <limits>
#include <optional>

using tvk::Money;

namespace {

// Bounds of the unit count; as an amount, MaxUnits is 922337203685477.5807.
constexpr std::int64_t MaxUnits = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinUnits = std::numeric_limits<std::int64_t>::min();

// nullopt as -1 is ambiguous with real amounts, so tables carry a flag and the units.
void addAmount(const char *name, const QString &text, std::int64_t units) {
    QTest::addRow("%s", name) << text << true << qint64(units);
}

void addRefused(const char *name, const QString &text) {
    QTest::addRow("%s", name) << text << false << qint64(0);
}

} // namespace

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void toString_data();
    void toString();
    void toFixed_data();
    void toFixed();
    void fromDouble_data();
    void fromDouble();
};

void TestMoney::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("units");

    addAmount("whole", "12", 120000);
    addAmount("negative with decimals", "-3.5", -35000);
    addAmount("smallest unit", "0.0001", 1);
    addAmount("plus sign", "+7.25", 72500);
    // Grouping commas are accepted: 1,234.50 is 1234.5, which is 12345000 units.
    addAmount("thousands separator", "1,234.50", 12345000);
    addAmount("yuan sign", QStringLiteral("￥15"), 150000);
    addAmount("blanks around", "  42 ", 420000);
    addAmount("largest amount", "922337203685477.5807", MaxUnits);
    // The negation of MaxUnits, one unit above MinUnits.
    addAmount("most negative but one unit", "-922337203685477.5807", -MaxUnits);

    // Five decimals are refused, not rounded.
    addRefused("five decimals", "1.23456");
    addRefused("letters", "abc");
    addRefused("empty", "");
    addRefused("sign alone", "-");
    addRefused("two points", "1.2.3");
    addRefused("trailing letter", "12a");
    // Only ASCII digits count as digits.
    addRefused("full-width digits", QStringLiteral("１２"));
    // Overflow of the unit count is refused whether it comes from the fraction or from the whole
    // part.
    addRefused("one unit over the largest", "922337203685477.5808");
    addRefused("whole part over the largest", "922337203685478");
    addRefused("far too large", "99999999999999999999");
}

void TestMoney::parse() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(qint64, units);

    const std::optional<Money> money = Money::parse(text);
    QCOMPARE(money.has_value(), accepted);
    // Units are compared only for accepted texts.
    if (accepted)
        QCOMPARE(money->units(), units);
}

void TestMoney::toString_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("expected");

    QTest::addRow("whole") << qint64(150000) << "15";
    // toString drops trailing fraction zeros, and the point along with them: 125000 units is
    // 12.5000, written 12.5.
    QTest::addRow("trailing zeros dropped") << qint64(125000) << "12.5";
    QTest::addRow("smallest unit") << qint64(1) << "0.0001";
    QTest::addRow("negative whole") << qint64(-30000) << "-3";
    QTest::addRow("negative fraction") << qint64(-5) << "-0.0005";
    QTest::addRow("zero") << qint64(0) << "0";
    // MinUnits is printed in full.
    QTest::addRow("most negative") << qint64(MinUnits) << "-922337203685477.5808";
}

void TestMoney::toString() {
    QFETCH(qint64, units);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromUnits(units).toString(), expected);
}

void TestMoney::toFixed_data() {
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // toFixed pads to the requested decimals: 12345000 units, or 1234.5, becomes 1234.50.
    QTest::addRow("padded") << qint64(12345000) << 2 << "1234.50";
    // 50 units is 0.005, exactly half at two decimals, and rounds away from zero to 0.01, while 49
    // units rounds down.
    QTest::addRow("half rounds up") << qint64(50) << 2 << "0.01";
    QTest::addRow("negative half rounds away from zero") << qint64(-50) << 2 << "-0.01";
    QTest::addRow("below half rounds down") << qint64(49) << 2 << "0.00";
    // -0.0049 rounds to zero and is printed without a minus sign.
    QTest::addRow("negative rounding to zero has no sign") << qint64(-49) << 2 << "0.00";
    QTest::addRow("no decimals") << qint64(15000) << 0 << "2";
    QTest::addRow("no decimals negative") << qint64(-15000) << 0 << "-2";
    QTest::addRow("four decimals") << qint64(1) << 4 << "0.0001";
    // Asking for more than four decimals gives the four-decimal text.
    QTest::addRow("more than four is four") << qint64(1) << 6 << "0.0001";
    // MaxUnits at zero decimals rounds 922337203685477.5807 up to 922337203685478, a whole part
    // one above the largest that parse accepts.
    QTest::addRow("largest rounds up") << qint64(MaxUnits) << 0 << "922337203685478";
    QTest::addRow("most negative rounds away") << qint64(MinUnits) << 0 << "-922337203685478";
}

void TestMoney::toFixed() {
    QFETCH(qint64, units);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromUnits(units).toFixed(decimals), expected);
}

void TestMoney::fromDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("units");

    QTest::addRow("tenth") << 0.1 << true << qint64(1000);
    // The double nearest to 2.675 lies slightly below it, yet the result is 26750 units, not
    // 26749.
    QTest::addRow("binary error absorbed") << 2.675 << true << qint64(26750);
    // -0.00005 is half a unit and rounds away from zero to -1.
    QTest::addRow("half unit away from zero") << -0.00005 << true << qint64(-1);
    // Values beyond the unit range and non-finite values give an empty optional.
    QTest::addRow("too large") << 1e300 << false << qint64(0);
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0);
    QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << false << qint64(0);
}

void TestMoney::fromDouble() {
    QFETCH(double, value);
    QFETCH(bool, accepted);
    QFETCH(qint64, units);

    const std::optional<Money> money = Money::fromDouble(value);
    QCOMPARE(money.has_value(), accepted);
    if (accepted)
        QCOMPARE(money->units(), units);
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
