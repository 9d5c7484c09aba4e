/*
 * Runs GUI tests of the card dialog TForm8 and its frame Frame61: each test builds a CardLayer
 * over a reader, a ScreenContext over the shared data module, messages, settings, operator and
 * that layer, then shows the form and presses its buttons. The reader is either a FolderCardReader
 * on a per-test ReaderFolder with card images placed by insert(), or a ScriptedCardReader whose
 * answers and failures the test sets. Results are checked through the lines the frame lists, the
 * WriteCard rows the test server holds, and the prompts and messages the scripted message service
 * recorded. Tests open the form first, then fill the holder, then press.
 */
#include "AppSettings.h"
#include "CardImage.h"
#include "CardLayer.h"
#include "CardReadingCommand.h"
#include "CurrentOperator.h"
#include "FolderCardReader.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedCardReader.h"
#include "ScriptedMessageService.h"
#include "ServerConnection.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TForm8.h"
#include "TForm8Screenshot.h"
#include "TFrame6.h"
#include "TestServer.h"
#include "WorkArea.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// Blank cards are made with this code and the CardLayer is built with it too, so a write through
// the layer passes the card's access check unless a test changes one side.
const QString AccessCode = QStringLiteral("13579");
// The one message box expected in this file, shown when the write succeeded but logging the
// operation failed.
const QString LogFailed = QStringLiteral("操作日志录入出错！存储过程运行失败。");
const QString Ready = QStringLiteral("串口及设备连接成功！");
const QString PortFailed = QStringLiteral("串口连接失败！");
const QString NoCard = QStringLiteral("串口连接成功，但未插卡！");
const QString WrongType = QStringLiteral("串口连接成功，但卡类型错误！");
const QString Written = QStringLiteral("写卡成功！");

// Returns every row of the list box in order; tests compare the whole list, so a line left over
// from an earlier action would make them fail.
QStringList listed(const TFrame6 &frame) {
    QStringList lines;
    for (int row = 0; row < frame.cxListBox1->count(); ++row)
        lines << frame.cxListBox1->item(row)->text();
    return lines;
}

} // namespace

// One object serves all test functions; initTestCase runs once, while init and cleanup run around
// each function and each data row.
class TestCardOperations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogLayout_data();
    void dialogLayout();
    void portAndCardProblemsAreListedByEveryAction_data();
    void portAndCardProblemsAreListedByEveryAction();
    void testFindsTheCardOnTheChosenPort();
    void readListsEveryFieldOfTheCard();
    void writeThenReadTheSubscribersCard();
    void nineDigitCardNumberIsNeitherWrittenNorLogged();
    void onlyAWriteAnsweredOneIsLogged_data();
    void onlyAWriteAnsweredOneIsLogged();
    void logNamesTheOperatorQuoted_data();
    void logNamesTheOperatorQuoted();
    void readerErrorsAreListed_data();
    void readerErrorsAreListed();
    void actionsShowTheHourglassAndReadDisablesTheFrame_data();
    void actionsShowTheHourglassAndReadDisablesTheFrame();
    void cardReadingCommandOpensTheDialogWithWritingDisabled();
    void screenshotShowsAReadDemoCard();

private:
    // The dialog on a reader folder with demo cards, or on a scripted reader.
    void openOnFolder(bool writeEnabled = true);
    ScriptedCardReader &openOnScriptedReader();
    void open(std::unique_ptr<CardReader> reader, bool writeEnabled);
    void insert(int port, const CardImage &card);
    // The holder as the new-subscriber screen fills it on 8 June 2005 for subscriber 10001.
    void prepareHolder(const QString &cardNo = QStringLiteral("10001"));
    void press(QPushButton *button);
    qint64 writeCardLogRows();

    QTemporaryDir m_dir;
    ScriptedMessageService m_messages;
    std::unique_ptr<AppSettings> m_settings;
    CurrentOperator m_currentOperator;
    LoginState m_login;
    std::unique_ptr<test::TestServer> m_server;
    std::unique_ptr<TDataModule12> m_data;
    std::unique_ptr<ReaderFolder> m_reader;
    std::unique_ptr<CardLayer> m_card;
    std::unique_ptr<ScreenContext> m_context;
    std::unique_ptr<TForm8> m_form;
};

// The server and the settings file live for the whole run, so log rows build up across tests; each
// test therefore compares with a count it takes before pressing.
void TestCardOperations::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<AppSettings>(m_dir.filePath(QStringLiteral("tvk.ini")));
    MessageService::install(&m_messages);
    m_server = std::make_unique<test::TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

// The data module is rebuilt per test and pointed at the local test server. The operator is reset
// because logNamesTheOperatorQuoted changes it, and the reader folder is named after the current
// test function so no test sees another's ports.
void TestCardOperations::init() {
    m_messages.clear();
    TDataModule12::Options options;
    options.beforeConnect = [port = m_server->port()](ServerConnection &connection) {
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
    };
    options.localAddress = [] { return QStringLiteral("127.0.0.1"); };
    m_data = std::make_unique<TDataModule12>(m_messages, options);
    m_currentOperator.set(QStringLiteral("admin"), QStringLiteral("管理员"), QStringLiteral("1"));
    m_reader = std::make_unique<ReaderFolder>(
        m_dir.filePath(QStringLiteral("reader-%1").arg(QTest::currentTestFunction())));
}

// The form is reset first because it was built on the context, and the context holds pointers to
// the card layer and data module. Any queued message answer still unused fails the test here.
void TestCardOperations::cleanup() {
    m_form.reset();
    m_context.reset();
    m_card.reset();
    m_data.reset();
    if (m_reader)
        QDir(m_reader->path()).removeRecursively();
    QVERIFY2(m_messages.unanswered().isEmpty(), qPrintable(m_messages.unanswered().join(u'\n')));
}

void TestCardOperations::openOnFolder(bool writeEnabled) {
    open(std::make_unique<FolderCardReader>(*m_reader), writeEnabled);
}

// The reference points into the reader the CardLayer now owns; it stays valid until cleanup resets
// m_card.
ScriptedCardReader &TestCardOperations::openOnScriptedReader() {
    auto reader = std::make_unique<ScriptedCardReader>();
    ScriptedCardReader &scripted = *reader;
    open(std::move(reader), true);
    return scripted;
}

// Waiting for the window to be exposed keeps the mouse clicks that follow from reaching a window
// not yet shown.
void TestCardOperations::open(std::unique_ptr<CardReader> reader, bool writeEnabled) {
    m_card = std::make_unique<CardLayer>(std::move(reader), AccessCode);
    m_context.reset(new ScreenContext{*m_data, m_messages, *m_settings, m_currentOperator, m_login,
                                      nullptr, m_card.get()});
    m_form = std::make_unique<TForm8>(*m_context, writeEnabled);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// The port must be connected before a card image can be put on it.
void TestCardOperations::insert(int port, const CardImage &card) {
    QVERIFY(m_reader->connectPort(port));
    QVERIFY(m_reader->card(port).write(card));
}

// Each of the 17 day codes is 2022, the same date as CardDate, so no class is paid past the card
// date unless a test raises one. CardCode comes from the layer so the code matches the blank
// cards.
void TestCardOperations::prepareHolder(const QString &cardNo) {
    TCardInfo &holder = m_card->holder();
    holder.CardNo = cardNo;
    holder.HolderName = QStringLiteral("张三");
    holder.CardCode = m_card->accessCode();
    holder.CardDate = QStringLiteral("20050608");
    holder.DayCodes.assign(17, 2022);
    holder.Count = 0;
}

// Clicking a disabled button does nothing, so a test would otherwise compare the lines of an
// earlier action; the check fails it early instead.
void TestCardOperations::press(QPushButton *button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Counts log rows of every WriteCard operation on the server, whoever wrote them.
qint64 TestCardOperations::writeCardLogRows() {
    return m_server
        ->scalar(QStringLiteral("select count(*) from opercode where operdo = 'WriteCard'"))
        .asInteger();
}

// ---- the dialog ----------------------------------------------------------------------------

void TestCardOperations::dialogLayout_data() {
    QTest::addColumn<bool>("writeEnabled");
    QTest::addRow("new subscriber: writing") << true;
    QTest::addRow("card reading: no writing") << false;
}

// The frame fills the whole form, offers five ports with the first chosen, and enables the write
// button only when the form was opened with writing on.
void TestCardOperations::dialogLayout() {
    QFETCH(bool, writeEnabled);
    openOnFolder(writeEnabled);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("IC卡操作"));
    TFrame6 *frame = m_form->findChild<TFrame6 *>(QStringLiteral("Frame61"));
    QCOMPARE(frame, m_form->Frame61);
    QCOMPARE(frame->geometry(), m_form->rect());

    QStringList ports;
    for (int index = 0; index < frame->cxComboBox1->count(); ++index)
        ports << frame->cxComboBox1->itemText(index);
    QCOMPARE(ports, (QStringList{"串口1", "串口2", "串口3", "串口4", "串口5"}));
    QCOMPARE(frame->cxComboBox1->currentText(), QStringLiteral("串口1"));
    QCOMPARE(frame->findChild<QPushButton *>(QStringLiteral("cxButton1"))->text(),
             QStringLiteral("测试"));
    QCOMPARE(frame->findChild<QPushButton *>(QStringLiteral("cxButton2"))->text(),
             QStringLiteral("读卡"));
    QPushButton *write = frame->findChild<QPushButton *>(QStringLiteral("cxButton4"));
    QCOMPARE(write->text(), QStringLiteral("写卡"));
    QCOMPARE(write->isEnabled(), writeEnabled);
    QVERIFY(frame->findChild<QListWidget *>(QStringLiteral("cxListBox1")));
}

// ---- test, read and write against a reader folder ------------------------------------------

void TestCardOperations::portAndCardProblemsAreListedByEveryAction_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("slot"); // what port 1 holds
    QTest::addColumn<QString>("line");

    // Every button meets each of the three port states, giving nine rows.
    for (const char *action : {"cxButton1", "cxButton2", "cxButton4"}) {
        QTest::addRow("%s, no reader on the port", action) << action << "no port" << PortFailed;
        QTest::addRow("%s, no card", action) << action << "empty" << NoCard;
        QTest::addRow("%s, card of another type", action) << action << "other" << WrongType;
    }
}

// A line is added before pressing, so a result of exactly one line shows that each action clears
// the list first. The card on port 2 must stay blank and no log row or prompt may appear.
void TestCardOperations::portAndCardProblemsAreListedByEveryAction() {
    QFETCH(QString, action);
    QFETCH(QString, slot);
    QFETCH(QString, line);

    insert(2, CardImage::blank(AccessCode)); // a card on another port is not looked at
    // "no port" leaves port 1 unconnected; "empty" connects it with no card in it.
    if (slot != u"no port")
        QVERIFY(m_reader->connectPort(1));
    if (slot == u"other")
        insert(1, CardImage::ofOtherType(QStringLiteral("bank")));
    openOnFolder();
    prepareHolder();
    m_form->Frame61->cxListBox1->addItem(QStringLiteral("what the last action listed"));
    const qint64 logRowsBefore = writeCardLogRows();

    press(m_form->Frame61->findChild<QPushButton *>(action));
    QCOMPARE(listed(*m_form->Frame61), QStringList{line});
    QCOMPARE(m_reader->card(2).read().image, CardImage::blank(AccessCode));
    QCOMPARE(writeCardLogRows(), logRowsBefore);
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));
}

// The frame starts on port 1, which has nothing connected; after choosing port 4 the same button
// finds the card and the old line is replaced.
void TestCardOperations::testFindsTheCardOnTheChosenPort() {
    insert(4, CardImage::blank(AccessCode));
    openOnFolder();
    TFrame6 &frame = *m_form->Frame61;
    press(frame.cxButton1);
    QCOMPARE(listed(frame), QStringList{PortFailed});
    frame.cxComboBox1->setCurrentText(QStringLiteral("串口4"));
    press(frame.cxButton1);
    QCOMPARE(listed(frame), QStringList{Ready});
}

void TestCardOperations::readListsEveryFieldOfTheCard() {
    CardImage card;
    card.cardNo = QStringLiteral("10002");
    card.holderName = QStringLiteral("李四");
    card.accessCode = AccessCode;
    card.cardDate = QStringLiteral("20050608");
    // Classes 1..16 end on 2005-12-01 .. 2005-12-16; the card date ends the list.
    for (int day = 0; day < 16; ++day)
        card.dayCodes.push_back(5 * 372 + 11 * 31 + day);
    // The 17th code is the card date: 2022 = 5*372 + 5*31 + 7, which the expected lines show as
    // 2005-06-08 under the last-payment label rather than a class label.
    card.dayCodes.push_back(2022);
    // Classes is a bit set: 6 is binary 110, bits for classes 2 and 3, listed as "2,3".
    card.classes = 6;
    card.areaNo = 3;
    card.points = 40;
    card.errorCounter = 1;
    insert(3, card);
    openOnFolder(false);
    TFrame6 &frame = *m_form->Frame61;
    // Index 2 of the combo box is the third port, where the card was inserted.
    frame.cxComboBox1->setCurrentIndex(2);

    press(frame.cxButton2);
    QStringList expected{"用户姓名: 李四", "用户卡号: 10002", "在收视类: 2,3", "地区编号: 3",
                         "充值点数: 40"};
    for (int n = 1; n <= 16; ++n)
        expected << QStringLiteral("%1类截至日期: 2005-12-%2").arg(n).arg(n, 2, 10, QChar(u'0'));
    expected << QStringLiteral("最后交费日期: 2005-06-08") << QStringLiteral("错误计数器: 1");
    QCOMPARE(listed(frame), expected);
    // Reading disables the frame while it runs; it must be enabled again afterwards.
    QVERIFY(frame.isEnabled());
}

void TestCardOperations::writeThenReadTheSubscribersCard() {
    // The area number set on the reader folder is what the read lists, here 5.
    QVERIFY(m_reader->setAreaNumber(5));
    insert(1, CardImage::blank(AccessCode));
    openOnFolder();
    prepareHolder();
    TCardInfo &holder = m_card->holder();
    // 2231 = 5*372 + 11*31 + 30, that is 2005-12-31, later than the card date, so only class 2 is
    // marked in the written bit set and listed as "2".
    holder.DayCodes[1] = 2231; // class 2 paid to 2005-12-31
    const qint64 logRowsBefore = writeCardLogRows();
    TFrame6 &frame = *m_form->Frame61;

    press(frame.cxButton4);
    QCOMPARE(listed(frame), QStringList{Written});
    QCOMPARE(writeCardLogRows(), logRowsBefore + 1);
    // The log row records the operator's login name "admin", not the display name set with it.
    QCOMPARE(test::renderRows(m_server->query(
                 QStringLiteral("select top 1 cardno, operator from opercode where operdo = "
                                "'WriteCard' order by id desc"))),
             QStringLiteral("10001\tadmin"));
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));

    press(frame.cxButton2);
    const QStringList shown = listed(frame);
    // The list is 5 header lines, 16 class lines at indexes 5 to 20 (class 2 at 6), the
    // last-payment line at 21 and the error counter at 22, hence 23 lines.
    QCOMPARE(shown.mid(0, 5), (QStringList{"用户姓名: 张三", "用户卡号: 10001", "在收视类: 2",
                                           "地区编号: 5", "充值点数: 0"}));
    QCOMPARE(shown.at(6), QStringLiteral("2类截至日期: 2005-12-31"));
    QCOMPARE(shown.at(21), QStringLiteral("最后交费日期: 2005-06-08"));
    QCOMPARE(shown.size(), 23);
}

// The card number has one digit too many, so the card keeps its blank image and no log row is
// written.
void TestCardOperations::nineDigitCardNumberIsNeitherWrittenNorLogged() {
    insert(1, CardImage::blank(AccessCode));
    openOnFolder();
    prepareHolder(QStringLiteral("123456789"));
    const qint64 logRowsBefore = writeCardLogRows();

    press(m_form->Frame61->cxButton4);
    QCOMPARE(listed(*m_form->Frame61), QStringList{QStringLiteral("写卡失败,ID长度>8！")});
    QCOMPARE(m_reader->card(1).read().image, CardImage::blank(AccessCode));
    QCOMPARE(writeCardLogRows(), logRowsBefore);
}

// ---- the reader's every answer ------------------------------------------------------------

void TestCardOperations::onlyAWriteAnsweredOneIsLogged_data() {
    // Each row is one writeic return code, the line the frame should list for it and how many log
    // rows it adds.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("line"); // empty: nothing listed
    QTest::addColumn<int>("logRows");

    QTest::addRow("written") << 1 << Written << 1;
    QTest::addRow("unknown error") << 0 << "写卡失败,出现未知错误！" << 0;
    QTest::addRow("wrong access code") << -1 << "写卡失败,密码有误！" << 0;
    QTest::addRow("card number too long") << -2 << "写卡失败,ID长度>8！" << 0;
    QTest::addRow("error while writing") << -3 << "写卡失败,写卡过程出错！" << 0;
    QTest::addRow("error changing the code") << -4 << "写卡失败,修改密码出错！" << 0;
    // A code outside the listed ones adds no line and no log row.
    QTest::addRow("an answer outside the table") << 2 << "" << 0;
}

void TestCardOperations::onlyAWriteAnsweredOneIsLogged() {
    QFETCH(int, answer);
    QFETCH(QString, line);
    QFETCH(int, logRows);

    ScriptedCardReader &reader = openOnScriptedReader();
    reader.writeAnswer = answer;
    prepareHolder();
    const qint64 logRowsBefore = writeCardLogRows();

    press(m_form->Frame61->cxButton4);
    // Whatever the answer, the frame calls writeic exactly once.
    QCOMPARE(reader.writes, 1);
    QCOMPARE(listed(*m_form->Frame61), line.isEmpty() ? QStringList{} : QStringList{line});
    QCOMPARE(writeCardLogRows(), logRowsBefore + logRows);
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));
}

void TestCardOperations::logNamesTheOperatorQuoted_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<bool>("logged");

    QTest::addRow("plain") << "张敏" << true;
    QTest::addRow("a quote in the name") << "O'Neil" << true;
    QTest::addRow("a quote that would end the text") << "x','Hack" << true;
    // The log procedure refuses a name wider than its column: the one message box.
    QTest::addRow("too wide for the log") << "abcdefghijk" << false;
}

// The operator is changed after the form opens, and the write is still logged under the new name.
// The count query quotes the name with SqlLiteral::text, so a name holding quotes is matched as
// text rather than ending the literal early.
void TestCardOperations::logNamesTheOperatorQuoted() {
    QFETCH(QString, operatorName);
    QFETCH(bool, logged);

    openOnScriptedReader();
    prepareHolder(QStringLiteral("10007"));
    m_currentOperator.set(operatorName, QStringLiteral("操作员"), QStringLiteral("9"));
    const QString operatorLogRows =
        QStringLiteral("select count(*) from opercode where cardno = 10007 and operdo = "
                       "'WriteCard' and operator = ") +
        SqlLiteral::text(operatorName);
    const qint64 before = m_server->scalar(operatorLogRows).asInteger();

    press(m_form->Frame61->cxButton4);
    // The written line is listed even when logging fails; the failure shows only as one LogFailed
    // message.
    QCOMPARE(listed(*m_form->Frame61), QStringList{Written});
    QCOMPARE(m_server->scalar(operatorLogRows).asInteger(), before + (logged ? 1 : 0));
    QCOMPARE(m_messages.texts(Kind::Message), logged ? QStringList{} : QStringList{LogFailed});
}

void TestCardOperations::readerErrorsAreListed_data() {
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("lines");

    QTest::addRow("test: the check fails inside")
        << int(ScriptedCardReader::Failing::Check) << "cxButton1" << QStringList{PortFailed};
    QTest::addRow("read: the reading fails inside")
        << int(ScriptedCardReader::Failing::Read) << "cxButton2" << QStringList{"读卡出错"};
    QTest::addRow("write: the writing fails inside")
        << int(ScriptedCardReader::Failing::Write) << "cxButton4" << QStringList{"写卡失败！"};
}

// The scripted reader throws inside the chosen call, and the frame must turn that into a listed
// line, not a prompt, and leave no log row.
void TestCardOperations::readerErrorsAreListed() {
    QFETCH(int, failing);
    QFETCH(QString, action);
    QFETCH(QStringList, lines);

    ScriptedCardReader &reader = openOnScriptedReader();
    reader.failing = ScriptedCardReader::Failing(failing);
    reader.portState = CardReader::PortFailed; // what the check would have said
    // For a failing read or write the check has to pass first, so only the Check case keeps
    // PortFailed.
    if (reader.failing != ScriptedCardReader::Failing::Check)
        reader.portState = CardReader::PortOpened;
    prepareHolder();
    const qint64 logRowsBefore = writeCardLogRows();

    press(m_form->Frame61->findChild<QPushButton *>(action));
    QCOMPARE(listed(*m_form->Frame61), lines);
    QCOMPARE(writeCardLogRows(), logRowsBefore);
    // After the exception the frame is enabled again and no override cursor is left behind.
    QVERIFY(m_form->Frame61->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_messages.prompts().size(), std::size_t(0));
}

void TestCardOperations::actionsShowTheHourglassAndReadDisablesTheFrame_data() {
    QTest::addColumn<QString>("action");
    // Each entry is "call:cursor:frame state" as duringCall records them.
    QTest::addColumn<QStringList>("calls"); // "call:cursor:frame enabled"

    QTest::addRow("test") << "cxButton1" << QStringList{"checkic:wait:enabled"};
    // Only reading disables the frame, and it does so before the check as well as during Readcard.
    QTest::addRow("read") << "cxButton2"
                          << QStringList{"checkic:wait:disabled", "Readcard:wait:disabled"};
    QTest::addRow("write") << "cxButton4"
                           << QStringList{"checkic:wait:enabled", "writeic:wait:enabled"};
}

void TestCardOperations::actionsShowTheHourglassAndReadDisablesTheFrame() {
    QFETCH(QString, action);
    QFETCH(QStringList, calls);

    ScriptedCardReader &reader = openOnScriptedReader();
    // This answer keeps the write from adding a log row, so only the cursor and frame state are
    // being tested.
    reader.writeAnswer = CardReader::CardNumberTooLong; // no log: the cursor is the point
    prepareHolder();
    QStringList seen;
    // The hook runs inside each reader call, so it records the cursor and frame state while the
    // action is still in progress.
    reader.duringCall = [&](const char *call) {
        const QCursor *cursor = QApplication::overrideCursor();
        seen << QStringLiteral("%1:%2:%3")
                    .arg(QLatin1String(call))
                    .arg(cursor && cursor->shape() == Qt::WaitCursor ? "wait" : "normal")
                    .arg(m_form->Frame61->isEnabled() ? "enabled" : "disabled");
    };

    press(m_form->Frame61->findChild<QPushButton *>(action));
    QCOMPARE(seen, calls);
    // The wait cursor is removed after the action, and the frame is enabled.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(m_form->Frame61->isEnabled());
}

// ---- the main window's command and the screenshot -----------------------------------------

void TestCardOperations::cardReadingCommandOpensTheDialogWithWritingDisabled() {
    // No form is opened here; the command has to build its own dialog from the context.
    insert(1, CardImage::blank(AccessCode));
    m_card = std::make_unique<CardLayer>(std::make_unique<FolderCardReader>(*m_reader), AccessCode);
    m_context.reset(new ScreenContext{*m_data, m_messages, *m_settings, m_currentOperator, m_login,
                                      nullptr, m_card.get()});
    const ScreenCommand command = cardReadingCommand();
    QCOMPARE(command.handler, QStringLiteral("R2Click"));
    // An empty module key means the command needs no access right.
    QCOMPARE(command.moduleKey, QString()); // no right needed
    QVERIFY(command.isAvailable());

    QStringList seen;
    // The queued answer runs when the command shows its modal dialog: it checks that writing is
    // off, presses the test button, keeps the listed lines, and then rejects the dialog.
    m_messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        auto *form = qobject_cast<TForm8 *>(&dialog);
        QVERIFY(form);
        QVERIFY(!form->Frame61->cxButton4->isEnabled());
        QTest::mouseClick(form->Frame61->cxButton1, Qt::LeftButton);
        seen = listed(*form->Frame61);
    });
    WorkArea workArea;
    // Not every command has a prepare step; it is called only when set.
    if (command.prepare)
        command.prepare(*m_context);
    command.open(*m_context, workArea);
    QCOMPARE(m_messages.texts(Kind::Modal), QStringList{QStringLiteral("IC卡操作")});
    QCOMPARE(seen, QStringList{Ready});
    // The command runs a modal dialog and puts no screen into the work area.
    QCOMPARE(workArea.screen(), nullptr);
}

// The screenshot renders a demo card into its own folder; the test checks it adds no log row and
// never connects port 1 of the test's reader folder.
void TestCardOperations::screenshotShowsAReadDemoCard() {
    m_card = std::make_unique<CardLayer>(std::make_unique<FolderCardReader>(*m_reader), AccessCode);
    m_context.reset(new ScreenContext{*m_data, m_messages, *m_settings, m_currentOperator, m_login,
                                      nullptr, m_card.get()});
    const qint64 logRowsBefore = writeCardLogRows();
    const QString folder = m_dir.filePath(QStringLiteral("screenshots"));

    QVERIFY(renderTForm8Screenshot(*m_context, folder));
    const QImage picture(QDir(folder).filePath(QStringLiteral("TForm8.png")));
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 400);
    QCOMPARE(writeCardLogRows(), logRowsBefore);
    QVERIFY(!m_reader->hasPort(1)); // the workstation's reader is not touched
}

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestCardOperations)
#include "tst_cardoperations.moc"
