/*
 * Runs the tvk-card command-line program as a child process against a reader folder in a fresh
 * temporary directory. It checks the program's printed output and checks that the client's
 * FolderCardReader and CardLayer see the same cards. init makes a new directory for each test, so
 * ports, cards and the area number never carry over. The tool numbers ports from 1, while checkic
 * takes a position from 0, so port 2 is position 1. Usage errors exit with 2 and refusals that
 * depend on the reader's state exit with 1.
 */
#include "AppSettings.h"
#include "CardLayer.h"
#include "CardReader.h"
#include "FolderCardReader.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;

namespace {

// Outcome of one run of the tool; exitCode stays -1 when the process did not finish in time or
// crashed.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestTvkCard : public QObject {
    Q_OBJECT

private slots:
    void init();

    void insertWriteShowEject();
    void listShowsEveryPort();
    void refusals_data();
    void refusals();
    void readerFolderAndAccessCodeComeFromTheSettings();

private:
    Run tvkCard(const QStringList &arguments, const QProcessEnvironment &environment = {});
    Run onReader(const QStringList &arguments) {
        return tvkCard(QStringList{"--reader", m_readerPath} + arguments);
    }

    // Held by pointer so init can replace it before each test; replacing it removes the previous
    // directory together with its reader folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_readerPath;
};

void TestTvkCard::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_readerPath = m_dir->filePath(QStringLiteral("reader"));
}

Run TestTvkCard::tvkCard(const QStringList &arguments, const QProcessEnvironment &environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Never the settings of whoever runs the tests.
    env.insert(QStringLiteral("TVK_CONFIG"), m_dir->filePath(QStringLiteral("none.ini")));
    // Points the tool's data location at a folder inside the temporary directory, so each test
    // starts from an empty one.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    // Variables from the caller are inserted last, so they override the two above;
    // readerFolderAndAccessCodeComeFromTheSettings relies on this to point TVK_CONFIG at a real
    // settings file.
    for (const QString &key : environment.keys())
        env.insert(key, environment.value(key));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TVK_CARD_BINARY), arguments);
    Run run;
    // Waits ten seconds at most; on timeout the Run is returned with exitCode -1 and empty output.
    if (!process.waitForFinished(10000))
        return run;
    // A crash is reported as -1 rather than as whatever exitCode holds, so it never matches an
    // expected 0, 1 or 2.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestTvkCard::insertWriteShowEject() {
    QCOMPARE(onReader({"set-area", "4"}).exitCode, 0);
    Run inserted = onReader({"insert", "--port", "2", "--blank"});
    QCOMPARE(inserted.exitCode, 0);
    QCOMPARE(inserted.out, QStringLiteral("port 2: a blank card inserted\n"));

    // The client writes the card as the card operations do.
    FolderCardReader reader{ReaderFolder(m_readerPath)};
    int portState = 0;
    int cardState = 0;
    QVERIFY(reader.checkic(1, portState, cardState));
    // Seventeen day codes, all 2022 (2005-06-08); entries 1 and 2 become 2231 (2005-12-31), and
    // show reports these as classes 2 and 3.
    std::vector<int> dayCodes(17, 2022);
    dayCodes[1] = 2231;
    dayCodes[2] = 2231;
    int writtenClasses = 0;
    int writtenDayCodes = 0;
    QCOMPARE(reader.writeic(QStringLiteral("张三"), QStringLiteral("10001"),
                            QStringLiteral("13579"), QStringLiteral("20050608"), dayCodes,
                            writtenClasses, writtenDayCodes, CardReader::WrittenPoints,
                            CardReader::WrittenErrorCounter, CardReader::WrittenFormatVersion),
             CardReader::Written);

    const Run shown = onReader({"show", "--port", "2"});
    QCOMPARE(shown.exitCode, 0);
    QString expected = QStringLiteral("port 2: subscriber card 10001 张三\n"
                                      "card number:   10001\n"
                                      "holder name:   张三\n"
                                      "access code:   13579\n"
                                      "card date:     20050608\n"
                                      "classes:       6 (2,3)\n"
                                      "area number:   4\n"
                                      "points:        0\n"
                                      "error counter: 0\n"
                                      "format:        1.000\n"
                                      "day codes:\n");
    // One line per class from 1 to 16: the label is left-aligned in 11 columns (the negative
    // width) and the code right-aligned in 5, e.g. "  class 2:     2231  2005-12-31".
    for (int n = 1; n <= 16; ++n) {
        const bool paid = n == 2 || n == 3;
        expected += QStringLiteral("  %1 %2  %3\n")
                        .arg(QStringLiteral("class %1:").arg(n), -11)
                        .arg(paid ? 2231 : 2022, 5)
                        .arg(paid ? QStringLiteral("2005-12-31") : QStringLiteral("2005-06-08"));
    }
    expected += QStringLiteral("  card date:   2022  2005-06-08\n");
    QCOMPARE(shown.out, expected);

    // After eject the port still exists but holds no card: show says so, and checkic fails with
    // NoCard.
    QCOMPARE(onReader({"eject", "--port", "2"}).out, QStringLiteral("port 2: card ejected\n"));
    QCOMPARE(onReader({"show", "--port", "2"}).out, QStringLiteral("port 2: no card\n"));
    QVERIFY(!reader.checkic(1, portState, cardState));
    QCOMPARE(cardState, CardReader::NoCard);
}

void TestTvkCard::listShowsEveryPort() {
    QCOMPARE(onReader({"list"}).out,
             QStringLiteral("reader folder %1, area number 0\nno ports\n").arg(m_readerPath));
    QCOMPARE(onReader({"insert", "--port", "3", "--wrong-type"}).exitCode, 0);
    QCOMPARE(onReader({"insert", "--port", "1", "--blank"}).exitCode, 0);
    // Port 12 is filled and then emptied, so the listing must keep showing an empty port.
    QCOMPARE(onReader({"insert", "--port", "12", "--blank"}).exitCode, 0);
    QCOMPARE(onReader({"eject", "--port", "12"}).exitCode, 0);
    QCOMPARE(onReader({"set-area", "9"}).exitCode, 0);

    // Ports are listed in numeric order (1, 3, 12), not in text order; port 2 was never used and
    // does not appear.
    QCOMPARE(onReader({"list"}).out, QStringLiteral("reader folder %1, area number 9\n"
                                                    "port 1: blank subscriber card\n"
                                                    "port 3: card of another type (other)\n"
                                                    "port 12: no card\n")
                                         .arg(m_readerPath));
    FolderCardReader reader{ReaderFolder(m_readerPath)};
    int portState = 0;
    int cardState = 0;
    // Position 2 is port 3, which holds the wrong-type card, so checkic fails with WrongCardType.
    QVERIFY(!reader.checkic(2, portState, cardState));
    QCOMPARE(cardState, CardReader::WrongCardType);
    QCOMPARE(reader.GetAddrNo(), 9);
}

void TestTvkCard::refusals_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    // before holds a command that is run first and must succeed; none means the test runs on a
    // fresh reader folder with no preparation.
    const QStringList none;
    const QStringList blankInPort1{"insert", "--port", "1", "--blank"};
    QTest::addRow("a second card")
        << blankInPort1 << blankInPort1 << 1 << "port 1 holds a card already; eject it first";
    QTest::addRow("eject from an empty slot")
        << none << QStringList{"eject", "--port", "1"} << 1 << "port 1 holds no card";
    QTest::addRow("show a port without reader")
        << none << QStringList{"show", "--port", "5"} << 1 << "port 5 does not exist";
    QTest::addRow("insert what") << none << QStringList{"insert", "--port", "1"} << 2
                                 << "insert needs --blank or --wrong-type";
    QTest::addRow("both kinds") << none
                                << QStringList{"insert", "--port", "1", "--blank", "--wrong-type"}
                                << 2 << "insert needs --blank or --wrong-type";
    // Port numbers start at 1, so 0 is a usage error with exit code 2, not a missing port.
    QTest::addRow("port 0") << none << QStringList{"show", "--port", "0"} << 2
                            << "show needs --port N (1 or more)";
    QTest::addRow("no port") << none << QStringList{"eject"} << 2
                             << "eject needs --port N (1 or more)";
    QTest::addRow("area not a number")
        << none << QStringList{"set-area", "north"} << 2 << "set-area needs a number";
    QTest::addRow("unknown command")
        << none << QStringList{"format", "--port", "1"} << 2 << "unknown command format";
    QTest::addRow("no command") << none << QStringList{} << 2 << "no command";
}

void TestTvkCard::refusals() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    if (!before.isEmpty())
        QCOMPARE(onReader(before).exitCode, 0);
    const Run run = onReader(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // A refusal prints nothing on standard output. The message is matched only as a prefix of
    // standard error after the program name, and the whole error text is printed if the check
    // fails.
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("tvk-card: ") + error), qPrintable(run.err));
}

void TestTvkCard::readerFolderAndAccessCodeComeFromTheSettings() {
    const QString settingsFile = m_dir->filePath(QStringLiteral("tvk.ini"));
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("card/ReaderFolder"), m_readerPath);
        settings.setValue(QStringLiteral("card/AccessCode"), QStringLiteral("24680"));
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TVK_CONFIG"), settingsFile);
    // There is no --reader option here: the reader folder has to come from card/ReaderFolder in
    // the settings file.
    QCOMPARE(tvkCard({"insert", "--port", "1", "--blank"}, environment).exitCode, 0);
    // The card in port 2 gets its own access code, 11111, instead of the 24680 from the settings.
    QCOMPARE(tvkCard({"insert", "--port", "2", "--blank", "--access-code", "11111"}, environment)
                 .exitCode,
             0);

    // The client, on the same settings, writes the first card and is refused by the second.
    CardLayer card{AppSettings(settingsFile)};
    QCOMPARE(card.accessCode(), QStringLiteral("24680"));
    const std::vector<int> dayCodes(17, 2022);
    // The client uses 24680, so it writes position 0 (port 1) but is refused at position 1 (port
    // 2), whose card carries 11111.
    for (const auto &[position, answer] :
         {std::pair{0, CardReader::Written}, std::pair{1, CardReader::WrongAccessCode}}) {
        int portState = 0;
        int cardState = 0;
        QVERIFY(card.reader().checkic(position, portState, cardState));
        int writtenClasses = 0;
        int writtenDayCodes = 0;
        QCOMPARE(card.reader().writeic(QStringLiteral("张三"), QStringLiteral("10001"),
                                       card.accessCode(), QStringLiteral("20050608"), dayCodes,
                                       writtenClasses, writtenDayCodes, 0, 0, 1.0),
                 answer);
    }
    // The refused write raised the error counter of the card in port 2 from 0 to 1.
    QVERIFY(tvkCard({"show", "--port", "2"}, environment).out.contains("error counter: 1\n"));
}

QTEST_GUILESS_MAIN(TestTvkCard)
#include "tst_tvkcard.moc"
