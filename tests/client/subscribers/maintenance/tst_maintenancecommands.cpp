/*
 * Checks that each of four maintenance commands builds the right screen, and that their
 * screenshots render, against a demo client that init starts afresh for every test function. init
 * also hangs a CardLayer over a folder reader in the temporary directory onto the client's
 * context, so the reissue screen has a card to write to. The data-driven test builds a command
 * through a factory pointer, checks its handler and module key, runs prepare when set and then
 * open into a WorkArea. It then checks the hosted screen's class, the state an unposted
 * CDSUserinfo edit is left in, and that no message was shown. The screenshot test renders every
 * screen into one folder and checks each picture and the data left behind.
 */
#include "CardLayer.h"
#include "DemoClient.h"
#include "FolderCardReader.h"
#include "MaintenanceCommands.h"
#include "MaintenanceScreenshots.h"
#include "TFrame31.h"
#include "TFrame6.h"
#include "WorkArea.h"

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;

using CommandFactory = ScreenCommand (*)();
// Registers the factory pointer type so a QTest data column can carry it.
Q_DECLARE_METATYPE(CommandFactory)

// The main window's commands of the reissue, box history, class and program screens, and
// their screenshots, against a demo server.
class TestMaintenanceCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandPreparesAndHostsItsScreen_data();
    void commandPreparesAndHostsItsScreen();
    void screenshotsShowEveryScreen();

private:
    // The directory lives as long as the test object, so every test function shares it: the reader
    // subfolder and the screenshots folder both sit in it.
    QTemporaryDir m_dir;
    std::unique_ptr<test::DemoClient> m_client;
    std::unique_ptr<CardLayer> m_card;
};

void TestMaintenanceCommands::init() {
    m_client = std::make_unique<test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
    m_card = std::make_unique<CardLayer>(
        std::make_unique<FolderCardReader>(ReaderFolder(m_dir.filePath(QStringLiteral("reader")))),
        QStringLiteral("24680"));
    // The context holds only a raw pointer to the card layer, which this object owns.
    m_client->context().card = m_card.get();
}

void TestMaintenanceCommands::cleanup() {
    // The client goes first so its context never points at a destroyed CardLayer.
    m_client.reset();
    m_card.reset();
}

void TestMaintenanceCommands::commandPreparesAndHostsItsScreen_data() {
    QTest::addColumn<CommandFactory>("command");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<QString>("screen");
    // CDSUserinfo, which stood on an unposted change, afterwards.
    QTest::addColumn<DataSetState>("subscriberState");

    // The expected CDSUserinfo state differs by row: the reissue and program screens leave it in
    // Browse, the box history screen keeps the Edit made before opening, and the class screen
    // leaves it in Insert.
    QTest::addRow("card reissue") << &reissueCommand << "G1Click"
                                  << "ReIssue"
                                  << "tvk::client::TFrame31" << DataSetState::Browse;
    QTest::addRow("set-top box history") << &boxHistoryCommand << "D1Click"
                                         << "STBCheck"
                                         << "tvk::client::TFrame10" << DataSetState::Edit;
    QTest::addRow("program classes") << &categorySetCommand << "C3Click"
                                     << "CategorySet"
                                     << "tvk::client::TFrame16" << DataSetState::Insert;
    QTest::addRow("programs") << &programSetCommand << "N6Click"
                              << "ProgramSet"
                              << "tvk::client::TFrame20" << DataSetState::Browse;
}

void TestMaintenanceCommands::commandPreparesAndHostsItsScreen() {
    QFETCH(CommandFactory, command);
    QFETCH(QString, handler);
    QFETCH(QString, moduleKey);
    QFETCH(QString, screen);
    QFETCH(DataSetState, subscriberState);
    ClientDataSet &subscriber = *m_client->data().CDSUserinfo;
    // Card 10001 is loaded and given an unposted edit, so each row shows what opening its screen
    // does to a pending change.
    QVERIFY(m_client->loadSubscriber(10001));
    subscriber.edit();
    subscriber.setText(QStringLiteral("username"), QStringLiteral("未保存的名字"));
    WorkArea workArea;
    // A placeholder is hosted first, so the single screen counted after opening shows that opening
    // replaced it rather than adding a second one.
    workArea.host(std::make_unique<QWidget>());

    const ScreenCommand opened = command();
    QCOMPARE(opened.handler, handler);
    QCOMPARE(opened.moduleKey, moduleKey);
    QVERIFY(!opened.administratorsOnly);
    QVERIFY(opened.isAvailable());
    // prepare is optional and, when set, runs before open.
    if (opened.prepare)
        opened.prepare(m_client->context());
    opened.open(m_client->context(), workArea);

    QCOMPARE(workArea.screens().size(), 1);
    QCOMPARE(QString::fromLatin1(workArea.screen()->metaObject()->className()), screen);
    QCOMPARE(subscriber.state(), subscriberState);
    QCOMPARE(m_client->messages().texts(), QStringList());
    // Only the reissue screen has more to check; qobject_cast gives null for the other rows.
    if (auto *reissue = qobject_cast<TFrame31 *>(workArea.screen())) {
        // The subscriber current at opening has its card image, dated with the moment taken.
        QVERIFY(reissue->reissueMoment().has_value());
        QCOMPARE(m_card->holder().CardNo, QStringLiteral("10001"));
        // The card date is the reissue moment written as eight digits: year, month, day.
        QCOMPARE(m_card->holder().CardDate, reissue->reissueMoment()->format(u"yyyyMMdd"));
        QVERIFY(reissue->Frame61->cxButton4->isEnabled());
    }
}

void TestMaintenanceCommands::screenshotsShowEveryScreen() {
    const QString folder = m_dir.filePath(QStringLiteral("screenshots"));
    QVERIFY(QDir().mkpath(folder));

    // The screenshots are rendered through the client's own context, so the data they load
    // (CDSBoxHis, the card holder) is checked afterwards.
    QVERIFY(renderMaintenanceScreenshots(m_client->context(), folder));

    // Each screen must have its own PNG, named after its class, sized 1000 by 620.
    for (const char *screen : {"TFrame31", "TFrame10", "TFrame16", "TFrame20"}) {
        const QImage picture(QDir(folder).filePath(QLatin1String(screen) + QStringLiteral(".png")));
        QVERIFY2(!picture.isNull(), screen);
        QCOMPARE(picture.size(), QSize(1000, 620));
    }
    // The pictures show data: the history of a transferred account, the subscriber looked up.
    QCOMPARE(m_client->data().CDSBoxHis->recordCount(), 2);
    QVERIFY(!m_card->holder().CardNo.isEmpty());
}

QTEST_MAIN(TestMaintenanceCommands)
#include "tst_maintenancecommands.moc"
