/*
 * Drives StartupSequence, the client's start-up, against a TestServer on loopback. The cases are a
 * first run with no stored address, failed connections that open the server address dialog, a
 * server with another GUID, and where each connection attempt takes its host and port. Further
 * cases cover the dialog itself, the login that runs while the splash is up, a translation beside
 * the program, and screenshots of every window. ScriptedMessageService answers every message,
 * input box and modal dialog: a test queues answers with queueInput or queueModal before run(),
 * the service records each prompt, and cleanup requires no queued answer left unused. TVK_CONFIG
 * sends every default AppSettings to one file in a temporary folder, removed before each test.
 */
#include "AppSettings.h"
#include "FakeServer.h"
#include "ScreenshotRenderer.h"
#include "ScriptedMessageService.h"
#include "ServerConnection.h"
#include "StartupSequence.h"
#include "TDataModule12.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm28.h"
#include "TForm36.h"
#include "TIPEdit.h"
#include "TestServer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// Compared with the recorded prompts, so they must match the program's strings exactly.
const QString FirstRunCaption = QStringLiteral("请输入应用服务器所在主机IP地址:");
const QString FirstRunGoodbye = QStringLiteral("TVK应用程序将关闭,请重新启动TVK应用程序");
const QString DialogCaption = QStringLiteral("服务器IP设定");
const QString LoginCaption = QStringLiteral("TVK系统登录");
const QString WrongPassword = QStringLiteral("密码错误。");
// Loopback, but nothing listens there: the demo server takes 127.0.0.1 only.
const QString WrongAddress = QStringLiteral("127.0.0.2");
const QString RightAddress = QStringLiteral("127.0.0.1");

// The default branch labels any other Kind as Other, so an unexpected prompt still shows in the
// log.
QString kindName(Kind kind) {
    switch (kind) {
    case Kind::Message:
        return QStringLiteral("Message");
    case Kind::Input:
        return QStringLiteral("Input");
    case Kind::Modal:
        return QStringLiteral("Modal");
    case Kind::Error:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Other");
    }
}

// What the operator saw, one line per prompt ("Message: terminate"); the text of a failed
// connection, which belongs to the transport, reads "{error}".
QStringList promptLog(const ScriptedMessageService &messages, const QString &error = {}) {
    QStringList lines;
    for (const ScriptedMessageService::Prompt &prompt : messages.prompts()) {
        // Only the exact error text is replaced; an empty error replaces nothing, since an empty
        // prompt text would otherwise match it.
        const QString text =
            !error.isEmpty() && prompt.text == error ? QStringLiteral("{error}") : prompt.text;
        lines << kindName(prompt.kind) + QStringLiteral(": ") + text;
    }
    return lines;
}

// The first Message text, or a null string when none was shown; failure tests take it as the
// connection error, because that message comes before any other.
QString firstMessage(const ScriptedMessageService &messages) {
    const QStringList shown = messages.texts(Kind::Message);
    return shown.isEmpty() ? QString() : shown.first();
}

// Lists visible top-level widgets by objectName, e.g. Form1 for the main window; hidden windows
// and closed dialogs do not count.
QStringList visibleTopLevelWindows() {
    QStringList names;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            names << widget->objectName();
    }
    return names;
}

// How the operator leaves the server address dialog.
enum class DialogAnswer { Confirm, ConfirmTyped, Exit, CloseBox };

// Returns a driver the message service runs once the dialog is shown modally; typed is used only
// by ConfirmTyped, which fills IPEdit1 and then falls through to clicking Button1.
ScriptedMessageService::ModalDriver answerDialog(DialogAnswer answer, const QString &typed) {
    return [answer, typed](QDialog &dialog) {
        switch (answer) {
        case DialogAnswer::ConfirmTyped:
            dialog.findChild<TIPEdit *>(QStringLiteral("IPEdit1"))->setIPString(typed);
            [[fallthrough]];
        case DialogAnswer::Confirm:
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            break;
        case DialogAnswer::Exit:
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Button2")),
                              Qt::LeftButton);
            break;
        case DialogAnswer::CloseBox:
            // Closing the window is the close box; the result stays Rejected, as
            // serverAddressDialog's rows expect.
            dialog.close();
            break;
        }
    };
}

// The login dialog answered with each password in turn, as the first operator of the list;
// no password at all: "退出(&X)". What the start-up showed meanwhile goes into seen.
ScriptedMessageService::ModalDriver logIn(const QStringList &passwords,
                                          const StartupSequence &startup, QStringList *seen) {
    // startup is captured by reference, so the StartupSequence must outlive the driver's run; seen
    // may be null when the caller records nothing.
    return [passwords, &startup, seen](QDialog &dialog) {
        auto &login = static_cast<TForm28 &>(dialog);
        if (seen) {
            *seen << (startup.splash() && startup.splash()->isVisible() ? "splash" : "no splash");
            *seen << (startup.mainWindow()->isVisible() ? "main window" : "no main window");
        }
        if (passwords.isEmpty())
            QTest::mouseClick(login.cxButton2, Qt::LeftButton);
        // Each click of cxButton1 submits one password; after a wrong one the dialog stays open
        // for the next, so several clicks happen within one modal run.
        for (const QString &password : passwords) {
            login.MaskEdit1->setText(password);
            QTest::mouseClick(login.cxButton1, Qt::LeftButton);
        }
    };
}

} // namespace

// Registered so DialogAnswer and the optional address can be columns of the data tables.
Q_DECLARE_METATYPE(DialogAnswer)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace QTest {
// Lets QCOMPARE print an optional address on failure, quoted, or as (none) when empty.
template <> char *toString(const std::optional<QString> &value) {
    return toString(value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("(none)"));
}
} // namespace QTest

class TestStartupSequence : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunStoresTheAddressAndEnds_data();
    void firstRunStoresTheAddressAndEnds();
    void failedConnectionOffersAnotherAddress_data();
    void failedConnectionOffersAnotherAddress();
    void serverWithAnotherGuidIsRefused();
    void eachAttemptTakesTheAddressFromTheSettings_data();
    void eachAttemptTakesTheAddressFromTheSettings();
    void serverAddressDialog_data();
    void serverAddressDialog();
    void loginBeforeTheSplashCloses_data();
    void loginBeforeTheSplashCloses();
    void englishBesideTheProgram_data();
    void englishBesideTheProgram();
    void screenshotsOfEveryWindow();

private:
    // Each call builds a fresh AppSettings on the TVK_CONFIG file, so tests read back whatever
    // start-up stored.
    AppSettings settings() const { return AppSettings(); } // the file TVK_CONFIG names
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("tvk.ini")); }

    QTemporaryDir m_dir;
    // One server for the whole run, started in initTestCase and reused by every test that logs in.
    std::unique_ptr<test::TestServer> m_server;
    ScriptedMessageService m_messages;
};

// TVK_CONFIG is set before any AppSettings is built, and the scripted service is installed before
// anything can prompt.
void TestStartupSequence::initTestCase() {
    QVERIFY(m_dir.isValid());
    qputenv("TVK_CONFIG", settingsPath().toUtf8());
    MessageService::install(&m_messages);
    m_server = std::make_unique<test::TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void TestStartupSequence::init() {
    // Each test starts without a settings file, which is the first-run case unless the test stores
    // an address.
    QFile::remove(settingsPath());
    m_messages.clear();
}

void TestStartupSequence::cleanup() {
    // A queued answer nobody asked for fails the test, so each test must script exactly the
    // prompts it expects.
    QCOMPARE(m_messages.unanswered(), QStringList());
}

void TestStartupSequence::firstRunStoresTheAddressAndEnds_data() {
    QTest::addColumn<std::optional<QString>>("typed"); // nullopt: the operator cancels

    QTest::addRow("an address typed and confirmed") << std::optional<QString>(RightAddress);
    QTest::addRow("nothing typed but confirmed") << std::optional<QString>(QString());
    QTest::addRow("cancelled") << std::optional<QString>();
}

// No address stored yet: the input box, then the goodbye; the program ends without trying
// to connect, and the next start finds what was typed.
void TestStartupSequence::firstRunStoresTheAddressAndEnds() {
    QFETCH(std::optional<QString>, typed);
    // A listener on the port the settings name: a connection attempt would show here.
    QTcpServer listener;
    // Listens on an OS-chosen loopback port; storing that port means any connection attempt would
    // be pending at listener.
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    AppSettings store = settings();
    QVERIFY(store.setServerPort(listener.serverPort()));
    m_messages.queueInput(typed);

    StartupSequence startup(store, m_messages);
    QCOMPARE(startup.run(), false);

    QCOMPARE(promptLog(m_messages), QStringList({QStringLiteral("Input: ") + FirstRunCaption,
                                                 QStringLiteral("Message: ") + FirstRunGoodbye}));
    // Cancelling stores nothing, so the address stays nullopt; an empty confirmed entry is stored
    // as an empty address.
    QCOMPARE(settings().serverAddress(), typed);
    // A zero timeout checks for an already pending connection without waiting.
    QVERIFY(!listener.waitForNewConnection(0));
    QCOMPARE(startup.dataModule(), nullptr);
    QCOMPARE(startup.mainWindow(), nullptr);
    QCOMPARE(startup.splash(), nullptr);
    QCOMPARE(visibleTopLevelWindows(), QStringList());
}

void TestStartupSequence::failedConnectionOffersAnotherAddress_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<QString>("typed");

    // Both an empty and a wrong stored address fail to connect and lead to the same dialog.
    QTest::addRow("empty address, then exit") << "" << DialogAnswer::Exit << QString();
    QTest::addRow("wrong address, then exit") << WrongAddress << DialogAnswer::Exit << QString();
    QTest::addRow("wrong address, then the close box")
        << WrongAddress << DialogAnswer::CloseBox << QString();
    QTest::addRow("wrong address, then the right one")
        << WrongAddress << DialogAnswer::ConfirmTyped << RightAddress;
    QTest::addRow("empty address, then the right one")
        << "" << DialogAnswer::ConfirmTyped << RightAddress;
}

void TestStartupSequence::failedConnectionOffersAnotherAddress() {
    QFETCH(QString, stored);
    QFETCH(DialogAnswer, answer);
    QFETCH(QString, typed);
    AppSettings store = settings();
    QVERIFY(store.setServerAddress(stored));
    QVERIFY(store.setServerPort(m_server->port()));
    const bool confirmed = answer == DialogAnswer::ConfirmTyped;
    m_messages.queueModal(QDialog::Rejected, answerDialog(answer, typed));
    StartupSequence startup(store, m_messages);
    // The login answer is queued only when the dialog is confirmed, since only then does start-up
    // reach the login; it comes after startup is built because logIn captures it.
    if (confirmed)
        m_messages.queueModal(
            QDialog::Rejected,
            logIn({QString::fromLatin1(test::TestServer::AdminPassword)}, startup, nullptr));

    const bool running = startup.run();

    // The connection error is the first message; its text depends on the transport, so only its
    // presence and its place in the log are checked.
    const QString error = firstMessage(m_messages);
    QVERIFY(!error.isEmpty());
    QStringList expected = {QStringLiteral("Message: {error}"),
                            QStringLiteral("Modal: ") + DialogCaption};
    if (confirmed)
        expected << QStringLiteral("Modal: ") + LoginCaption;
    else
        expected << QStringLiteral("Message: terminate");
    QCOMPARE(promptLog(m_messages, error), expected);
    QCOMPARE(m_messages.prompts().at(1).caption, QStringLiteral("Form14"));
    QCOMPARE(running, confirmed);
    // Confirming stores the typed address; otherwise the stored one stays, an empty one included.
    QCOMPARE(settings().serverAddress(), std::optional<QString>(confirmed ? typed : stored));
    QCOMPARE(startup.splash(), nullptr);
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("DOZID"));
    if (!confirmed) {
        QCOMPARE(startup.dataModule(), nullptr);
        QCOMPARE(startup.mainWindow(), nullptr);
        QCOMPARE(visibleTopLevelWindows(), QStringList());
        return;
    }
    QVERIFY(startup.dataModule());
    QVERIFY(startup.dataModule()->SocketConnection1().isConnected());
    QCOMPARE(startup.dataModule()->SocketConnection1().host(), RightAddress);
    // Records in CDSClasstab show the data module read from the server, not merely connected.
    QVERIFY(startup.dataModule()->CDSClasstab->recordCount() > 0);
    TForm1 *mainWindow = startup.mainWindow();
    QVERIFY(mainWindow);
    QCOMPARE(mainWindow->windowTitle(), QStringLiteral("TVK数字电视用户收费管理系统  [地区号: 0]"));
    QVERIFY(mainWindow->isVisible());
    // The main window opens maximized and is the only visible top-level window.
    QVERIFY(mainWindow->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(visibleTopLevelWindows(), QStringList({QStringLiteral("Form1")}));
}

// A server that answers with another GUID is not ours: refused with a message that says so.
void TestStartupSequence::serverWithAnotherGuidIsRefused() {
    FakeServer::Script script;
    // Any GUID other than the one the client expects; the error must quote it and say GUID.
    script.hello.serverGuid = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    FakeServer fake(script);
    fake.start();
    AppSettings store = settings();
    QVERIFY(store.setServerAddress(RightAddress));
    QVERIFY(store.setServerPort(fake.port()));
    // Only Exit is queued: the refusal must lead to the same dialog as a failed connection, then
    // end.
    m_messages.queueModal(QDialog::Rejected, answerDialog(DialogAnswer::Exit, {}));

    StartupSequence startup(store, m_messages);
    QCOMPARE(startup.run(), false);

    const QString error = firstMessage(m_messages);
    QVERIFY2(error.contains(script.hello.serverGuid), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("GUID")), qPrintable(error));
    QCOMPARE(promptLog(m_messages, error), QStringList({QStringLiteral("Message: {error}"),
                                                        QStringLiteral("Modal: ") + DialogCaption,
                                                        QStringLiteral("Message: terminate")}));
    QCOMPARE(startup.dataModule(), nullptr);
    QVERIFY(fake.wait(10'000));
}

void TestStartupSequence::eachAttemptTakesTheAddressFromTheSettings_data() {
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::addRow("address and port")
        << "tvk.ini" << QByteArray("[TVKServerIP]\nAIpAddr=10.1.2.3\nPort=2111\n") << "10.1.2.3"
        << 2111;
    QTest::addRow("address only: port 211")
        << "tvk.ini" << QByteArray("[TVKServerIP]\nAIpAddr=10.1.2.3\n") << "10.1.2.3" << 211;
    QTest::addRow("an empty address")
        << "tvk.ini" << QByteArray("[TVKServerIP]\nAIpAddr=\n") << "" << 211;
    QTest::addRow("a settings file that cannot be: the built-in address")
        << "tvk.ini/below-a-file.ini" << QByteArray("[TVKServerIP]\nAIpAddr=10.1.2.3\n")
        << "127.0.0.1" << 211;
}

void TestStartupSequence::eachAttemptTakesTheAddressFromTheSettings() {
    QFETCH(QString, settingsFile);
    QFETCH(QByteArray, content);
    QFETCH(QString, host);
    QFETCH(int, port);
    // The file written is always tvk.ini; which file AppSettings reads comes from settingsFile.
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    AppSettings store(m_dir.filePath(settingsFile));

    StartupSequence startup(store, m_messages);
    ServerConnection connection;
    // Leftover host and port prove that SocketConnection1BeforeConnect overwrites both.
    connection.setHost(QStringLiteral("left over"));
    connection.setPort(1);
    // Called directly, without run(), so one connection attempt is checked alone; it must show no
    // prompt.
    startup.SocketConnection1BeforeConnect(connection);

    QCOMPARE(connection.host(), host);
    QCOMPARE(int(connection.port()), port);
    QCOMPARE(promptLog(m_messages), QStringList());
}

void TestStartupSequence::serverAddressDialog_data() {
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored");

    QTest::addRow("确定 without touching the editor")
        << DialogAnswer::Confirm << QString() << int(QDialog::Accepted)
        << QStringLiteral("0.0.0.0");
    QTest::addRow("确定 after typing") << DialogAnswer::ConfirmTyped << QStringLiteral("10.9.8.7")
                                       << int(QDialog::Accepted) << QStringLiteral("10.9.8.7");
    QTest::addRow("退出") << DialogAnswer::Exit << QString() << int(QDialog::Rejected)
                          << QStringLiteral("192.168.0.1");
    QTest::addRow("the close box") << DialogAnswer::CloseBox << QString() << int(QDialog::Rejected)
                                   << QStringLiteral("192.168.0.1");
}

// The dialog as the operator meets it: it starts at 0.0.0.0 whatever is stored, and only
// 确定 stores what the editor holds.
void TestStartupSequence::serverAddressDialog() {
    QFETCH(DialogAnswer, answer);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, stored);
    AppSettings store = settings();
    QVERIFY(store.setServerAddress(QStringLiteral("192.168.0.1")));

    // Built directly, outside start-up, on settings that hold 192.168.0.1.
    TForm14 dialog(store);
    QCOMPARE(dialog.windowTitle(), DialogCaption);
    QCOMPARE(dialog.IPEdit1->IPString(), QStringLiteral("0.0.0.0"));
    QVERIFY(dialog.IPEdit1->font().bold());
    QCOMPARE(dialog.Label_banner->text(),
             QStringLiteral("客户机与服务器无法建立连接。请输入正确的IP地址，并保证服务器上的"
                            "Socket Server处于工作状态。"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("服务器IP地址："));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("确定(&C)"));
    QCOMPARE(dialog.Button2->text(), QStringLiteral("退出(&E)"));
    // Equal minimum and maximum sizes make the dialog fixed-size.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    m_messages.queueModal(QDialog::Rejected, answerDialog(answer, typed));
    // execModal runs the queued driver on the dialog and returns its result.
    QCOMPARE(m_messages.execModal(dialog), result);
    QCOMPARE(settings().serverAddress(), std::optional<QString>(stored));
}

void TestStartupSequence::loginBeforeTheSplashCloses_data() {
    QTest::addColumn<QStringList>("passwords"); // typed in turn; none: "退出(&X)"
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("messages");

    const QString right = QString::fromLatin1(test::TestServer::AdminPassword);
    // messages lists only Message prompts; the login dialog itself is the single Modal prompt.
    QTest::addRow("the right password") << QStringList{right} << true << QStringList();
    QTest::addRow("a wrong one, then the right one")
        << QStringList{"wrong", right} << true << QStringList{WrongPassword};
    QTest::addRow("退出") << QStringList() << false << QStringList();
    // After the third wrong password the program ends, each failure first shown as a message.
    QTest::addRow("three wrong passwords end the program")
        << QStringList{"wrong", "wrong again", "still wrong"} << false
        << QStringList{WrongPassword, WrongPassword, WrongPassword};
}

// After the main window the login dialog runs modally, the splash still shown; the splash
// closes when the dialog has closed. A login left or failed three times ends the program.
void TestStartupSequence::loginBeforeTheSplashCloses() {
    QFETCH(QStringList, passwords);
    QFETCH(bool, running);
    QFETCH(QStringList, messages);
    AppSettings store = settings();
    QVERIFY(store.setServerAddress(RightAddress));
    QVERIFY(store.setServerPort(m_server->port()));
    StartupSequence startup(store, m_messages);
    QStringList seen;
    // One modal run covers every password; seen captures the windows while it runs.
    m_messages.queueModal(QDialog::Rejected, logIn(passwords, startup, &seen));

    QCOMPARE(startup.run(), running);

    QCOMPARE(seen, QStringList({"splash", "main window"}));
    QCOMPARE(m_messages.texts(Kind::Modal), QStringList{LoginCaption});
    QCOMPARE(m_messages.texts(Kind::Message), messages);
    QCOMPARE(startup.splash(), nullptr);
    // On failure the operator name is empty in both the login state and the main window's status
    // panel, which exists even then.
    QCOMPARE(startup.loginState().loggedIn, running);
    const QString name = running ? QString::fromLatin1(test::TestServer::AdminName) : QString();
    QCOMPARE(startup.currentOperator().name(), name);
    QCOMPARE(startup.mainWindow()->statusPanel(TForm1::OperatorName)->text(), name);
}

void TestStartupSequence::englishBesideTheProgram_data() {
    QTest::addColumn<QString>("fileName"); // the translation put beside the program; empty: none
    QTest::addColumn<bool>("english");

    QTest::addRow("none") << QString() << false;
    QTest::addRow("program_en.qm") << QStringLiteral("tvk-client_en.qm") << true;
    QTest::addRow("program_en_US.qm") << QStringLiteral("tvk-client_en_US.qm") << true;
    QTest::addRow("another program's") << QStringLiteral("tvk-sql_en.qm") << false;
}

// The translation found at the splash changes the splash and every later text.
void TestStartupSequence::englishBesideTheProgram() {
    QFETCH(QString, fileName);
    QFETCH(bool, english);
    // TVK_CLIENT_EN_QM is the build's path to the compiled English translation; an empty path
    // means it was not built, and the test is skipped.
    const QString builtTranslation = QStringLiteral(TVK_CLIENT_EN_QM);
    if (builtTranslation.isEmpty())
        QSKIP("lrelease (qt6-l10n-tools) was not there when the tests were built");
    QTemporaryDir programFolder;
    // Copied under the row's name beside a program path that need not exist; only a name built
    // from the program's base name and an English suffix is picked up.
    if (!fileName.isEmpty())
        QVERIFY(QFile::copy(builtTranslation, programFolder.filePath(fileName)));
    // Cancelling the first-run input box ends the run after the goodbye, which gives the two texts
    // this test compares.
    m_messages.queueInput(std::nullopt);

    AppSettings store = settings();
    // The third argument is the program's path, so the translation is looked for in programFolder.
    StartupSequence startup(store, m_messages,
                            {programFolder.filePath(QStringLiteral("tvk-client"))});
    QCOMPARE(startup.run(), false);

    QCOMPARE(startup.translation().isInstalled(), english);
    QCOMPARE(TForm36::titleText(), english ? QStringLiteral("Digital TV Subscriber Management")
                                           : QStringLiteral("数字电视用户管理系统"));
    QCOMPARE(m_messages.texts(),
             english ? QStringList({QStringLiteral("Enter the IP address of the application "
                                                   "server's host:"),
                                    QStringLiteral("TVK will close now. Please start TVK again.")})
                     : QStringList({FirstRunCaption, FirstRunGoodbye}));
    // A dialog built after run() still shows the translated caption, so the translation stays
    // installed.
    TForm14 dialog(store);
    QCOMPARE(dialog.windowTitle(), english ? QStringLiteral("Server IP Address") : DialogCaption);
}

// Every window lands in a PNG of its own, at its own size.
void TestStartupSequence::screenshotsOfEveryWindow() {
    AppSettings store = settings();
    QVERIFY(store.setServerAddress(RightAddress));
    QVERIFY(store.setServerPort(m_server->port()));
    QTemporaryDir folder;

    ScreenshotRenderer renderer(folder.path());
    // renderAll drives start-up and each window through the same message service and must leave no
    // prompt behind.
    QVERIFY(renderer.renderAll(store, m_messages));

    const QStringList windows = {"TForm36",   "TForm14",      "TForm28",
                                 "TForm1",    "TForm1-menus", "TFrame22",
                                 "TAboutBox", "TForm27",      "TReconcileErrorForm"};
    for (const QString &window : windows) {
        const QImage image(folder.filePath(window + QStringLiteral(".png")));
        QVERIFY2(!image.isNull(), qPrintable(window));
    }
    // Only the splash size is checked against fixed numbers; the other images must merely load.
    QCOMPARE(QImage(folder.filePath(QStringLiteral("TForm36.png"))).size(),
             QSize(TForm36::Width, TForm36::Height));
    QCOMPARE(promptLog(m_messages), QStringList());
}

// QTEST_MAIN creates a QApplication, which the windows and QTest::mouseClick need.
QTEST_MAIN(TestStartupSequence)
#include "tst_startupsequence.moc"
