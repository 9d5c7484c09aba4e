// The account screens one at a time against a real demo server: the recommended number and
// its check, the type without a fee row, the details screen's search and a NULL Pclass, the
// transfer screen's button and required entries, and the closing dialog's button.
#include "AccountCommands.h"
#include "AccountFixture.h"
#include "AccountScreenshots.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "TForm5.h"
#include "TFrame11.h"
#include "TFrame18.h"
#include "TFrame2.h"
#include "TFrame3.h"
#include "TFrame4.h"
#include "TvkApplication.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// Expected texts are compared with the whole list the scripted message service recorded, so every
// character must match what the screen shows.
const QString TakenMessage = QStringLiteral("该用户卡号已经被占用请选择其他卡号.");
const QString InvalidNumberMessage = QStringLiteral("请输入有效的用户卡号");
const QString ClosedAccount = QStringLiteral("已退户");

} // namespace

// Each slot gets a new fixture from init() and loses it in cleanup(), so every test, and every
// data row, starts on an unchanged demo store with an empty message log.
class TestAccountScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recommendedNumber();
    void checkButton_data();
    void checkButton();
    void refusalKeepsTheTypedCardNumber();
    void typeWithoutFeeRowClosesTheScreen();
    void detailsSearch_data();
    void detailsSearch();
    void detailsSaveGivesNullPclassTheTreesMask();
    void transferNeedsASubscriber();
    void transferRequiresNameAndType_data();
    void transferRequiresNameAndType();
    void closingButtonFollowsTheShownSubscriber_data();
    void closingButtonFollowsTheShownSubscriber();
    void closingWithoutSubscriberCallsNothing();
    void screenshotsSaveNothing();

private:
    template <typename Screen> Screen *open(const ScreenCommand &command);
    // Only texts recorded as Kind::Message are returned; modal dialogs and errors are recorded
    // under other kinds and are checked separately where a test needs them.
    QStringList messages() const { return m_fixture->messages.texts(Kind::Message); }

    std::unique_ptr<AccountFixture> m_fixture;
};

void TestAccountScreens::init() {
    m_fixture = std::make_unique<AccountFixture>();
    // QVERIFY2 stops the test here with the fixture's own reason, so a server or data module that
    // failed to start does not show up later as a null screen.
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

void TestAccountScreens::cleanup() {
    // Resetting destroys the fixture before the next init(), which removes its temporary
    // directories, so nothing one test wrote is seen by the next.
    m_fixture.reset();
}

// The screen as the main window opens it; null when the command hosted nothing.
template <typename Screen> Screen *TestAccountScreens::open(const ScreenCommand &command) {
    // prepare is optional and runs first on the same context that open then uses; processEvents
    // delivers what was queued while opening before the screen is inspected, and qobject_cast
    // yields null when the hosted screen has another type, which the callers' QVERIFY catches.
    if (command.prepare)
        command.prepare(m_fixture->context());
    command.open(m_fixture->context(), m_fixture->workArea());
    QApplication::processEvents();
    return qobject_cast<Screen *>(m_fixture->workArea().screen());
}

// ---- new subscriber ------------------------------------------------------------------------

void TestAccountScreens::recommendedNumber() {
    auto *screen = open<TFrame2>(newUserCommand());
    QVERIFY(screen);
    AccountFixture::click(screen->cxButton2);
    // 10051 is one above the demo store's highest card number, 10050.
    QCOMPARE(screen->Edit1->text(), QStringLiteral("10051"));

    // The delete goes through the fixture's own connection, so the second click must ask the store
    // again; with no rows left the recommendation starts at 1.
    m_fixture->execute(QStringLiteral("delete from userinfo"));
    AccountFixture::click(screen->cxButton2);
    QCOMPARE(screen->Edit1->text(), QStringLiteral("1"));
}

// "检查": a free number moves on to the card number field, which takes it; anything else
// stays in the recommendation with its message.
void TestAccountScreens::checkButton_data() {
    // Columns: the text typed into the recommendation, the expected message (empty means none at
    // all), the object name of the focused widget after the click, and what the card number field
    // then holds.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("cardNumberField");
    QTest::addRow("free") << "10051"
                          << ""
                          << "DBEdit1"
                          << "10051";
    // Surrounding blanks are trimmed, so " 10060 " lands in the card number field as 10060.
    QTest::addRow("free, with blanks") << " 10060 "
                                       << ""
                                       << "DBEdit1"
                                       << "10060";
    QTest::addRow("taken") << "10001" << TakenMessage << "Edit1"
                           << "";
    QTest::addRow("a letter") << "100a1" << InvalidNumberMessage << "Edit1"
                              << "";
    // A leading sign is refused as an invalid number rather than read as a negative one.
    QTest::addRow("a sign") << "-10051" << InvalidNumberMessage << "Edit1"
                            << "";
    QTest::addRow("a quote") << "1' or '1'='1" << InvalidNumberMessage << "Edit1"
                             << "";
    // Only blanks: no message, focus stays on the check button, and the card number field stays
    // empty.
    QTest::addRow("blank") << "  "
                           << ""
                           << "cxButton6"
                           << "";
}

void TestAccountScreens::checkButton() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(QString, cardNumberField);
    auto *screen = open<TFrame2>(newUserCommand());
    QVERIFY(screen);
    AccountFixture::typeInto(screen->Edit1, typed);

    AccountFixture::click(screen->cxButton6);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // Checked first so that a lost focus fails here instead of dereferencing a null pointer on the
    // next line.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(screen->DBEdit1->text(), cardNumberField);
}

// A refused card number stays as typed for the operator to correct: the focus coming back
// does not put the recommended number over it.
void TestAccountScreens::refusalKeepsTheTypedCardNumber() {
    auto *screen = open<TFrame2>(newUserCommand());
    QVERIFY(screen);
    // The recommendation is filled first, so there is a number that could be written over the
    // refused one when the focus comes back.
    AccountFixture::click(screen->cxButton2);
    AccountFixture::typeInto(screen->DBEdit1, QStringLiteral("12x4"));
    AccountFixture::typeInto(screen->DBEdit2, QStringLiteral("王五"));

    // cxButton1 submits; the letter in "12x4" makes it refuse with the invalid-number message.
    AccountFixture::click(screen->cxButton1);
    QCOMPARE(messages(), QStringList{InvalidNumberMessage});
    QCOMPARE(QApplication::focusWidget(), screen->DBEdit1);
    QCOMPARE(screen->DBEdit1->text(), QStringLiteral("12x4"));
    // The new row is still being edited: the refusal neither posts nor cancels it.
    QCOMPARE(m_fixture->data().CDSUserinfo->state(), DataSetState::Insert);
}

void TestAccountScreens::typeWithoutFeeRowClosesTheScreen() {
    auto *screen = open<TFrame2>(newUserCommand());
    QVERIFY(screen);
    // A type another counter deleted from the fee table after the list was filled.
    m_fixture->execute(QStringLiteral("delete from ChargeSort where Feestatic = '宾馆酒店'"));
    // The data set is refreshed so it lacks the deleted type, while the combo box still lists it.
    m_fixture->data().CDSChargeSort->refresh();

    AccountFixture::choose(screen->DBComboBox1, QStringLiteral("宾馆酒店"));
    QCOMPARE(messages(), QStringList{QStringLiteral("没有找到与该用户对应的收费标准，无法收费。")});
    // The close-screen event is posted, and the fixture counts it in its event filter only once
    // the event loop delivers it, so QTRY_COMPARE polls instead of reading the count once.
    QTRY_COMPARE(m_fixture->closeScreenEvents(), 1);

    // Cleared so the second choice is checked against an empty log.
    m_fixture->messages.clear();
    AccountFixture::choose(screen->DBComboBox1, QStringLiteral("商业用户"));
    QCOMPARE(messages(), QStringList());
    // The fee table's current row follows the type chosen in the combo box.
    QCOMPARE(m_fixture->data().CDSChargeSort->displayText(QStringLiteral("Feestatic")),
             QStringLiteral("商业用户"));
}

// ---- details change ------------------------------------------------------------------------

void TestAccountScreens::detailsSearch_data() {
    // Columns: text typed into the search entry, expected message, card number shown after the
    // search, and the search entry's text afterwards.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownCardNumber");
    QTest::addColumn<QString>("entryAfter");
    // The lookup trims the blanks, yet the entry keeps the text exactly as typed.
    QTest::addRow("found") << " 10002 "
                           << ""
                           << "10002"
                           << " 10002 ";
    QTest::addRow("leading zeros") << "010003"
                                   << ""
                                   << "10003"
                                   << "010003";
    // An unknown number leaves subscriber 10001 shown and puts its number back into the entry.
    QTest::addRow("no such subscriber") << "99999"
                                        << "没有找到卡号为: 99999 的用户"
                                        << "10001"
                                        << "10001";
    // Unlike an unknown number, an invalid entry is left as typed for correcting.
    QTest::addRow("not a number") << "10a02" << InvalidNumberMessage << "10001"
                                  << "10a02";
    QTest::addRow("blank") << "   "
                           << ""
                           << "10001"
                           << "   ";
}

void TestAccountScreens::detailsSearch() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shownCardNumber);
    QFETCH(QString, entryAfter);
    // 10001 is made current first, so every failed search must leave it shown.
    m_fixture->showSubscriber(10001);
    auto *screen = open<TFrame3>(modifyUserinfoCommand());
    QVERIFY(screen);
    AccountFixture::typeInto(screen->Edit1, typed);

    AccountFixture::click(screen->SpeedButton1);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(screen->cxDBTextEdit1->text(), shownCardNumber);
    QCOMPARE(screen->Edit1->text(), entryAfter);
    // Reading the name from the store proves the screen moved to the right row, not just that it
    // rewrote the number field.
    const QString storedName =
        m_fixture
            ->scalar(QStringLiteral("select username from userinfo where cardno = ") +
                     shownCardNumber)
            .asText();
    QCOMPARE(screen->cxDBTextEdit2->text(), storedName);
}

void TestAccountScreens::detailsSaveGivesNullPclassTheTreesMask() {
    // Done behind the client's back, so the screen loads a NULL Pclass.
    m_fixture->execute(QStringLiteral("update userinfo set Pclass = null where cardno = 10004"));
    m_fixture->showSubscriber(10004);
    auto *screen = open<TFrame3>(modifyUserinfoCommand());
    QVERIFY(screen);
    // A NULL Pclass shows as an empty tree, mask 0.
    QCOMPARE(screen->Frame41->preferenceMask(), 0);

    // Saving writes the tree's mask 0 over the NULL and logs exactly one details change.
    AccountFixture::click(screen->cxButton1);
    QCOMPARE(m_fixture->rows(QStringLiteral("select Pclass from userinfo where cardno = 10004")),
             QStringLiteral("0"));
    QCOMPARE(m_fixture->count(QStringLiteral("opercode"),
                              QStringLiteral("cardno = 10004 and operdo = '修改用户信息'")),
             1);
    QCOMPARE(messages(), QStringList());
    // After a save, the button stays disabled until the next change.
    QVERIFY(!screen->cxButton1->isEnabled());
}

// ---- transfer ------------------------------------------------------------------------------

void TestAccountScreens::transferNeedsASubscriber() {
    // Closing the data set leaves no current subscriber when the screen opens.
    m_fixture->data().CDSUserinfo->close();
    auto *screen = open<TFrame11>(cedingAccountCommand());
    QVERIFY(screen);
    QVERIFY(!screen->cxButton1->isEnabled());
    QCOMPARE(screen->CB_Usertype->currentText(), QString());
    // With no subscriber, the type combo shows nothing but still lists its 4 types.
    QCOMPARE(screen->CB_Usertype->count(), 4);

    // The already open screen follows the data set: showing a subscriber enables the button and
    // fills its card number.
    m_fixture->showSubscriber(10005);
    QVERIFY(screen->cxButton1->isEnabled());
    QCOMPARE(screen->cxDBTextEdit1->text(), QStringLiteral("10005"));
}

void TestAccountScreens::transferRequiresNameAndType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addRow("no name") << "  "
                             << "普通用户"
                             << "用户姓名不能为空";
    QTest::addRow("no type") << "赵六"
                             << ""
                             << "用户类型不能为空";
}

void TestAccountScreens::transferRequiresNameAndType() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, message);
    m_fixture->showSubscriber(10005);
    // The whole row as text, to prove that a refused submit changed nothing in it.
    const QString before =
        m_fixture->rows(QStringLiteral("select * from userinfo where cardno = 10005"));
    auto *screen = open<TFrame11>(cedingAccountCommand());
    QVERIFY(screen);
    AccountFixture::typeInto(screen->Ed_name, name);
    // An empty type means the combo box is left blank.
    if (!type.isEmpty())
        AccountFixture::choose(screen->CB_Usertype, type);

    AccountFixture::click(screen->cxButton1);
    QCOMPARE(messages(), QStringList{message});
    QCOMPARE(m_fixture->rows(QStringLiteral("select * from userinfo where cardno = 10005")),
             before);
    // The button stays enabled after a refusal, so the operator can correct and submit again.
    QVERIFY(screen->cxButton1->isEnabled());
}

// ---- account closing -----------------------------------------------------------------------

// Looks up each card number in turn on the dialog's panel; the button state after the last.
void TestAccountScreens::closingButtonFollowsTheShownSubscriber_data() {
    // Card numbers are looked up in order. An unknown number keeps whatever was shown before, so
    // the button state follows the last known subscriber, and it stays disabled when nothing was
    // shown.
    QTest::addColumn<QStringList>("lookups");
    QTest::addColumn<bool>("enabled");
    QTest::addRow("a subscriber") << QStringList{"10006"} << true;
    QTest::addRow("a closed account") << QStringList{"10007"} << false;
    QTest::addRow("unknown after a subscriber") << QStringList{"10006", "99999"} << true;
    QTest::addRow("unknown after a closed account") << QStringList{"10007", "99999"} << false;
    QTest::addRow("unknown, nothing shown before") << QStringList{"99999"} << false;
}

void TestAccountScreens::closingButtonFollowsTheShownSubscriber() {
    QFETCH(QStringList, lookups);
    QFETCH(bool, enabled);
    // Setting the name to the closed-account marker is what makes 10007 read as a closed account.
    m_fixture->execute(
        QStringLiteral("update userinfo set username = '已退户' where cardno = 10007"));
    // Closed so the dialog starts with no subscriber shown.
    m_fixture->data().CDSUserinfo->close();
    // Starts opposite to the expectation, so the test fails if the handler never ran.
    bool wasEnabled = !enabled;
    // The handler runs while the dialog is up and then answers Rejected; it captures by reference
    // because its result is read only after open returns.
    m_fixture->messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        auto &closing = static_cast<TForm5 &>(dialog);
        QVERIFY(!closing.Button1->isEnabled()); // nothing shown at first
        for (const QString &cardNumber : lookups) {
            closing.Frame181->cxTE_CardNo->setText(cardNumber);
            AccountFixture::click(closing.Frame181->cxButton1);
        }
        wasEnabled = closing.Button1->isEnabled();
    });
    open<QWidget>(accountClosingCommand());
    // Exactly one modal dialog was shown during the test.
    QCOMPARE(m_fixture->messages.texts(Kind::Modal), QStringList{QStringLiteral("退户")});
    QCOMPARE(wasEnabled, enabled);
}

void TestAccountScreens::closingWithoutSubscriberCallsNothing() {
    m_fixture->data().CDSUserinfo->close();
    const qint64 history = m_fixture->count(QStringLiteral("BoxHistory"));
    m_fixture->messages.queueModal(
        QDialog::Rejected, [](QDialog &dialog) { static_cast<TForm5 &>(dialog).Button1Click(); });
    open<QWidget>(accountClosingCommand());
    QCOMPARE(messages(), QStringList{QStringLiteral("请先指定有效用户。")});
    // An unchanged BoxHistory count shows that the refused click wrote no history row.
    QCOMPARE(m_fixture->count(QStringLiteral("BoxHistory")), history);
}

// ---- screenshots ---------------------------------------------------------------------------

void TestAccountScreens::screenshotsSaveNothing() {
    // One row of three counts taken in a single query; it is compared before and after to show
    // that rendering stored nothing.
    const auto storedAccounts = [this] {
        return m_fixture->rows(QStringLiteral(
            "select (select count(*) from userinfo), (select count(*) from BoxHistory), "
            "(select count(*) from opercode)"));
    };
    const QString storedBefore = storedAccounts();
    QTemporaryDir dir;
    QVERIFY(renderAccountScreenshots(m_fixture->context(), dir.path()));
    for (const char *screen : {"TFrame2", "TFrame3", "TFrame11", "TForm5"}) {
        const QImage picture(dir.filePath(QLatin1String(screen) + QStringLiteral(".png")));
        // A missing file loads as a null image of width 0, so this also fails when a screenshot
        // was never written.
        QVERIFY2(picture.width() >= 500 && picture.height() >= 300, screen);
    }
    QCOMPARE(storedAccounts(), storedBefore);
    // Browse state means rendering left no pending insert or edit on the subscriber data set.
    QCOMPARE(m_fixture->data().CDSUserinfo->state(), DataSetState::Browse);
    // No question may be put to the operator while rendering.
    QCOMPARE(m_fixture->messages.prompts().size(), std::size_t(0));
}

// The application object must exist before the test object builds any widget; argc and argv are
// passed on so Qt Test's command-line options, such as picking single tests, work.
int main(int argc, char **argv) {
    TvkApplication app(argc, argv);
    TestAccountScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountscreens.moc"
