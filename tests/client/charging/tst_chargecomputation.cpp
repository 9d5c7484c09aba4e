/*
 * Unit tests of the charge arithmetic with no server involved: ChargeComputation filling
 * ChargeLines by months or by amount from a list of ClassStatus, ProportionalSplit dividing an
 * amount among fees, ChargeAmountText parsing a typed amount, and CashAndChange settling cash
 * against a total. Each case builds its class list with the ticked, unticked and tickedButStopped
 * helpers, runs one computation on a copy of a starting grid, and compares the grid rendered as
 * text with "|" between cells. The fixed Today keeps every expected date literal. Refused cases
 * check both the ChargeError message and what is left in the grid.
 */
#include "CashAndChange.h"
#include "ChargeAmountText.h"
#include "ChargeComputation.h"
#include "ChargeError.h"
#include "ProportionalSplit.h"

#include <QTest>

using tvk::Money;
using namespace tvk::client;

// These declarations let the class list and the grid be QTest data columns.
Q_DECLARE_METATYPE(tvk::Money)
Q_DECLARE_METATYPE(std::vector<tvk::client::ClassStatus>)
Q_DECLARE_METATYPE(tvk::client::ChargeLines)

namespace tvk {
// Lets QCOMPARE show both amounts when they differ.
char *toString(const Money &amount) {
    return qstrdup(qPrintable(amount.toString()));
}
} // namespace tvk

namespace {

using Classes = std::vector<ClassStatus>;

// A fixed date instead of QDate::currentDate(), so the expected start and end dates can be written
// out.
const QDate Today(2005, 6, 8);

Money money(const char *text) {
    return *Money::parse(QString::fromLatin1(text));
}
QDate date(const char *text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The braces follow ClassStatus's member order: class number, monthly fee, end or stop date, kept
// days, ticked, stopped.
ClassStatus ticked(int number, const char *fee, QDate endDate) {
    return {number, money(fee), endDate, 0, true, false};
}
ClassStatus unticked(int number, const char *fee, QDate endDate) {
    return {number, money(fee), endDate, 0, false, false};
}
ClassStatus tickedButStopped(int number, const char *fee, QDate stopDate, int keptDays) {
    return {number, money(fee), stopDate, keptDays, true, true};
}

// A line left in the grid by an earlier computation by months.
ChargeLine earlierLine(int number, const char *amount, const char *fee) {
    // The line covers one month from Today, and its fee uses the shortest form, the way lines
    // computed by months show it.
    return {number, money(amount),     money(fee), ChargeLine::FeeForm::Shortest,
            Today,  Today.addMonths(1)};
}

// The grid as the operator sees it: one line per row, cells separated by "|".
QString grid(const ChargeLines &lines) {
    QStringList rows;
    for (const ChargeLine &line : lines.lines())
        rows << line.cells().join(u'|');
    return rows.join(u'\n');
}

} // namespace

class TestChargeComputation : public QObject {
    Q_OBJECT

private slots:
    void byMonths_data();
    void byMonths();
    void monthsOutOfRangeAreRefused_data();
    void monthsOutOfRangeAreRefused();
    void byAmount_data();
    void byAmount();
    void byAmountRefuses_data();
    void byAmountRefuses();
    void sharesAddUpWithinAFenOfExact();
    void amountText_data();
    void amountText();
    void amountTextThatIsNoNumber_data();
    void amountTextThatIsNoNumber();
    void cashAndChange_data();
    void cashAndChange();
};

void TestChargeComputation::byMonths_data() {
    QTest::addColumn<Classes>("classes");
    QTest::addColumn<ChargeLines>("before");
    QTest::addColumn<QDate>("serverDate");
    QTest::addColumn<int>("months");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<Money>("total");

    // The end date 06-18 is ahead, so the line starts 06-19; three months later is 09-19, and 3 ×
    // 20 = 60.
    QTest::addRow("end date ahead: from the day after")
        << Classes{ticked(2, "20", date("2005-06-18"))} << ChargeLines() << Today << 3
        << QStringList{"2|60.00|20|2005-06-19|2005-09-19"} << money("60");
    QTest::addRow("end date today: from today")
        << Classes{ticked(1, "15", Today)} << ChargeLines() << Today << 1
        << QStringList{"1|15.00|15|2005-06-08|2005-07-08"} << money("15");
    QTest::addRow("end date past: from today")
        << Classes{ticked(1, "12.5", date("2005-05-01"))} << ChargeLines() << Today << 2
        << QStringList{"1|25.00|12.5|2005-06-08|2005-08-08"} << money("25");
    // The end date is past, so the line starts on the server date 01-31; QDate::addMonths clamps
    // 31 February to the 28th.
    QTest::addRow("31 January plus one month")
        << Classes{ticked(1, "15", date("2004-12-31"))} << ChargeLines() << date("2005-01-31") << 1
        << QStringList{"1|15.00|15|2005-01-31|2005-02-28"} << money("15");
    // The end date 01-30 is still ahead of the server date 01-20, so the line starts 01-31 and
    // ends on the leap day 02-29.
    QTest::addRow("31 January of a leap year")
        << Classes{ticked(1, "15", date("2008-01-30"))} << ChargeLines() << date("2008-01-20") << 1
        << QStringList{"1|15.00|15|2008-01-31|2008-02-29"} << money("15");
    QTest::addRow("months 0") << Classes{ticked(1, "15", date("2005-06-18"))} << ChargeLines()
                              << Today << 0 << QStringList{"1|0.00|15|2005-06-19|2005-06-19"}
                              << money("0");
    // 3 × 12.3456 = 37.0368, which is rounded to 37.04; the fee cell keeps all four decimals.
    QTest::addRow("four-decimal fee, amount to the fen")
        << Classes{ticked(3, "12.3456", Today)} << ChargeLines() << Today << 3
        << QStringList{"3|37.04|12.3456|2005-06-08|2005-09-08"} << money("37.04");
    // Lines follow the order of the class list, 5 before 1; the unticked class 3 gets no line but
    // still counts for the order.
    QTest::addRow("tree order, not class number")
        << Classes{ticked(5, "10", Today), unticked(3, "30", Today), ticked(1, "20", Today)}
        << ChargeLines() << Today << 1
        << QStringList{"5|10.00|10|2005-06-08|2005-07-08", "1|20.00|20|2005-06-08|2005-07-08"}
        << money("30");
    // Class 1's earlier line is replaced by a new one at the bottom (2 × 15 = 30), and the
    // untouched lines of 2 and 3 stay: 20 + 30 + 30 = 80.
    QTest::addRow("recomputed class moves to the bottom")
        << Classes{ticked(1, "15", Today), unticked(2, "20", Today), unticked(3, "30", Today)}
        << ChargeLines(
               {earlierLine(1, "15", "15"), earlierLine(2, "20", "20"), earlierLine(3, "30", "30")})
        << Today << 2
        << QStringList{"2|20.00|20|2005-06-08|2005-07-08", "3|30.00|30|2005-06-08|2005-07-08",
                       "1|30.00|15|2005-06-08|2005-08-08"}
        << money("80");
    // The unticked class 1 keeps its earlier line and the ticked class 2 is appended: 15 + 20 =
    // 35.
    QTest::addRow("another class joins the earlier line")
        << Classes{unticked(1, "15", Today), ticked(2, "20", Today)}
        << ChargeLines({earlierLine(1, "15", "15")}) << Today << 1
        << QStringList{"1|15.00|15|2005-06-08|2005-07-08", "2|20.00|20|2005-06-08|2005-07-08"}
        << money("35");
    // Class 1 is ticked but stopped, so only class 2 gets a line.
    QTest::addRow("stopped class left out")
        << Classes{tickedButStopped(1, "15", date("2005-06-07"), 10), ticked(2, "20", Today)}
        << ChargeLines() << Today << 1 << QStringList{"2|20.00|20|2005-06-08|2005-07-08"}
        << money("20");
}

void TestChargeComputation::byMonths() {
    QFETCH(Classes, classes);
    QFETCH(ChargeLines, before);
    QFETCH(QDate, serverDate);
    QFETCH(int, months);
    QFETCH(QStringList, after);
    QFETCH(Money, total);

    ChargeLines lines = before;
    // byMonths changes the grid in place, so the expected lines include any earlier lines it
    // keeps.
    ChargeComputation(classes, serverDate).byMonths(lines, months);
    QCOMPARE(grid(lines), after.join(u'\n'));
    QCOMPARE(lines.total(), total);
}

void TestChargeComputation::monthsOutOfRangeAreRefused_data() {
    QTest::addColumn<int>("months");
    QTest::addRow("-1") << -1;
    QTest::addRow("121") << 121;
}

void TestChargeComputation::monthsOutOfRangeAreRefused() {
    QFETCH(int, months);
    const ChargeLines before({earlierLine(1, "15", "15")});
    ChargeLines lines = before;
    try {
        // 0 and 120 are the valid limits; the two rows test one step beyond each.
        ChargeComputation({ticked(1, "15", Today)}, Today).byMonths(lines, months);
        QFAIL("no error");
    } catch (const ChargeError &error) {
        QCOMPARE(error.message(), QStringLiteral("购买月数只能在0到120之间。"));
    }
    // A refused month count leaves the earlier line exactly as it was.
    QCOMPARE(grid(lines), grid(before));
}

void TestChargeComputation::byAmount_data() {
    QTest::addColumn<Classes>("classes");
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QStringList>("after");

    // The expected dates in this table match days = amount × 30.5 ÷ fee sum, rounded up to a whole
    // day: 100 × 30.5 ÷ 25 = 122. The shares are 40 and 60, in proportion to 10 and 15.
    QTest::addRow("100 over fees 10 and 15: 122 days")
        << Classes{ticked(1, "10", date("2005-05-01")), ticked(2, "15", date("2005-06-20"))}
        << money("100")
        << QStringList{"1|40.00|10.00|2005-06-08|2005-10-08",
                       "2|60.00|15.00|2005-06-21|2005-10-21"};
    // 10 × 30.5 ÷ 15 = 20.33, which becomes 21 days: 06-08 to 06-29. Fees show two decimals here,
    // unlike the lines computed by months.
    QTest::addRow("10 over fee 15: 21 days") << Classes{ticked(1, "15", Today)} << money("10")
                                             << QStringList{"1|10.00|15.00|2005-06-08|2005-06-29"};
    // 61 × 30.5 ÷ 30.5 = 61 exactly, so it stays 61 days: 06-08 to 08-08.
    QTest::addRow("whole number of days is not rounded up")
        << Classes{ticked(1, "30.5", Today)} << money("61")
        << QStringList{"1|61.00|30.50|2005-06-08|2005-08-08"};
    // Each exact share is 33.333…; after rounding down to 33.33, the one spare fen goes to the
    // first class because the remainders tie. 100 × 30.5 ÷ 30 = 101.67 gives 102 days.
    QTest::addRow("100 over three equal fees")
        << Classes{ticked(1, "10", Today), ticked(2, "10", Today), ticked(3, "10", Today)}
        << money("100")
        << QStringList{"1|33.34|10.00|2005-06-08|2005-09-18", "2|33.33|10.00|2005-06-08|2005-09-18",
                       "3|33.33|10.00|2005-06-08|2005-09-18"};
    // Exact shares are 0.021, 0.035 and 0.014; rounding down gives 2 + 3 + 1 = 6 fen, and the
    // missing fen goes to class 2, whose remainder 0.5 is the largest.
    QTest::addRow("left-over fen to the largest remainder")
        << Classes{ticked(1, "3", Today), ticked(2, "5", Today), ticked(3, "2", Today)}
        << money("0.07")
        << QStringList{"1|0.02|3.00|2005-06-08|2005-06-09", "2|0.04|5.00|2005-06-08|2005-06-09",
                       "3|0.01|2.00|2005-06-08|2005-06-09"};
    QTest::addRow("stopped and unticked classes left out")
        << Classes{tickedButStopped(1, "15", date("2005-06-07"), 5), ticked(2, "15", Today),
                   unticked(3, "20", Today)}
        << money("10") << QStringList{"2|10.00|15.00|2005-06-08|2005-06-29"};
    // An amount of 0 gives 0 days, so the line starts and ends on the day after the end date.
    QTest::addRow("amount 0") << Classes{ticked(1, "15", date("2005-06-18"))} << money("0")
                              << QStringList{"1|0.00|15.00|2005-06-19|2005-06-19"};
}

void TestChargeComputation::byAmount() {
    QFETCH(Classes, classes);
    QFETCH(Money, amount);
    QFETCH(QStringList, after);

    // Every earlier line goes, whether or not its class is charged again.
    ChargeLines lines({earlierLine(3, "20", "20"), earlierLine(1, "15", "15")});
    ChargeComputation(classes, Today).byAmount(lines, amount);
    QCOMPARE(grid(lines), after.join(u'\n'));
    // The total is exactly the amount, because the shares always add up to it to the fen.
    QCOMPARE(lines.total(), amount);
}

void TestChargeComputation::byAmountRefuses_data() {
    QTest::addColumn<Classes>("classes");
    QTest::addColumn<Money>("amount");
    QTest::addColumn<QString>("message");

    // A zero fee sum covers three cases below: nothing ticked, only stopped classes ticked, and
    // ticked classes whose fees are 0.
    const QString zeroFeeSum = QStringLiteral("所选节目月付额和为零,无法通过金额计算截至日期.");
    QTest::addRow("no class ticked")
        << Classes{unticked(1, "15", Today)} << money("100") << zeroFeeSum;
    QTest::addRow("only stopped classes ticked")
        << Classes{tickedButStopped(1, "15", Today, 3), unticked(2, "20", Today)} << money("100")
        << zeroFeeSum;
    QTest::addRow("ticked classes without a fee")
        << Classes{ticked(1, "0", Today), ticked(2, "0", Today)} << money("100") << zeroFeeSum;
    QTest::addRow("negative amount") << Classes{ticked(1, "15", Today)} << money("-10")
                                     << QStringLiteral("交费金额不能为负数。");
    // 10.005 has a part below the fen, which is refused rather than rounded.
    QTest::addRow("amount below the fen") << Classes{ticked(1, "15", Today)} << money("10.005")
                                          << QStringLiteral("交费金额只能精确到分。");
}

void TestChargeComputation::byAmountRefuses() {
    QFETCH(Classes, classes);
    QFETCH(Money, amount);
    QFETCH(QString, message);

    ChargeLines lines({earlierLine(1, "15", "15")});
    try {
        ChargeComputation(classes, Today).byAmount(lines, amount);
        QFAIL("no error");
    } catch (const ChargeError &error) {
        QCOMPARE(error.message(), message);
    }
    // Even a refused computation by amount leaves the grid with no lines, so the earlier line is
    // gone.
    QVERIFY(lines.isEmpty());
}

// Whatever the fees and the amount, the shares add up to the amount to the fen, and each share
// lies less than one fen from its exact proportional value.
void TestChargeComputation::sharesAddUpWithinAFenOfExact() {
    // The sets include a zero fee and a fee of 0.0001, the smallest unit, to test shares of a
    // weight that is zero or close to it.
    const std::vector<std::vector<Money>> feeSets = {
        {money("10"), money("10"), money("10")},
        {money("3"), money("5"), money("2")},
        {money("12.5"), money("7.3333"), money("0.01")},
        {money("1"), money("1"), money("1"), money("1"), money("1"), money("1"), money("1")},
        {money("0"), money("25"), money("0.0001")},
    };
    for (const std::vector<Money> &fees : feeSets) {
        // The fee sum is in Money units; fromUnits(totalFen * 100) below shows that one fen is 100
        // units.
        std::int64_t feeSum = 0;
        for (Money fee : fees)
            feeSum += fee.units();
        // 100000001 fen makes the products below larger than 64 bits can hold, hence __int128.
        for (std::int64_t totalFen : {0, 1, 2, 99, 100, 101, 1234, 9999, 100000001}) {
            const std::vector<Money> shares =
                ProportionalSplit::shares(Money::fromUnits(totalFen * 100), fees);
            QCOMPARE(shares.size(), fees.size());
            std::int64_t sumFen = 0;
            for (std::size_t i = 0; i < shares.size(); ++i) {
                const std::int64_t shareFen = shares[i].units() / 100;
                sumFen += shareFen;
                // deviation = feeSum × (share − exact share) in fen, since the exact share is
                // totalFen × fee ÷ feeSum; a deviation strictly between −feeSum and feeSum
                // therefore means the share is less than one fen from its exact value.
                const __int128 deviation =
                    __int128(shareFen) * feeSum - __int128(totalFen) * fees[i].units();
                QVERIFY2(deviation > -feeSum && deviation < feeSum,
                         qPrintable(QStringLiteral("share %1 of %2 fen").arg(i).arg(totalFen)));
            }
            QCOMPARE(sumFen, totalFen);
        }
    }
}

void TestChargeComputation::amountText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Money>("amount");

    QTest::addRow("plain") << QStringLiteral("100") << money("100");
    QTest::addRow("yuan sign") << QStringLiteral("￥100.5") << money("100.5");
    // This is the text a CurrencyEdit displays: the sign, a thousands separator and one decimal.
    QTest::addRow("as the edit shows it") << QStringLiteral("￥1,234.0") << money("1234");
    QTest::addRow("blanks") << QStringLiteral(" ￥ 12 ") << money("12");
}

void TestChargeComputation::amountText() {
    QFETCH(QString, text);
    QFETCH(Money, amount);
    QCOMPARE(ChargeAmountText::parse(text), amount);
}

void TestChargeComputation::amountTextThatIsNoNumber_data() {
    QTest::addColumn<QString>("text");

    QTest::addRow("empty") << QString();
    QTest::addRow("sign only") << QStringLiteral("￥");
    QTest::addRow("letters") << QStringLiteral("abc");
    QTest::addRow("trailing letter") << QStringLiteral("12a");
    QTest::addRow("two points") << QStringLiteral("1.2.3");
    // The currency sign is accepted only in front of the number.
    QTest::addRow("sign after the number") << QStringLiteral("12￥");
}

void TestChargeComputation::amountTextThatIsNoNumber() {
    QFETCH(QString, text);
    try {
        ChargeAmountText::parse(text);
        QFAIL("no error");
    } catch (const ChargeError &error) {
        // The message quotes the text exactly as given, so the empty row expects the quotes with
        // nothing between them.
        QCOMPARE(error.message(), QStringLiteral("“%1”不是有效的金额。").arg(text));
    }
}

void TestChargeComputation::cashAndChange_data() {
    QTest::addColumn<Money>("total");
    QTest::addColumn<Money>("handedOver");
    QTest::addColumn<Money>("cash");
    QTest::addColumn<Money>("change");

    QTest::addRow("change") << money("60") << money("100") << money("100") << money("40");
    // Cash below the total is raised to the total, so the change never goes negative.
    QTest::addRow("cash below the total")
        << money("60") << money("50") << money("60") << money("0");
    // Zero handed over is treated like exact cash.
    QTest::addRow("no cash typed") << money("60") << money("0") << money("60") << money("0");
    QTest::addRow("exact cash") << money("60.5") << money("60.5") << money("60.5") << money("0");
    QTest::addRow("nothing charged") << money("0") << money("0") << money("0") << money("0");
}

void TestChargeComputation::cashAndChange() {
    QFETCH(Money, total);
    QFETCH(Money, handedOver);
    QFETCH(Money, cash);
    QFETCH(Money, change);
    const CashAndChange settled = CashAndChange::settle(total, handedOver);
    QCOMPARE(settled.cash, cash);
    QCOMPARE(settled.change, change);
}

QTEST_GUILESS_MAIN(TestChargeComputation)
#include "tst_chargecomputation.moc"
