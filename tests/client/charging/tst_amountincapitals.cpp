/*
 * Table-driven checks of AmountInCapitals, which spells a Money amount in Chinese capital digits
 * with a unit after each digit. The first table covers zeros that are kept, rounding to the fen
 * with half a fen going away from zero, a negative amount that rounds to zero and loses its sign,
 * and the widest twelve-digit amounts. The second table checks that an amount of 10^12 or more, as
 * typed or after rounding, raises ChargeError.
 */
#include "AmountInCapitals.h"
#include "ChargeError.h"

#include <QTest>

using tvk::Money;
using namespace tvk::client;

// Lets Money serve as the type of a QTest data column.
Q_DECLARE_METATYPE(tvk::Money)

namespace {

// The parsed result is dereferenced without a check, so every literal passed in must be a valid
// amount.
Money money(const char *text) {
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace

class TestAmountInCapitals : public QObject {
    Q_OBJECT

private slots:
    void everyDigitWithItsUnit_data();
    void everyDigitWithItsUnit();
    void refusesTwelveDigitsAndMore_data();
    void refusesTwelveDigitsAndMore();
};

void TestAmountInCapitals::everyDigitWithItsUnit_data() {
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QString>("capitals");

    QTest::addRow("1234.5") << money("1234.5") << QStringLiteral("壹千贰佰叁拾肆元伍角零分");
    QTest::addRow("100, zeros kept") << money("100") << QStringLiteral("壹佰零拾零元零角零分");
    QTest::addRow("10.05") << money("10.05") << QStringLiteral("壹拾零元零角伍分");
    QTest::addRow("zero") << money("0") << QStringLiteral("零元零角零分");
    QTest::addRow("twelve digits, every unit")
        << money("987654321012.34")
        << QStringLiteral("玖千捌佰柒十陆亿伍千肆佰叁拾贰万壹千零佰壹拾贰元叁角肆分");
    QTest::addRow("largest amount")
        << money("999999999999.99")
        << QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖元玖角玖分");
    QTest::addRow("half a fen rounds up")
        << money("1234.565") << QStringLiteral("壹千贰佰叁拾肆元伍角柒分");
    QTest::addRow("less than half a fen") << money("0.0049") << QStringLiteral("零元零角零分");
    // 0.005 is exactly half a fen and rounds up to one fen, while 0.0049 rounds down to nothing.
    QTest::addRow("half a fen of nothing") << money("0.005") << QStringLiteral("零元零角壹分");
    QTest::addRow("negative") << money("-1234.5") << QStringLiteral("负壹千贰佰叁拾肆元伍角零分");
    QTest::addRow("negative half a fen away from zero")
        << money("-0.005") << QStringLiteral("负零元零角壹分");
    // -0.004 rounds to zero fen, and a zero result is written without the negative sign.
    QTest::addRow("negative rounding to zero has no sign")
        << money("-0.004") << QStringLiteral("零元零角零分");
}

void TestAmountInCapitals::everyDigitWithItsUnit() {
    QFETCH(Money, amount);
    QFETCH(QString, capitals);
    QCOMPARE(AmountInCapitals(amount), capitals);
}

void TestAmountInCapitals::refusesTwelveDigitsAndMore_data() {
    QTest::addColumn<Money>("amount");

    QTest::addRow("10^12") << money("1000000000000");
    // This is below 10^12 as typed, but rounding half a fen up gives 1000000000000.00, so it is
    // refused as well.
    QTest::addRow("rounds up to 10^12") << money("999999999999.995");
    QTest::addRow("-10^12") << money("-1000000000000");
}

void TestAmountInCapitals::refusesTwelveDigitsAndMore() {
    QFETCH(Money, amount);
    QVERIFY_THROWS_EXCEPTION(ChargeError, AmountInCapitals(amount));
}

QTEST_GUILESS_MAIN(TestAmountInCapitals)
#include "tst_amountincapitals.moc"
