/*
 * Checks DayCode, which turns a calendar date into a count of days since 2000-01-01, as if every
 * month had 31 days and every year 372, and turns such a count back into text. The expected codes
 * follow (year − 2000) × 372 + (month − 1) × 31 + (day − 1): 2005-06-08 gives 5 × 372 + 5 × 31 + 7
 * = 2022. Codes stop at 65535, which is 2176-03-02. fromText, fromDate and toText must all agree
 * on the same values.
 */
#include "DayCode.h"

#include <QTest>

using namespace tvk;

class TestDayCode : public QObject {
    Q_OBJECT

private slots:
    void fromText_data();
    void fromText();
    void fromDateAgreesWithText_data();
    void fromDateAgreesWithText();
    void toTextInvertsFromText_data();
    void toTextInvertsFromText();
};

void TestDayCode::fromText_data() {
    QTest::addColumn<QString>("yyyymmdd");
    QTest::addColumn<int>("code"); // -1: no code

    QTest::addRow("first day") << "20000101" << 0;
    QTest::addRow("opening day") << "20050608" << 2022;
    QTest::addRow("end of 2005") << "20051231" << 2231;
    QTest::addRow("every month has 31 days") << "20050301" << 5 * 372 + 2 * 31;
    // 176 × 372 + 2 × 31 + 1 = 65535 is the largest code the tests accept; one day later is
    // rejected.
    QTest::addRow("last date that fits") << "21760302" << 65535;
    QTest::addRow("the next day does not") << "21760303" << -1;
    QTest::addRow("before 2000") << "19991231" << -1;
    QTest::addRow("seven digits") << "2005061" << -1;
    QTest::addRow("nine digits") << "200506081" << -1;
    QTest::addRow("a letter") << "2005o608" << -1;
    QTest::addRow("with dashes") << "2005-6-8" << -1;
    QTest::addRow("month 13") << "20051301" << -1;
    QTest::addRow("month 0") << "20050001" << -1;
    QTest::addRow("day 32") << "20050132" << -1;
    QTest::addRow("day 0") << "20050100" << -1;
}

void TestDayCode::fromText() {
    QFETCH(QString, yyyymmdd);
    QFETCH(int, code);
    const std::optional<int> expected = code < 0 ? std::nullopt : std::optional<int>(code);
    QCOMPARE(DayCode::fromText(yyyymmdd), expected);
}

void TestDayCode::fromDateAgreesWithText_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("code");

    QTest::addRow("opening day, afternoon") << 2005 << 6 << 8 << 2022;
    QTest::addRow("end of 2005") << 2005 << 12 << 31 << 2231;
    QTest::addRow("last date that fits") << 2176 << 3 << 2 << 65535;
    QTest::addRow("the next day") << 2176 << 3 << 3 << -1;
}

void TestDayCode::fromDateAgreesWithText() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, code);
    // The time of day 15:42:07 is added so the test shows that fromDate ignores the time and gives
    // the same code as the bare date.
    const auto date = SqlDateTime::fromParts(year, month, day, 15, 42, 7);
    QVERIFY(date);
    const std::optional<int> expected = code < 0 ? std::nullopt : std::optional<int>(code);
    QCOMPARE(DayCode::fromDate(*date), expected);
}

void TestDayCode::toTextInvertsFromText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::addRow("first day") << 0 << "2000-01-01";
    QTest::addRow("opening day") << 2022 << "2005-06-08";
    QTest::addRow("end of 2005") << 2231 << "2005-12-31";
    // toText does not check the calendar: 1920 renders as February 30. fromText allows any day up
    // to 31, so removing the dashes gives back the same code.
    QTest::addRow("a day short months lack") << 5 * 372 + 1 * 31 + 29 << "2005-02-30";
    QTest::addRow("last") << 65535 << "2176-03-02";
    QTest::addRow("above the bound") << 65536 << "";
    QTest::addRow("negative") << -1 << "";
}

void TestDayCode::toTextInvertsFromText() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(DayCode::toText(code), text);
    // Only codes that have a text are parsed back, because an empty text holds no date.
    if (!text.isEmpty())
        QCOMPARE(DayCode::fromText(QString(text).remove(QLatin1Char('-'))), code);
}

QTEST_APPLESS_MAIN(TestDayCode)
#include "tst_daycode.moc"
