/*
 * Tests FolderCardReader, a card reader that keeps each port's card as an image file in a
 * ReaderFolder, through the same calls the client uses: checkic picks and opens a port, then
 * Readcard and writeic work on that port. The Write struct holds the arguments the client passes
 * to writeic, and the write helper gathers its return code and both counts it reports back. Other
 * tests cover where CardSettings finds the reader folder and access code, and how CardReadout
 * turns a read into listed lines. Every test function gets a new temporary directory in init.
 */
#include "AppSettings.h"
#include "CardImage.h"
#include "CardLayer.h"
#include "CardReaderError.h"
#include "CardReadout.h"
#include "CardSettings.h"
#include "FolderCardReader.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;

namespace {

// The code blank cards carry; a write must present it or be refused.
const QString AccessCode = QStringLiteral("13579");

// What the client hands to writeic for one card.
struct Write {
    QString holderName = QStringLiteral("张三");
    QString cardNo = QStringLiteral("10001");
    QString cardCode = AccessCode;
    QString cardDate = QStringLiteral("20050608");
    // Class 1 ends on the card date, classes 2 and 3 after it, the others before it.
    std::vector<int> dayCodes = {2022, 2231, 2100, 1000, 1000, 1000, 1000, 1000, 1000,
                                 1000, 1000, 1000, 1000, 1000, 1000, 1000, 2022};
};

// Day codes map to dates as (year-2000)*372 + (month-1)*31 + (day-1): 2022 is 2005-06-08, 2231 is
// 2005-12-31, 2100 is 2005-08-24 and 1000 is 2002-09-09, one date per code followed by a comma.
const QString WrittenEndDates = QStringLiteral(
    "2005-06-08,2005-12-31,2005-08-24,2002-09-09,2002-09-09,2002-09-09,2002-09-09,2002-09-09,"
    "2002-09-09,2002-09-09,2002-09-09,2002-09-09,2002-09-09,2002-09-09,2002-09-09,2002-09-09,"
    "2005-06-08,");

// What writeic reports: its result code, the bit set of classes written and how many day codes it
// stored.
struct Written {
    int result;
    int classes;
    int dayCodes;
};

} // namespace

class TestCardReader : public QObject {
    Q_OBJECT

private slots:
    void init();

    void writeThenReadBackEveryField();
    void checkReportsPortAndCard_data();
    void checkReportsPortAndCard();
    void writeAnswers_data();
    void writeAnswers();
    void writeNeedsACheckedCard();
    void wrongAccessCodesCountOnTheCardUntilAGoodWrite();
    void readFailures();
    void areaNumberOfTheReader();
    void settingsChooseFolderAndAccessCode_data();
    void settingsChooseFolderAndAccessCode();

    void classList_data();
    void classList();
    void endDateLines_data();
    void endDateLines();
    void readoutLines();

private:
    void insert(int port, const CardImage &card);
    Written write(const Write &card);
    CardImage cardIn(int port) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReaderFolder> m_folder;
    std::unique_ptr<FolderCardReader> m_reader;
};

void TestCardReader::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = std::make_unique<ReaderFolder>(m_dir->filePath(QStringLiteral("reader")));
    m_reader = std::make_unique<FolderCardReader>(*m_folder);
}

void TestCardReader::insert(int port, const CardImage &card) {
    QVERIFY(m_folder->connectPort(port));
    QVERIFY(m_folder->card(port).write(card));
}

Written TestCardReader::write(const Write &card) {
    // -100 is no value writeic returns here, so an out parameter it leaves unset shows up in the
    // comparisons.
    Written written{-100, -100, -100};
    written.result =
        m_reader->writeic(card.holderName, card.cardNo, card.cardCode, card.cardDate, card.dayCodes,
                          written.classes, written.dayCodes, CardReader::WrittenPoints,
                          CardReader::WrittenErrorCounter, CardReader::WrittenFormatVersion);
    return written;
}

CardImage TestCardReader::cardIn(int port) const {
    return m_folder->card(port).read().image;
}

// Ports are counted from 0 in checkic, so position 1 is the card inserted on port 2.
void TestCardReader::writeThenReadBackEveryField() {
    QVERIFY(m_folder->setAreaNumber(7));
    insert(2, CardImage::blank(AccessCode));
    int portState = -100;
    int cardState = -100;
    QVERIFY(m_reader->checkic(1, portState, cardState)); // position 1: "串口2"
    QCOMPARE(portState, CardReader::PortOpened);
    QCOMPARE(cardState, CardReader::CardReady);

    const Written written = write(Write{});
    QCOMPARE(written.result, CardReader::Written);
    // Classes 2 and 3 end after the card date, giving bits 1 and 2, binary 110; class 1 ends on
    // the card date and is not set.
    QCOMPARE(written.classes, 0b110);
    QCOMPARE(written.dayCodes, 17);

    CardReadout read;
    // A value a read never gives, so the comparison shows Readcard set the counter.
    read.errorCounter = 99;
    QVERIFY(m_reader->Readcard(read.holderName, read.cardNo, read.classes, read.areaNo, read.points,
                               read.endDates, read.errorCounter));
    QCOMPARE(read.holderName, QStringLiteral("张三"));
    QCOMPARE(read.cardNo, QStringLiteral("10001"));
    QCOMPARE(read.classes, QStringLiteral("6"));
    QCOMPARE(read.areaNo, QStringLiteral("7"));
    QCOMPARE(read.points, QStringLiteral("0"));
    QCOMPARE(read.endDates, WrittenEndDates);
    QCOMPARE(read.errorCounter, quint8(0));

    // What the card holds besides: the access code it kept, the date, the format.
    CardImage expected;
    expected.cardNo = QStringLiteral("10001");
    expected.holderName = QStringLiteral("张三");
    expected.accessCode = AccessCode;
    expected.cardDate = QStringLiteral("20050608");
    expected.dayCodes = Write{}.dayCodes;
    expected.classes = 0b110;
    expected.areaNo = 7;
    // Writing turns the blank image into a subscriber card that keeps the access code, date,
    // codes, bit set and the reader's area number.
    QCOMPARE(m_folder->card(2).read().content, CardImageFile::Content::SubscriberCard);
    QCOMPARE(cardIn(2), expected);
}

void TestCardReader::checkReportsPortAndCard_data() {
    QTest::addColumn<QString>("slot"); // what port 3 holds
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("portState");
    QTest::addColumn<int>("cardState");

    QTest::addRow("no reader on the port")
        << "no port" << false << CardReader::PortFailed << CardReader::CardUnknown;
    QTest::addRow("no card") << "empty" << false << CardReader::PortOpened << CardReader::NoCard;
    QTest::addRow("card of another type")
        << "other" << false << CardReader::PortOpened << CardReader::WrongCardType;
    QTest::addRow("not a card image")
        << "garbage" << false << CardReader::PortOpened << CardReader::WrongCardType;
    QTest::addRow("blank card") << "blank" << true << CardReader::PortOpened
                                << CardReader::CardReady;
    QTest::addRow("damaged subscriber card")
        << "damaged" << true << CardReader::PortOpened << CardReader::CardReady;
}

// checkic position 2 looks at port 3 only; the blank card on port 1 is never considered.
void TestCardReader::checkReportsPortAndCard() {
    QFETCH(QString, slot);
    QFETCH(bool, ready);
    QFETCH(int, portState);
    QFETCH(int, cardState);

    insert(1, CardImage::blank(AccessCode)); // another port's card is not looked at
    if (slot != u"no port")
        QVERIFY(m_folder->connectPort(3));
    if (slot == u"other")
        insert(3, CardImage::ofOtherType(QStringLiteral("bank")));
    if (slot == u"blank")
        insert(3, CardImage::blank(AccessCode));
    // The file is written directly so the reader meets bytes no CardImage would produce.
    if (slot == u"garbage" || slot == u"damaged") {
        QFile file(m_folder->card(3).path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A subscriber card with a bad field still counts as ready: the check looks no further
        // than the card's type, and only bytes that are not a card image at all give
        // WrongCardType.
        file.write(slot == u"garbage" ? "\x01\x02 not json"
                                      : R"({"type": "tvk-subscriber", "dayCodes": "soon"})");
    }

    int shownPortState = -100;
    int shownCardState = -100;
    QCOMPARE(m_reader->checkic(2, shownPortState, shownCardState), ready);
    QCOMPARE(shownPortState, portState);
    QCOMPARE(shownCardState, cardState);
}

void TestCardReader::writeAnswers_data() {
    QTest::addColumn<QString>("cardNo");
    QTest::addColumn<QString>("cardCode");
    QTest::addColumn<QString>("cardDate");
    QTest::addColumn<int>("dayCodeCount");
    QTest::addColumn<int>("lastClassCode");
    QTest::addColumn<int>("result");

    QTest::addRow("good") << "10001" << AccessCode << "20050608" << 17 << 1000
                          << CardReader::Written;
    QTest::addRow("eight digits") << "99999999" << AccessCode << "20050608" << 17 << 1000
                                  << CardReader::Written;
    QTest::addRow("nine digits") << "123456789" << AccessCode << "20050608" << 17 << 1000
                                 << CardReader::CardNumberTooLong;
    // With both faults the length answer comes first, so the card number is checked before the
    // access code.
    QTest::addRow("nine digits and a wrong code")
        << "123456789"
        << "00000"
        << "20050608" << 17 << 1000 << CardReader::CardNumberTooLong;
    QTest::addRow("wrong access code") << "10001"
                                       << "00000"
                                       << "20050608" << 17 << 1000 << CardReader::WrongAccessCode;
    QTest::addRow("letters in the card number")
        << "10o01" << AccessCode << "20050608" << 17 << 1000 << CardReader::UnknownError;
    QTest::addRow("a quote in the card number")
        << "1'--" << AccessCode << "20050608" << 17 << 1000 << CardReader::UnknownError;
    QTest::addRow("no card number")
        << "" << AccessCode << "20050608" << 17 << 1000 << CardReader::UnknownError;
    QTest::addRow("card date not yyyymmdd")
        << "10001" << AccessCode << "2005-6-8" << 17 << 1000 << CardReader::UnknownError;
    // Sixteen codes omit the card-date code, and the write is refused.
    QTest::addRow("sixteen day codes")
        << "10001" << AccessCode << "20050608" << 16 << 1000 << CardReader::UnknownError;
    QTest::addRow("a day code beyond the card")
        << "10001" << AccessCode << "20050608" << 17 << 65536 << CardReader::UnknownError;
}

void TestCardReader::writeAnswers() {
    QFETCH(QString, cardNo);
    QFETCH(QString, cardCode);
    QFETCH(QString, cardDate);
    QFETCH(int, dayCodeCount);
    QFETCH(int, lastClassCode);
    QFETCH(int, result);

    insert(1, CardImage::blank(AccessCode));
    int portState = 0;
    int cardState = 0;
    QVERIFY(m_reader->checkic(0, portState, cardState));
    Write card;
    card.cardNo = cardNo;
    card.cardCode = cardCode;
    card.cardDate = cardDate;
    // The class code is set before resizing, so with 16 codes the card-date code at index 16 is
    // dropped while index 15 is kept.
    card.dayCodes[15] = lastClassCode;
    card.dayCodes.resize(dayCodeCount);

    const Written written = write(card);
    QCOMPARE(written.result, result);
    const CardImage onCard = cardIn(1);
    // On success the card takes the given number and all 17 codes.
    if (result == CardReader::Written) {
        QCOMPARE(onCard.cardNo, cardNo);
        QCOMPARE(written.dayCodes, 17);
        return;
    }
    // A refused write leaves the card blank; only a wrong code is counted on it.
    CardImage blank = CardImage::blank(AccessCode);
    blank.errorCounter = result == CardReader::WrongAccessCode ? 1 : 0;
    QCOMPARE(onCard, blank);
    // A refused write reports both counts as zero.
    QCOMPARE(written.classes, 0);
    QCOMPARE(written.dayCodes, 0);
}

// A write needs an open port with a card in it, and the card can change between the check and the
// write.
void TestCardReader::writeNeedsACheckedCard() {
    insert(1, CardImage::blank(AccessCode));
    // No check made: no port is open.
    QCOMPARE(write(Write{}).result, CardReader::UnknownError);

    // The card taken out between the check and the write.
    int portState = 0;
    int cardState = 0;
    QVERIFY(m_reader->checkic(0, portState, cardState));
    // The removed card is not created again by the write.
    QVERIFY(m_folder->card(1).remove());
    QCOMPARE(write(Write{}).result, CardReader::WriteFailed);
    QCOMPARE(m_folder->card(1).read().content, CardImageFile::Content::NoCard);

    // A check of an empty port closes the one checked before.
    insert(1, CardImage::blank(AccessCode));
    QVERIFY(m_folder->connectPort(2));
    // Position 1 is port 2, connected but empty, so the check fails and port 1 is no longer the
    // open one.
    QVERIFY(!m_reader->checkic(1, portState, cardState));
    QCOMPARE(write(Write{}).result, CardReader::WriteFailed);
    QCOMPARE(cardIn(1), CardImage::blank(AccessCode));

    // A damaged card fails inside the write.
    QVERIFY(m_reader->checkic(0, portState, cardState));
    QFile file(m_folder->card(1).path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"type": "tvk-subscriber"})");
    file.close();
    QVERIFY_THROWS_EXCEPTION(CardReaderError, write(Write{}));
}

// Each refused write adds one to the counter kept on the card, and a good write sets it back to 0.
void TestCardReader::wrongAccessCodesCountOnTheCardUntilAGoodWrite() {
    insert(1, CardImage::blank(AccessCode));
    int portState = 0;
    int cardState = 0;
    QVERIFY(m_reader->checkic(0, portState, cardState));
    Write wrong;
    wrong.cardCode = QStringLiteral("24680");
    QCOMPARE(write(wrong).result, CardReader::WrongAccessCode);
    QCOMPARE(write(wrong).result, CardReader::WrongAccessCode);

    CardReadout read;
    QVERIFY(m_reader->Readcard(read.holderName, read.cardNo, read.classes, read.areaNo, read.points,
                               read.endDates, read.errorCounter));
    QCOMPARE(read.errorCounter, quint8(2));
    // The refused writes left the card without a number.
    QCOMPARE(read.cardNo, QString());

    QCOMPARE(write(Write{}).result, CardReader::Written);
    QVERIFY(m_reader->Readcard(read.holderName, read.cardNo, read.classes, read.areaNo, read.points,
                               read.endDates, read.errorCounter));
    QCOMPARE(read.errorCounter, quint8(0));
    QCOMPARE(read.cardNo, QStringLiteral("10001"));
}

// Readcard returns false before any check and after the card is removed, but throws when the file
// is a subscriber card with a field of the wrong kind.
void TestCardReader::readFailures() {
    CardReadout read;
    const auto readCard = [&] {
        return m_reader->Readcard(read.holderName, read.cardNo, read.classes, read.areaNo,
                                  read.points, read.endDates, read.errorCounter);
    };
    insert(1, CardImage::blank(AccessCode));
    QVERIFY(!readCard()); // no port checked yet

    int portState = 0;
    int cardState = 0;
    QVERIFY(m_reader->checkic(0, portState, cardState));
    QVERIFY(readCard());
    // A blank card reads successfully but yields no end dates.
    QCOMPARE(read.endDates, QString()); // a blank card carries no dates

    QVERIFY(m_folder->card(1).remove());
    QVERIFY(!readCard()); // taken out after the check

    QFile file(m_folder->card(1).path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"type": "tvk-subscriber", "cardNo": 10001})");
    file.close();
    QVERIFY(m_reader->checkic(0, portState, cardState));
    QVERIFY_THROWS_EXCEPTION(CardReaderError, readCard());
}

void TestCardReader::areaNumberOfTheReader() {
    // Without reader settings the area number is 0; the layer reports whatever its reader gives.
    QCOMPARE(m_reader->GetAddrNo(), 0); // no reader settings yet
    QVERIFY(m_folder->setAreaNumber(12));
    QCOMPARE(m_reader->GetAddrNo(), 12);
    CardLayer layer(std::make_unique<FolderCardReader>(*m_folder), AccessCode);
    QCOMPARE(layer.GetAddrNo(), 12);
}

void TestCardReader::settingsChooseFolderAndAccessCode_data() {
    QTest::addColumn<QString>("storedFolder"); // relative to the test's folder
    QTest::addColumn<QString>("storedCode");
    QTest::addColumn<QString>("accessCode");

    QTest::addRow("nothing stored") << ""
                                    << "" << CardSettings::DefaultAccessCode;
    QTest::addRow("both stored") << "site-reader"
                                 << "24680"
                                 << "24680";
}

void TestCardReader::settingsChooseFolderAndAccessCode() {
    QFETCH(QString, storedFolder);
    QFETCH(QString, storedCode);
    QFETCH(QString, accessCode);

    // Test mode points standard locations at a test area, so the default reader folder is not the
    // user's real one.
    QStandardPaths::setTestModeEnabled(true);
    const QString settingsFile = m_dir->filePath(QStringLiteral("tvk.ini"));
    // With nothing stored the settings fall back to the default folder and code; otherwise both
    // come from the ini file.
    const QString folder = storedFolder.isEmpty() ? CardSettings::defaultReaderFolder()
                                                  : m_dir->filePath(storedFolder);
    if (!storedFolder.isEmpty()) {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("card/ReaderFolder"), folder);
        settings.setValue(QStringLiteral("card/AccessCode"), storedCode);
    }
    QVERIFY(CardSettings::defaultReaderFolder().endsWith(QStringLiteral("/tvk/cardreader")));
    QCOMPARE(CardSettings(settingsFile).readerFolder(), folder);
    QCOMPARE(CardSettings(settingsFile).accessCode(), accessCode);

    // The client's card layer works on that folder with that code.
    QVERIFY(ReaderFolder(folder).setAreaNumber(31));
    // Built from the settings file alone, the layer must open the same folder, seen through its
    // area number, and use the same code.
    CardLayer layer{AppSettings(settingsFile)};
    QCOMPARE(layer.GetAddrNo(), 31);
    QCOMPARE(layer.accessCode(), accessCode);
    // The default folder lies outside the temporary directory, so it is removed by hand.
    if (storedFolder.isEmpty())
        QVERIFY(QDir(folder).removeRecursively());
}

void TestCardReader::classList_data() {
    QTest::addColumn<QString>("classes");
    QTest::addColumn<QString>("list");

    QTest::addRow("none") << "0"
                          << "";
    QTest::addRow("1 and 3") << "5"
                             << "1,3";
    QTest::addRow("2 and 3") << "6"
                             << "2,3";
    QTest::addRow("16 only") << "32768"
                             << "16";
    QTest::addRow("all") << "65535"
                         << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
}

// The text is a bit set where bit n-1 marks class n: 5 is binary 101, classes 1 and 3, and 32768
// is bit 15, class 16.
void TestCardReader::classList() {
    QFETCH(QString, classes);
    QFETCH(QString, list);
    QCOMPARE(CardReadout::classList(classes), list);
}

void TestCardReader::endDateLines_data() {
    QTest::addColumn<QString>("endDates");
    QTest::addColumn<QStringList>("lines");

    QStringList seventeen;
    for (int n = 1; n <= 16; ++n)
        seventeen << QStringLiteral("%1类截至日期: 2005-12-%2").arg(n).arg(n, 2, 10, QChar(u'0'));
    seventeen << QStringLiteral("最后交费日期: 2005-06-08");
    QString seventeenItems;
    for (int n = 1; n <= 16; ++n)
        seventeenItems += QStringLiteral("2005-12-%1,").arg(n, 2, 10, QChar(u'0'));
    seventeenItems += QStringLiteral("2005-06-08,");

    QTest::addRow("sixteen classes and the card date") << seventeenItems << seventeen;
    QTest::addRow("text after the last comma is not shown")
        << seventeenItems + QStringLiteral("2006-01-01") << seventeen;
    QTest::addRow("two items") << "2005-12-31,2006-01-31,"
                               << QStringList{"1类截至日期: 2005-12-31", "2类截至日期: 2006-01-31"};
    QTest::addRow("an empty item") << "," << QStringList{"1类截至日期: "};
    QTest::addRow("nothing") << "" << QStringList{};
    QTest::addRow("no comma") << "2005-12-31" << QStringList{};
}

// Each item ending in a comma becomes one line, labeled by its position; the 17th gets the
// last-payment label. Text after the last comma is ignored, so a string with no comma gives no
// lines and a lone comma gives one empty class 1 line.
void TestCardReader::endDateLines() {
    QFETCH(QString, endDates);
    QFETCH(QStringList, lines);
    QCOMPARE(CardReadout::endDateLines(endDates), lines);
}

// With only two dates both get class labels, and the error counter line comes last.
void TestCardReader::readoutLines() {
    CardReadout read;
    read.holderName = QStringLiteral("李四");
    read.cardNo = QStringLiteral("10002");
    read.classes = QStringLiteral("6");
    read.areaNo = QStringLiteral("3");
    read.points = QStringLiteral("0");
    read.endDates = QStringLiteral("2005-12-31,2005-06-08,");
    read.errorCounter = 2;
    QCOMPARE(read.lines(), (QStringList{"用户姓名: 李四", "用户卡号: 10002", "在收视类: 2,3",
                                        "地区编号: 3", "充值点数: 0", "1类截至日期: 2005-12-31",
                                        "2类截至日期: 2005-06-08", "错误计数器: 2"}));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCardReader)
#include "tst_cardreader.moc"
