/*
 * Qt Test cases for SqlDateTime, a date and time at millisecond precision from 1753-01-01 to
 * 9999-12-31 23:59:59.999. The tables check parsing of several written forms and the refusals,
 * month arithmetic that clamps to the month's end, day differences, pattern formatting and the
 * split into parts. Expected values are written the way toString() writes them. The at() helper
 * turns such text back into a value, so a bad table entry stops the whole run instead of failing
 * one row.
 */
#include "SqlDateTime.h"

#include <QTest>
#include <optional>

using tvk::SqlDateTime;

namespace {

// For tables: a datetime written the way toString() writes it.
SqlDateTime at(const QString &text) {
    // qFatal ends the test program, so a mistyped table entry cannot carry on as a value.
    const std::optional<SqlDateTime> parsed = SqlDateTime::parse(text);
    if (!parsed)
        qFatal("bad datetime in a test table: %s", qPrintable(text));
    return *parsed;
}

} // namespace

class TestSqlDateTime : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void addMonths_data();
    void addMonths();
    void daysTo_data();
    void daysTo();
    void format_data();
    void format();
    void parts_data();
    void parts();
};

void TestSqlDateTime::parse_data() {
    QTest::addColumn<QString>("text");
    // toString() of the result, empty when the text must be refused.
    QTest::addColumn<QString>("expected");

    // Date parts may be separated by '-', '/' or '.', or written as eight digits, and a time may
    // follow after a blank or T.
    QTest::addRow("date") << "2005-06-08"
                          << "2005-06-08 00:00:00.000";
    QTest::addRow("single-digit month and day") << "2005-6-8"
                                                << "2005-06-08 00:00:00.000";
    QTest::addRow("compact") << "20050608"
                             << "2005-06-08 00:00:00.000";
    QTest::addRow("slashes") << "2005/06/08"
                             << "2005-06-08 00:00:00.000";
    QTest::addRow("dots") << "2005.06.08"
                          << "2005-06-08 00:00:00.000";
    QTest::addRow("last millisecond of a day") << "2005-06-08 23:59:59.999"
                                               << "2005-06-08 23:59:59.999";
    QTest::addRow("T and minutes") << "2005-06-08T14:30"
                                   << "2005-06-08 14:30:00.000";
    // A shorter fraction is read as tenths, so .1 is 100 ms.
    QTest::addRow("tenths of a second") << "2005-06-08 14:30:05.1"
                                        << "2005-06-08 14:30:05.100";
    // Markers follow 12-hour rules: 2:30 PM is 14:30, 12:00 AM is midnight, and an hour above 12
    // with PM is refused.
    QTest::addRow("afternoon marker") << "2005-06-08 2:30 PM"
                                      << "2005-06-08 14:30:00.000";
    QTest::addRow("midnight marker") << "2005-06-08 12:00 AM"
                                     << "2005-06-08 00:00:00.000";
    // A time without a date falls on 1900-01-01.
    QTest::addRow("bare time on 1900-01-01") << "14:30:05"
                                             << "1900-01-01 14:30:05.000";
    QTest::addRow("blanks around") << " 2005-06-08 "
                                   << "2005-06-08 00:00:00.000";
    QTest::addRow("leap day") << "2004-02-29"
                              << "2004-02-29 00:00:00.000";
    // The accepted range runs from the first moment of 1753 to the last millisecond of 9999.
    QTest::addRow("first supported day") << "1753-01-01"
                                         << "1753-01-01 00:00:00.000";
    QTest::addRow("last supported moment") << "9999-12-31 23:59:59.999"
                                           << "9999-12-31 23:59:59.999";

    // An empty expected text marks a text that must be refused.
    QTest::addRow("30 February") << "2005-02-30"
                                 << "";
    QTest::addRow("before 1753") << "1752-12-31"
                                 << "";
    // 1900 is divisible by 100 but not by 400, so it has no 29 February.
    QTest::addRow("no leap day in 1900") << "1900-02-29"
                                         << "";
    QTest::addRow("month 13") << "2005-13-01"
                              << "";
    QTest::addRow("hour 24") << "2005-06-08 24:00"
                             << "";
    QTest::addRow("minute 60") << "2005-06-08 12:60"
                               << "";
    QTest::addRow("afternoon marker after 12") << "2005-06-08 13:00 PM"
                                               << "";
    QTest::addRow("no day") << "2005-06"
                            << "";
    // One separator must be used throughout the date.
    QTest::addRow("mixed separators") << "2005-06/08"
                                      << "";
    QTest::addRow("trailing text") << "2005-06-08x"
                                   << "";
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("words") << "yesterday"
                           << "";
}

void TestSqlDateTime::parse() {
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const std::optional<SqlDateTime> parsed = SqlDateTime::parse(text);
    QCOMPARE(parsed.has_value(), !expected.isEmpty());
    if (parsed)
        QCOMPARE(parsed->toString(), expected);
}

void TestSqlDateTime::addMonths_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("expected");

    // When the target month is shorter, the day is clamped to that month's last day, so 31 January
    // plus one month gives 28 or 29 February.
    QTest::addRow("31 January to 28 February")
        << "2005-01-31 00:00:00.000" << 1 << "2005-02-28 00:00:00.000";
    QTest::addRow("31 January to 29 February in a leap year")
        << "2004-01-31 00:00:00.000" << 1 << "2004-02-29 00:00:00.000";
    QTest::addRow("backwards to a shorter month")
        << "2005-03-31 00:00:00.000" << -1 << "2005-02-28 00:00:00.000";
    QTest::addRow("over the year end")
        << "2005-12-15 00:00:00.000" << 1 << "2006-01-15 00:00:00.000";
    // -13 months from 2005-01-15 is one year and one month back, giving 2003-12-15.
    QTest::addRow("back over a year end")
        << "2005-01-15 00:00:00.000" << -13 << "2003-12-15 00:00:00.000";
    QTest::addRow("time of day kept")
        << "2005-01-31 10:20:30.400" << 1 << "2005-02-28 10:20:30.400";
    // 1960 is a leap year, so 31 March minus one month gives 29 February; dates before 1970 behave
    // the same way.
    QTest::addRow("before 1970") << "1960-03-31 00:00:00.000" << -1 << "1960-02-29 00:00:00.000";
}

void TestSqlDateTime::addMonths() {
    QFETCH(QString, start);
    QFETCH(int, months);
    QFETCH(QString, expected);
    QCOMPARE(at(start).addMonths(months).toString(), expected);
}

void TestSqlDateTime::daysTo_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qint64>("days");

    // daysTo counts changes of calendar date, not 24-hour spans: 23:59 to 00:01 the next day is 1,
    // while 00:00 to 23:59 on the same day is 0.
    QTest::addRow("two minutes over midnight") << "2005-06-08 23:59"
                                               << "2005-06-09 00:01" << qint64(1);
    QTest::addRow("same day") << "2005-06-08 00:00"
                              << "2005-06-08 23:59" << qint64(0);
    QTest::addRow("backwards") << "2005-06-09"
                               << "2005-06-08" << qint64(-1);
    QTest::addRow("over 1970-01-01") << "1969-12-31 23:00"
                                     << "1970-01-01 01:00" << qint64(1);
    // 2004 is a leap year, so 28 February to 1 March spans two days.
    QTest::addRow("over a leap day") << "2004-02-28"
                                     << "2004-03-01" << qint64(2);
    // 100 years of 365 days plus the 24 leap days from 1904 to 1996 give 36524, since 1900 itself
    // has none.
    QTest::addRow("a century") << "1900-01-01"
                               << "2000-01-01" << qint64(36524);
}

void TestSqlDateTime::daysTo() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qint64, days);
    QCOMPARE(at(from).daysTo(at(to)), days);
}

void TestSqlDateTime::format_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // Patterns use yyyy or yy, MM or M, dd or d, hh or h, mm or m, ss or s, and zzz; the long
    // forms zero-pad and the short ones do not.
    QTest::addRow("date") << "yyyy-MM-dd"
                          << "2005-06-08";
    QTest::addRow("short forms") << "yy/M/d"
                                 << "05/6/8";
    QTest::addRow("time") << "hh:mm:ss.zzz"
                          << "04:05:06.007";
    QTest::addRow("unpadded time") << "h:m:s"
                                   << "4:5:6";
    // Characters that are not pattern letters are copied as they are.
    QTest::addRow("other text copied")
        << QStringLiteral("yyyy年MM月dd日") << QStringLiteral("2005年06月08日");
}

void TestSqlDateTime::format() {
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(at("2005-06-08 04:05:06.007").format(pattern), expected);
}

void TestSqlDateTime::parts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("parts"); // year month day hour minute second ms weekday

    // Weekday counts Monday as 1: 1969-12-31 and 2005-06-08 are Wednesdays (3), and 1900-01-01 and
    // 1753-01-01 are Mondays (1).
    QTest::addRow("last moment before 1970")
        << "1969-12-31 23:59:59.999" << QList<int>{1969, 12, 31, 23, 59, 59, 999, 3};
    QTest::addRow("1900") << "1900-01-01 00:00:00.000" << QList<int>{1900, 1, 1, 0, 0, 0, 0, 1};
    QTest::addRow("first supported day")
        << "1753-01-01 12:34:56.789" << QList<int>{1753, 1, 1, 12, 34, 56, 789, 1};
    QTest::addRow("after 1970") << "2005-06-08 04:05:06.007"
                                << QList<int>{2005, 6, 8, 4, 5, 6, 7, 3};
}

void TestSqlDateTime::parts() {
    QFETCH(QString, text);
    QFETCH(QList<int>, parts);

    const SqlDateTime dt = at(text);
    const QList<int> actual{dt.year(),   dt.month(),  dt.day(),         dt.hour(),
                            dt.minute(), dt.second(), dt.millisecond(), dt.dayOfWeek()};
    QCOMPARE(actual, parts);
    // fromParts must rebuild an equal value from the same seven parts.
    QCOMPARE(SqlDateTime::fromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5],
                                    parts[6]),
             dt);
    // date() keeps the day and sets the time to midnight.
    QCOMPARE(dt.date().toString(), text.left(10) + QStringLiteral(" 00:00:00.000"));
}

QTEST_GUILESS_MAIN(TestSqlDateTime)
#include "tst_sqldatetime.moc"
