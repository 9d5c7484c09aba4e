/*
 * Qt Test cases for the GBK text-width helpers. gbkByteLength counts bytes in that code page, one
 * for ASCII and two for each Chinese or full-width character, and returns an empty optional when
 * any character is outside it; isGbkRepresentable must agree with it. gbkPrefix gives the longest
 * run of whole characters from the start that fits in a byte budget.
 */
#include "TextWidth.h"

#include <QTest>

class TestTextWidth : public QObject {
    Q_OBJECT

private slots:
    void gbkByteLength_data();
    void gbkByteLength();
    void gbkPrefix_data();
    void gbkPrefix();
};

void TestTextWidth::gbkByteLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes"); // -1: the code page cannot represent the text

    QTest::addRow("ASCII") << "abc" << 3;
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("Chinese") << QStringLiteral("开户") << 4;
    QTest::addRow("mixed") << QStringLiteral("用户A1") << 6;
    QTest::addRow("full-width yuan sign") << QStringLiteral("￥") << 2;
    QTest::addRow("emoji") << QStringLiteral("😀") << -1;
    QTest::addRow("Thai letter") << QStringLiteral("ก") << -1;
    // A single unrepresentable character makes the whole text unrepresentable.
    QTest::addRow("one bad character among good ones") << QStringLiteral("开户ก1") << -1;
}

void TestTextWidth::gbkByteLength() {
    QFETCH(QString, text);
    QFETCH(int, bytes);

    const std::optional<int> length = tvk::gbkByteLength(text);
    // value_or(-1) maps the empty optional to the table's -1.
    QCOMPARE(length.value_or(-1), bytes);
    QCOMPARE(tvk::isGbkRepresentable(text), bytes >= 0);
}

void TestTextWidth::gbkPrefix_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("prefix");

    // 开 takes two bytes and adding 户 would make four, so three bytes hold only 开; a two-byte
    // character is never split.
    QTest::addRow("never half a character")
        << QStringLiteral("开户abc") << 3 << QStringLiteral("开");
    QTest::addRow("whole characters") << QStringLiteral("开户abc") << 5 << QStringLiteral("开户a");
    // a takes one byte, and adding 开 would make three.
    QTest::addRow("ASCII before Chinese") << QStringLiteral("a开") << 2 << "a";
    QTest::addRow("nothing fits") << "abc" << 0 << "";
    QTest::addRow("everything fits") << "abc" << 10 << "abc";
}

void TestTextWidth::gbkPrefix() {
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, prefix);
    QCOMPARE(tvk::gbkPrefix(text, maxBytes).toString(), prefix);
}

QTEST_GUILESS_MAIN(TestTextWidth)
#include "tst_textwidth.moc"
