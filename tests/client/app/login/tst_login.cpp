// The login dialog (TForm28), the lock, the password dialog (TForm27) and the main window's
// three commands that open them, against a real tvk-server with the demo data: every
// statement goes to the server's pwdcompare / pwdencrypt, every dialog is driven through the
// scripted messages service as an operator would press it.

#include "AppSettings.h"
#include "CurrentOperator.h"
#include "Login.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "TDataModule12.h"
#include "TForm27.h"
#include "TForm28.h"
#include "TestServer.h"
#include "Workstation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using tvk::test::TestServer;
using Kind = ScriptedMessageService::Kind;

namespace {

// The administrator's name and password come from the test server, so the demo data and these
// tests agree.
const QString Admin = QString::fromLatin1(TestServer::AdminName);
// The demo operators share the administrator's password.
const QString RightPassword = QString::fromLatin1(TestServer::AdminPassword);
// Not the password of any demo operator, so every try with it is refused.
const QString WrongPassword = QStringLiteral("not-the-password");

// These are the exact texts the client shows. They are compared as wholes against the Message
// entries the scripted service records.
const QString UnknownOperator = QStringLiteral("系统中没有该操作员。");
const QString DuplicateOperator = QStringLiteral("系统中操作员名称有重复，请修改操作员名称。");
const QString PasswordWrong = QStringLiteral("密码错误。");
const QString OperatorGone = QStringLiteral("当前操作员已被注销。");
const QString PasswordsDiffer = QStringLiteral("您输入的密码不匹配，请重新输入新密码。");
const QString OldPasswordWrong = QStringLiteral("原密码错误。");
const QString PasswordChanged = QStringLiteral("密码修改成功。");

// Builds a T-SQL string literal by doubling each single quote. For example, it's becomes 'it''s',
// so test names and passwords with quotes stay one literal in the SQL sent to the server.
QString quoted(const QString &text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Returns "(none)" when no widget has focus, so a focus comparison fails with a readable value
// instead of crashing.
QString objectNameOf(const QWidget *widget) {
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// One try in the login dialog: the name and the password typed, then "确定(&C)".
void tryLogin(TForm28 &dialog, const QString &name, const QString &password) {
    // Sets the edit text directly rather than picking a list item, so names that are not in the
    // list and names with blanks can be typed too.
    dialog.ComboBox1->setEditText(name);
    dialog.MaskEdit1->setText(password);
    QTest::mouseClick(dialog.cxButton1, Qt::LeftButton);
}

// How an operator leaves the login dialog without logging in.
enum class Leave { ExitButton, EscapeKey, WindowClose };

// Each way of leaving goes through a different path: the exit button's click, Escape in the
// password edit, or close() and the dialog's close handling. leavingWithoutLoggingIn checks each
// one for whether the dialog really closed.
void leave(TForm28 &dialog, Leave how) {
    switch (how) {
    case Leave::ExitButton:
        QTest::mouseClick(dialog.cxButton2, Qt::LeftButton);
        break;
    case Leave::EscapeKey:
        QTest::keyClick(dialog.MaskEdit1, Qt::Key_Escape);
        break;
    case Leave::WindowClose:
        dialog.close();
        break;
    }
}

} // namespace

// Needed so that QTest::addColumn<Leave> can hold the enum in data rows.
Q_DECLARE_METATYPE(Leave)

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each row gets its own server with
    // fresh demo data.
    void init();
    // Fails the test if a queued modal answer was never used, which catches a dialog that the code
    // under test did not show. The context is reset before the data module and the server because
    // it holds references into them.
    void cleanup();

    // ---- the login dialog ----
    void dialogsAsTheOperatorSeesThem();
    void showListsTheOperators_data();
    void showListsTheOperators();
    void loginAttempt_data();
    void loginAttempt();
    void duplicateNameIsRefused();
    void operatorAddedAfterTheListWasRead();
    void enterInThePasswordLogsInOnce_data();
    void enterInThePasswordLogsInOnce();
    void wrongPasswordsCountOverTheRun_data();
    void wrongPasswordsCountOverTheRun();
    void leavingWithoutLoggingIn_data();
    void leavingWithoutLoggingIn();
    void loginAndLockCommands_data();
    void loginAndLockCommands();
    void loginReportsTheWorkstation();

    // ---- the password dialog ----
    void changePassword_data();
    void changePassword();
    void currentOperatorGone_data();
    void currentOperatorGone();

private:
    // The static_casts assume the queued modal is the dialog the test expects; a queue mismatch
    // would misread the object.
    TForm28 &loginDialog(QDialog &dialog) { return static_cast<TForm28 &>(dialog); }
    TForm27 &passwordDialog(QDialog &dialog) { return static_cast<TForm27 &>(dialog); }
    // Runs the login command with one queued modal answer: the driver plays the operator.
    void queueLoginDialog(std::function<void(TForm28 &)> drive);
    void logInAtStartUp(const QString &name);
    // A new operator on the server (not in CDSOperator, which was read before); its number.
    qint64 addOperator(const QString &name, const QString &password);
    bool serverAccepts(qint64 operatorId, const QString &password);
    // What the server holds for the operator of exactly this name.
    QString levelOf(const QString &name) {
        return operatorColumn(QStringLiteral("operatorlevel"), name);
    }
    QString numberOf(const QString &name) {
        return operatorColumn(QStringLiteral("operatorid"), name);
    }
    QString operatorColumn(const QString &column, const QString &name);
    qint64 operatorCount() {
        // The demo data starts with three operators. loginAttempt relies on this to show that the
        // quote rows deleted nothing.
        return m_server->scalar(QStringLiteral("select count(*) from operator")).asInteger();
    }
    QStringList messages() const { return m_messages.texts(Kind::Message); }

    // The settings file lives here for the whole run; each init opens a new AppSettings on the
    // same path.
    QTemporaryDir m_dir;
    std::unique_ptr<TestServer> m_server;
    ScriptedMessageService m_messages;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<TDataModule12> m_data;
    std::unique_ptr<CurrentOperator> m_operator;
    // Reset in init so the failed-login counter and the login flag start fresh for every row.
    LoginState m_login;
    // Counts calls to LoginState::endProgram, which init replaces, so ending the program is
    // observed instead of performed.
    int m_programEnds = 0;
    // Holds references to the data module, the messages, the settings, the operator and the login
    // state. It must therefore be destroyed before them, which cleanup does.
    std::unique_ptr<ScreenContext> m_context;
};

void TestLogin::init() {
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // Installed before anything else runs so that every message and modal in the test goes through
    // the scripted service.
    MessageService::install(&m_messages);
    m_messages.clear();
    m_settings = std::make_unique<AppSettings>(m_dir.filePath(QStringLiteral("tvk.ini")));
    TDataModule12::Options options;
    const quint16 port = m_server->port();
    // Points every connection the data module opens at this row's local test server.
    options.beforeConnect = [port](ServerConnection &connection) {
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
    };
    m_data = std::make_unique<TDataModule12>(m_messages, options);
    m_operator = std::make_unique<CurrentOperator>();
    m_programEnds = 0;
    m_login = LoginState{};
    m_login.endProgram = [this] { ++m_programEnds; };
    m_context = std::make_unique<ScreenContext>(
        ScreenContext{*m_data, m_messages, *m_settings, *m_operator, m_login, nullptr});
}

void TestLogin::cleanup() {
    QCOMPARE(m_messages.unanswered(), QStringList());
    m_context.reset();
    m_data.reset();
    m_server.reset();
}

// Queues one modal answer with QDialog::Rejected as its result. The driver receives the shown
// dialog as TForm28 and acts as the operator.
void TestLogin::queueLoginDialog(std::function<void(TForm28 &)> drive) {
    m_messages.queueModal(QDialog::Rejected,
                          [this, drive](QDialog &dialog) { drive(loginDialog(dialog)); });
}

// name is captured by reference; this is valid because the driver runs inside systemLogin, before
// this function returns. The messages are cleared so that later checks see only the step under
// test.
void TestLogin::logInAtStartUp(const QString &name) {
    queueLoginDialog([&](TForm28 &dialog) { tryLogin(dialog, name, RightPassword); });
    QVERIFY(Login::systemLogin(*m_context, nullptr));
    QCOMPARE(m_operator->name(), name);
    m_messages.clear();
}

// The new operator's number is read back as the largest operatorid. The level text is the one
// loginAndLockCommands expects for an ordinary operator.
qint64 TestLogin::addOperator(const QString &name, const QString &password) {
    m_server->batch(QStringLiteral("insert into operator(operatorname, operatorlevel, password) "
                                   "values (%1, '操作员', pwdencrypt(%2))")
                        .arg(quoted(name), quoted(password)));
    return m_server->scalar(QStringLiteral("select max(operatorid) from operator")).asInteger();
}

// The value is read on the server, not from CDSOperator, so it reflects the table as it is now.
QString TestLogin::operatorColumn(const QString &column, const QString &name) {
    return m_server
        ->scalar(QStringLiteral("select %1 from operator where operatorname = %2")
                     .arg(column, quoted(name)))
        .toDisplayString();
}

// pwdcompare gives a non-zero integer when the password matches the stored pwdencrypt value. The
// checks below therefore test the server's copy, not the dialog.
bool TestLogin::serverAccepts(qint64 operatorId, const QString &password) {
    const Value compared = m_server->scalar(
        QStringLiteral("select pwdcompare(%1, (select password from operator where "
                       "operatorid = %2))")
            .arg(quoted(password))
            .arg(operatorId));
    return compared.asInteger() != 0;
}

// Equal minimum and maximum sizes mean a fixed-size window. The login dialog has neither a close
// button nor a system menu, while the password dialog keeps its system menu but has no maximise
// button.
void TestLogin::dialogsAsTheOperatorSeesThem() {
    TForm28 login(*m_context);
    QCOMPARE(login.windowTitle(), QStringLiteral("TVK系统登录"));
    QVERIFY(!login.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!login.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(login.minimumSize(), login.maximumSize());
    QCOMPARE(login.Label1->text(), QStringLiteral("用户名(&N):"));
    QCOMPARE(login.Label2->text(), QStringLiteral("密码(&P):"));
    QVERIFY(login.Label1->font().bold() && login.Label2->font().bold());
    QCOMPARE(login.Label1->buddy(), login.ComboBox1);
    QVERIFY(login.ComboBox1->isEditable());
    QCOMPARE(login.MaskEdit1->echoMode(), QLineEdit::Password);
    QCOMPARE(login.cxButton1->text(), QStringLiteral("确定(&C)"));
    QVERIFY(login.cxButton1->isDefault());
    QCOMPARE(login.cxButton2->text(), QStringLiteral("退出(&X)"));
    QVERIFY(!login.Image1->pixmap().isNull());

    // The current operator is set first because the password dialog's title carries the operator's
    // name.
    m_operator->set(Admin, QStringLiteral("管理员"), numberOf(Admin));
    TForm27 password(*m_context);
    password.show();
    QCOMPARE(password.windowTitle(), QStringLiteral("修改[admin]个人登陆密码"));
    QVERIFY(password.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!password.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(password.minimumSize(), password.maximumSize());
    QCOMPARE(
        QStringList({password.Label1->text(), password.Label2->text(), password.Label3->text()}),
        QStringList(
            {QStringLiteral("原密码:"), QStringLiteral("新密码:"), QStringLiteral("确认新密码:")}));
    for (const QLineEdit *edit : {password.MaskOld, password.MaskNew, password.MaskAgain})
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(password.cxButton1->text(), QStringLiteral("确认"));
    QCOMPARE(password.cxButton2->text(), QStringLiteral("取消"));
    QVERIFY(!password.Image1->pixmap().isNull());
    QVERIFY(password.Image1->geometry().left() > password.MaskOld->geometry().right());
}

// The operator is added on the server after CDSOperator was read. Only a closed list is read
// again, so only that row shows the new name.
void TestLogin::showListsTheOperators_data() {
    QTest::addColumn<bool>("closedBefore");
    QTest::addColumn<QStringList>("listed");

    // An operator is added on the server before the dialog shows.
    QTest::addRow("an open list is not read again")
        << false << QStringList({Admin, QStringLiteral("张敏"), QStringLiteral("李强")});
    QTest::addRow("a closed list is opened")
        << true
        << QStringList(
               {Admin, QStringLiteral("张敏"), QStringLiteral("李强"), QStringLiteral("赵六")});
}

// Shown twice: each show starts again from an empty password and the first operator.
void TestLogin::showListsTheOperators() {
    QFETCH(bool, closedBefore);
    QFETCH(QStringList, listed);
    addOperator(QStringLiteral("赵六"), RightPassword);
    if (closedBefore)
        m_data->CDSOperator->close();
    TForm28 dialog(*m_context);
    QStringList seen;
    // Records the list, the current name and the password, then types different values. The second
    // showing therefore proves that showing again resets both fields.
    const auto look = [&](QDialog &) {
        QStringList names;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            names << dialog.ComboBox1->itemText(i);
        seen << names.join(u',') << dialog.ComboBox1->currentText() << dialog.MaskEdit1->text();
        dialog.ComboBox1->setEditText(QStringLiteral("李强"));
        dialog.MaskEdit1->setText(QStringLiteral("typed"));
    };
    m_messages.queueModal(QDialog::Rejected, look);
    m_messages.queueModal(QDialog::Rejected, look);

    m_messages.execModal(dialog);
    m_messages.execModal(dialog);

    // For every showing: the listed names, the first operator selected, and an empty password.
    const QStringList once = {listed.join(u','), Admin, QString()};
    QCOMPARE(seen, once + once);
    QVERIFY(m_data->CDSOperator->isActive());
    QCOMPARE(messages(), QStringList());
}

// The listed column says whether the level and number come from CDSOperator. When the server
// accepts a name the list lacks, the operator is logged in under the name as typed, with empty
// level and number.
void TestLogin::loginAttempt_data() {
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: logged in
    QTest::addColumn<QString>("focus");   // where the operator goes on after a refusal
    QTest::addColumn<QString>("loggedInAs");
    QTest::addColumn<bool>("listed"); // level and number from CDSOperator, else empty

    QTest::addRow("the administrator") << Admin << RightPassword << ""
                                       << "" << Admin << true;
    QTest::addRow("blanks around the name are not part of it") << "  张敏 " << RightPassword << ""
                                                               << ""
                                                               << "张敏" << true;
    QTest::addRow("a name the server matches but the list does not")
        << "ADMIN" << RightPassword << ""
        << ""
        << "ADMIN" << false;
    QTest::addRow("wrong password") << "李强" << WrongPassword << PasswordWrong << "MaskEdit1"
                                    << "" << false;
    QTest::addRow("a blank after the password is part of it")
        << Admin << RightPassword + u' ' << PasswordWrong << "MaskEdit1"
        << "" << false;
    QTest::addRow("unknown name") << "王五" << RightPassword << UnknownOperator << "ComboBox1"
                                  << "" << false;
    QTest::addRow("no name") << "" << RightPassword << UnknownOperator << "ComboBox1"
                             << "" << false;
    // Quotes in the name or the password must be taken as part of the text. The rows expect a
    // plain refusal, and operatorCount checks that no row was removed.
    QTest::addRow("a quote in the name")
        << "admin' or '1'='1" << RightPassword << UnknownOperator << "ComboBox1"
        << "" << false;
    QTest::addRow("a quote in the password")
        << Admin << "' or 1=1; delete from operator --" << PasswordWrong << "MaskEdit1"
        << "" << false;
}

void TestLogin::loginAttempt() {
    QFETCH(QString, typedName);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, loggedInAs);
    QFETCH(bool, listed);
    QString focusAfter;
    bool openAfter = false;
    // Focus and visibility are read right after the click, while the dialog is still being driven,
    // because a refusal keeps it open.
    queueLoginDialog([&](TForm28 &dialog) {
        tryLogin(dialog, typedName, password);
        focusAfter = objectNameOf(dialog.focusWidget());
        openAfter = dialog.isVisible();
    });

    const bool loggedIn = Login::systemLogin(*m_context, nullptr);

    const bool refused = !message.isEmpty();
    QCOMPARE(messages(), refused ? QStringList({message}) : QStringList());
    QCOMPARE(loggedIn, !refused);
    QCOMPARE(m_login.loggedIn, !refused);
    QCOMPARE(openAfter, refused);
    if (refused)
        QCOMPARE(focusAfter, focus);
    // The counter is one more than the number of wrong passwords so far: 1 with none, 2 after one
    // wrong password. Unknown and empty names do not raise it.
    QCOMPARE(m_login.failedLogins, message == PasswordWrong ? 2 : 1);
    QCOMPARE(m_programEnds, 0);
    QCOMPARE(m_operator->name(), loggedInAs);
    QCOMPARE(m_operator->level(), listed ? levelOf(loggedInAs) : QString());
    QCOMPARE(m_operator->number(), listed ? numberOf(loggedInAs) : QString());
    QCOMPARE(operatorCount(), 3);
}

// Two operators with the same name are refused before any password check, so the counter stays at
// 1.
void TestLogin::duplicateNameIsRefused() {
    addOperator(QStringLiteral("王芳"), RightPassword);
    addOperator(QStringLiteral("王芳"), RightPassword);
    queueLoginDialog(
        [](TForm28 &dialog) { tryLogin(dialog, QStringLiteral("王芳"), RightPassword); });

    QVERIFY(!Login::systemLogin(*m_context, nullptr));

    QCOMPARE(messages(), QStringList({DuplicateOperator}));
    QCOMPARE(m_login.failedLogins, 1);
    QCOMPARE(m_operator->name(), QString());
}

// Another workstation added the operator after this one read CDSOperator: the server knows
// the name and the password, the list has neither level nor number for it.
void TestLogin::operatorAddedAfterTheListWasRead() {
    // The quote in the password also exercises quoted() in addOperator and the login's handling of
    // the password.
    addOperator(QStringLiteral("赵六"), QStringLiteral("赵六's own"));
    QStringList listed;
    queueLoginDialog([&](TForm28 &dialog) {
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            listed << dialog.ComboBox1->itemText(i);
        tryLogin(dialog, QStringLiteral("赵六"), QStringLiteral("赵六's own"));
    });

    QVERIFY(Login::systemLogin(*m_context, nullptr));

    QVERIFY(!listed.contains(QStringLiteral("赵六")));
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_operator->name(), QStringLiteral("赵六"));
    QCOMPARE(m_operator->level(), QString());
    QCOMPARE(m_operator->number(), QString());
}

void TestLogin::enterInThePasswordLogsInOnce_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("failedLogins");

    QTest::addRow("right") << RightPassword << QStringList() << 1;
    QTest::addRow("wrong") << WrongPassword << QStringList({PasswordWrong}) << 2;
}

// Return in the password edit must make exactly one attempt. A wrong password yielding 2, not 3,
// shows it was not tried twice.
void TestLogin::enterInThePasswordLogsInOnce() {
    QFETCH(QString, password);
    QFETCH(QStringList, shown);
    QFETCH(int, failedLogins);
    queueLoginDialog([&](TForm28 &dialog) {
        dialog.ComboBox1->setEditText(Admin);
        dialog.MaskEdit1->setText(password);
        QTest::keyClick(dialog.MaskEdit1, Qt::Key_Return);
    });

    QCOMPARE(Login::systemLogin(*m_context, nullptr), shown.isEmpty());

    QCOMPARE(messages(), shown);
    QCOMPARE(m_login.failedLogins, failedLogins);
}

// Each string is one showing, and its words are the tries in order. For example, "wrong wrong
// right", "wrong" makes three wrong tries: the counter reaches 4 and the program ends in showing
// 1.
void TestLogin::wrongPasswordsCountOverTheRun_data() {
    QTest::addColumn<QStringList>("run");   // per showing of the dialog: its tries, in order
    QTest::addColumn<int>("endsInShowing"); // -1: the program goes on
    QTest::addColumn<int>("failedLogins");

    // The first showing is the start-up login, each later one a lock.
    QTest::addRow("three wrong at start-up") << QStringList({"wrong wrong wrong"}) << 0 << 4;
    QTest::addRow("two wrong at start-up, one at the next lock")
        << QStringList({"wrong wrong right", "wrong"}) << 1 << 4;
    QTest::addRow("two wrong, then right at every lock")
        << QStringList({"wrong wrong right", "right", "right"}) << -1 << 3;
    QTest::addRow("one wrong at each of three showings")
        << QStringList({"wrong right", "wrong right", "wrong"}) << 2 << 4;
}

// The counter is never reset: the third wrong password of the run ends the program, however
// many logins lay between.
void TestLogin::wrongPasswordsCountOverTheRun() {
    QFETCH(QStringList, run);
    QFETCH(int, endsInShowing);
    QFETCH(int, failedLogins);
    int endedIn = -1;
    int wrongTries = 0;
    // The loop stops after the showing in which the program ended, so later showings in a row are
    // never queued.
    for (int showing = 0; showing < run.size() && endedIn < 0; ++showing) {
        const QStringList tries = run.at(showing).split(u' ');
        wrongTries += int(tries.count(QStringLiteral("wrong")));
        queueLoginDialog([&](TForm28 &dialog) {
            // Tries after the dialog has closed, by a successful login or the end of the program,
            // are skipped.
            for (const QString &attempt : tries)
                if (dialog.isVisible())
                    tryLogin(dialog, Admin,
                             attempt == QStringLiteral("right") ? RightPassword : WrongPassword);
        });
        // The first showing is the start-up login; each later one is a lock.
        const bool loggedIn = showing == 0 ? Login::systemLogin(*m_context, nullptr)
                                           : Login::systemLock(*m_context, nullptr);
        if (m_programEnds > 0)
            endedIn = showing;
        // A showing reports success only if the program did not end during it.
        QCOMPARE(loggedIn, endedIn < 0);
    }

    QCOMPARE(endedIn, endsInShowing);
    QCOMPARE(m_programEnds, endsInShowing < 0 ? 0 : 1);
    QCOMPARE(m_login.failedLogins, failedLogins);
    // Each wrong try shows one PasswordWrong message, so the count equals the wrong words in the
    // showings that ran.
    QCOMPARE(messages(), QStringList(wrongTries, PasswordWrong));
}

// At start-up, Escape and closing the window leave the dialog open, and only the exit button ends
// the program. A failed try clears the login flag, so the exit button then ends the program too,
// while closing still does nothing.
void TestLogin::leavingWithoutLoggingIn_data() {
    QTest::addColumn<bool>("loggedInBefore");
    QTest::addColumn<bool>("failedTryFirst");
    QTest::addColumn<Leave>("how");
    QTest::addColumn<bool>("programEnds");
    QTest::addColumn<bool>("closes");

    QTest::addRow("退出 at start-up ends the program")
        << false << false << Leave::ExitButton << true << true;
    QTest::addRow("退出 while logged in keeps the operator")
        << true << false << Leave::ExitButton << false << true;
    QTest::addRow("退出 after a failed try ends the program")
        << true << true << Leave::ExitButton << true << true;
    QTest::addRow("Escape at start-up does nothing")
        << false << false << Leave::EscapeKey << false << false;
    QTest::addRow("Escape while logged in closes")
        << true << false << Leave::EscapeKey << false << true;
    QTest::addRow("closing the window at start-up does nothing")
        << false << false << Leave::WindowClose << false << false;
    QTest::addRow("closing the window after a failed try does nothing")
        << true << true << Leave::WindowClose << false << false;
    QTest::addRow("closing the window while logged in closes")
        << true << false << Leave::WindowClose << false << true;
}

void TestLogin::leavingWithoutLoggingIn() {
    QFETCH(bool, loggedInBefore);
    QFETCH(bool, failedTryFirst);
    QFETCH(Leave, how);
    QFETCH(bool, programEnds);
    QFETCH(bool, closes);
    // The current operator is set in every row so the check below proves that leaving never
    // replaces or clears it.
    m_login.loggedIn = loggedInBefore;
    m_operator->set(Admin, QStringLiteral("管理员"), QStringLiteral("1"));
    bool closed = false;
    queueLoginDialog([&](TForm28 &dialog) {
        if (failedTryFirst)
            tryLogin(dialog, QStringLiteral("李强"), WrongPassword);
        leave(dialog, how);
        closed = !dialog.isVisible();
    });

    Login::systemLogin(*m_context, nullptr);

    QCOMPARE(closed, closes);
    QCOMPARE(m_programEnds, programEnds ? 1 : 0);
    QCOMPARE(messages(), failedTryFirst ? QStringList({PasswordWrong}) : QStringList());
    // A failed try clears the login flag even though the operator's name remains.
    QCOMPARE(m_login.loggedIn, loggedInBefore && !failedTryFirst);
    QCOMPARE(m_operator->name(), Admin);
}

// FormCloseQuery answers whether the dialog may close while shown. The login command keeps the
// flag and allows it; the lock clears the flag and refuses.
void TestLogin::loginAndLockCommands_data() {
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("mayCloseWhileShown");

    QTest::addRow("系统登录 keeps the login flag") << false << true;
    QTest::addRow("系统锁定 clears it") << true << false;
}

// Either way a successful login makes the one who logged in the current operator.
void TestLogin::loginAndLockCommands() {
    QFETCH(bool, lock);
    QFETCH(bool, mayCloseWhileShown);
    logInAtStartUp(Admin);
    // Starts opposite to the expected value, so the comparison fails if the driver never ran.
    bool mayClose = !mayCloseWhileShown;
    queueLoginDialog([&](TForm28 &dialog) {
        mayClose = dialog.FormCloseQuery();
        tryLogin(dialog, QStringLiteral("李强"), RightPassword);
    });

    QVERIFY(lock ? Login::systemLock(*m_context, nullptr)
                 : Login::systemLogin(*m_context, nullptr));

    QCOMPARE(mayClose, mayCloseWhileShown);
    QCOMPARE(m_operator->name(), QStringLiteral("李强"));
    QCOMPARE(m_operator->level(), QStringLiteral("操作员"));
    QCOMPARE(m_operator->number(), numberOf(QStringLiteral("李强")));
}

// The server logs the workstation's address, host name and operator. QTRY_VERIFY2 polls because
// the line may appear only after systemLogin has returned.
void TestLogin::loginReportsTheWorkstation() {
    logInAtStartUp(QStringLiteral("张敏"));

    const QString arrival = QStringLiteral("client %1;%2;张敏 arrives")
                                .arg(Workstation::localAddress(), Workstation::hostName());
    QTRY_VERIFY2(m_server->log().contains(arrival), qPrintable(m_server->log()));
}

// A trailing blank makes the old password wrong. An empty new password is accepted. A new password
// with quotes is stored as typed, and operatorCount shows nothing was deleted.
void TestLogin::changePassword_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed");

    const QString old = QStringLiteral("old secret");
    QTest::addRow("the confirmation differs") << old << "new secret"
                                              << "new secret " << PasswordsDiffer << false;
    QTest::addRow("wrong old password") << "old"
                                        << "new"
                                        << "new" << OldPasswordWrong << false;
    QTest::addRow("a blank after the old password") << old + u' ' << "new"
                                                    << "new" << OldPasswordWrong << false;
    QTest::addRow("changed") << old << "new secret"
                             << "new secret" << PasswordChanged << true;
    QTest::addRow("changed to nothing") << old << ""
                                        << "" << PasswordChanged << true;
    QTest::addRow("a quote in the new password")
        << old << "it's'); delete from operator --"
        << "it's'); delete from operator --" << PasswordChanged << true;
}

void TestLogin::changePassword() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(bool, changed);
    const QString stored = QStringLiteral("old secret");
    const qint64 id = addOperator(QStringLiteral("钱七"), stored);
    // The number is the real operatorid, so the dialog finds the operator on the server and can
    // change its password.
    m_operator->set(QStringLiteral("钱七"), QStringLiteral("操作员"), QString::number(id));
    QString caption;
    QString focus;
    bool open = false;
    m_messages.queueModal(QDialog::Rejected, [&](QDialog &shown) {
        TForm27 &dialog = passwordDialog(shown);
        caption = dialog.windowTitle();
        dialog.MaskOld->setText(oldPassword);
        dialog.MaskNew->setText(newPassword);
        dialog.MaskAgain->setText(confirmation);
        QTest::mouseClick(dialog.cxButton1, Qt::LeftButton);
        focus = objectNameOf(dialog.focusWidget());
        open = dialog.isVisible();
    });
    const qint64 operators = operatorCount();

    Login::changePassword(*m_context, nullptr);

    QCOMPARE(caption, QStringLiteral("修改[钱七]个人登陆密码"));
    QCOMPARE(messages(), QStringList({message}));
    QCOMPARE(open, !changed);
    if (message == OldPasswordWrong)
        QCOMPARE(focus, QStringLiteral("MaskOld"));
    // After a change the old password fails. Otherwise it still works, and the new password works
    // only if it equals the stored one, which no row uses.
    QCOMPARE(serverAccepts(id, stored), !changed);
    QCOMPARE(serverAccepts(id, newPassword), changed || newPassword == stored);
    QCOMPARE(operatorCount(), operators);
}

void TestLogin::currentOperatorGone_data() {
    QTest::addColumn<bool>("deleted"); // else: logged in before the list knew the operator

    QTest::addRow("deleted by another workstation") << true;
    QTest::addRow("never had a number") << false;
}

// The dialog says so and closes by itself, right after it was shown.
void TestLogin::currentOperatorGone() {
    QFETCH(bool, deleted);
    QString number;
    if (deleted) {
        const qint64 id = addOperator(QStringLiteral("孙八"), RightPassword);
        m_server->batch(QStringLiteral("delete from operator where operatorid = %1").arg(id));
        number = QString::number(id);
    }
    m_operator->set(QStringLiteral("孙八"), QStringLiteral("操作员"), number);
    bool closedItself = false;
    QString caption;
    // QDialog::Accepted is queued here; the driver only waits and never presses a button.
    m_messages.queueModal(QDialog::Accepted, [&](QDialog &dialog) {
        closedItself = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
        caption = dialog.windowTitle();
    });

    Login::changePassword(*m_context, nullptr);

    QCOMPARE(messages(), QStringList({OperatorGone}));
    QVERIFY(closedItself);
    QCOMPARE(caption, QString());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
