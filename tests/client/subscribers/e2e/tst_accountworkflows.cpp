// Whole account workflows as an operator runs them: through the main window's commands, the
// real screens, the IC card dialog and the card reader folder, against a real demo server,
// checked in the store behind the client's back.
#include "AccountCommands.h"
#include "AccountFixture.h"
#include "CardImageFile.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DayCode.h"
#include "ReaderFolder.h"
#include "TForm5.h"
#include "TForm8.h"
#include "TFrame11.h"
#include "TFrame18.h"
#include "TFrame2.h"
#include "TFrame3.h"
#include "TFrame4.h"
#include "TFrame6.h"
#include "TvkApplication.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// The fixture's logged-in operator name, which every saved row is expected to carry in its
// operater or operator column.
const QString Operator = QString::fromLatin1(AccountFixture::OperatorName);
const QString TakenMessage = QStringLiteral("该用户卡号已经被占用请选择其他卡号.");
// The number "刷新" recommends on the demo store (its highest card number is 10050).
constexpr qint64 RecommendedNumber = 10051;

// Builds one expected row in the format rows() returns it, with values joined by tabs; callers
// join several rows with '\n'.
QString joined(const QStringList &values) {
    return values.join(u'\t');
}

} // namespace

// Each slot, and each data row, gets a new fixture from init(), so stored counts always start from
// the demo store.
class TestAccountWorkflows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newSubscriber_data();
    void newSubscriber();
    void takenNumberRefusedByCheckAndSubmit();
    void detailsChange_data();
    void detailsChange();
    void transfer();
    void closeAccount();

private:
    template <typename Screen> Screen *open(const ScreenCommand &command);
    QStringList messages() const { return m_fixture->messages.texts(Kind::Message); }
    // What the store holds of one account's changes: rows of userinfo, BoxHistory, opercode.
    QString storedAccounts() const;
    void fillNewSubscriber(TFrame2 &screen);
    // The card the new subscriber's dialog must show and write.
    void checkCardDialog(QDialog &dialog, qint64 cardNumber, const QString &serverDate);

    std::unique_ptr<AccountFixture> m_fixture;
};

void TestAccountWorkflows::init() {
    m_fixture = std::make_unique<AccountFixture>();
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
}

void TestAccountWorkflows::cleanup() {
    m_fixture.reset();
}

template <typename Screen> Screen *TestAccountWorkflows::open(const ScreenCommand &command) {
    if (command.prepare)
        command.prepare(m_fixture->context());
    command.open(m_fixture->context(), m_fixture->workArea());
    // Delivers the events queued while opening before the screen is inspected; the cast yields
    // null for a screen of another type.
    QApplication::processEvents();
    return qobject_cast<Screen *>(m_fixture->workArea().screen());
}

// Counts as "userinfo/BoxHistory/opercode". Comparing two such strings shows that no row was added
// to or removed from any of the three tables.
QString TestAccountWorkflows::storedAccounts() const {
    return QString::number(m_fixture->count(QStringLiteral("userinfo"))) + u'/' +
           QString::number(m_fixture->count(QStringLiteral("BoxHistory"))) + u'/' +
           QString::number(m_fixture->count(QStringLiteral("opercode")));
}

// ---- new subscriber ------------------------------------------------------------------------

void TestAccountWorkflows::fillNewSubscriber(TFrame2 &screen) {
    // These values reappear in the expected userinfo and BoxHistory rows; the chosen type has a
    // fee row on the demo store.
    AccountFixture::typeInto(screen.DBEdit2, QStringLiteral("钱七"));
    AccountFixture::choose(screen.DBComboBox1, QStringLiteral("商业用户"));
    AccountFixture::typeInto(screen.DBEdit5, QStringLiteral("解放路1号"));
    AccountFixture::typeInto(screen.DBEdit6, QStringLiteral("0571-88886666"));
    AccountFixture::typeInto(screen.DBMemo1, QStringLiteral("新装"));
}

void TestAccountWorkflows::checkCardDialog(QDialog &dialog, qint64 cardNumber,
                                           const QString &serverDate) {
    // The card the layer prepared for the dialog, checked before anything is written.
    const TCardInfo &card = m_fixture->card().holder();
    QCOMPARE(card.CardNo, QString::number(cardNumber));
    QCOMPARE(card.HolderName, QStringLiteral("钱七"));
    QCOMPARE(card.CardCode, QString::fromLatin1(AccountFixture::AccessCode));
    QCOMPARE(card.CardDate, serverDate);
    QCOMPARE(card.Count, 0);
    // The day code comes from the server's date, not the test machine's, and all 17 slots must
    // hold it.
    const std::optional<int> openingCode = DayCode::fromText(serverDate);
    QVERIFY(openingCode);
    QCOMPARE(card.DayCodes, std::vector<int>(17, *openingCode));

    auto &cardDialog = static_cast<TForm8 &>(dialog);
    QVERIFY(cardDialog.Frame61->cxButton4->isEnabled());
    // The dialog appends progress lines to its list; the last one must report a successful write.
    AccountFixture::click(cardDialog.Frame61->cxButton4);
    QCOMPARE(
        cardDialog.Frame61->cxListBox1->item(cardDialog.Frame61->cxListBox1->count() - 1)->text(),
        QStringLiteral("写卡成功！"));
    // Reading port 1 of the fixture's reader folder, where its blank card sits, proves the card
    // image file itself was written.
    const CardImageFile::Reading written = ReaderFolder(m_fixture->readerFolder()).card(1).read();
    QCOMPARE(written.content, CardImageFile::Content::SubscriberCard);
    QCOMPARE(written.image.cardNo, card.CardNo);
    QCOMPARE(written.image.cardDate, serverDate);
    QCOMPARE(written.image.dayCodes, card.DayCodes);
}

// typed: the card number typed over the recommended one; empty: the recommended number,
// taken by entering the card number field.
void TestAccountWorkflows::newSubscriber_data() {
    // typed empty means the recommended number is taken by clicking the card number field. The
    // expected mask sets bit n-1 for each class n, so classes 2 and 5 give 2 + 16 = 18.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("classes");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("pclass");
    QTest::addRow("recommended number, classes 2 and 5") << "" << QList<int>{2, 5} << "" << 18;
    // Eight digits is the largest accepted card number.
    QTest::addRow("highest card number, no class") << "99999999" << QList<int>{} << "" << 0;
    QTest::addRow("one above the highest")
        << "100000000" << QList<int>{1} << "该卡号超出系统范围，请输入长度小于8位的整数。" << 0;
    // Twenty digits fails the same range check as nine, not the invalid-number check.
    QTest::addRow("twenty digits") << "12345678901234567890" << QList<int>{}
                                   << "该卡号超出系统范围，请输入长度小于8位的整数。" << 0;
    QTest::addRow("a letter in the number")
        << "1005a" << QList<int>{1} << "请输入有效的用户卡号" << 0;
    // Refused as invalid; the unchanged counts show that the text deleted nothing.
    QTest::addRow("a statement in the number")
        << "1;delete from userinfo" << QList<int>{} << "请输入有效的用户卡号" << 0;
}

void TestAccountWorkflows::newSubscriber() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, classes);
    QFETCH(QString, message);
    QFETCH(int, pclass);
    const QString storedBefore = storedAccounts();
    auto *screen = open<TFrame2>(newUserCommand());
    QVERIFY(screen);
    // "刷新" fills the recommendation; clicking into the card number field then takes it over.
    AccountFixture::click(screen->cxButton2);
    if (typed.isEmpty())
        QTest::mouseClick(screen->DBEdit1, Qt::LeftButton);
    else
        AccountFixture::typeInto(screen->DBEdit1, typed);
    fillNewSubscriber(*screen);
    for (int classId : classes)
        AccountFixture::toggleClass(*screen->Frame41, classId);
    // The mask is only checked for rows that are expected to save.
    if (message.isEmpty())
        QCOMPARE(screen->Frame41->preferenceMask(), pclass);

    const qint64 cardNumber = typed.isEmpty() ? RecommendedNumber : typed.toLongLong();
    // The server's date in the yyyyMMdd form the card stores, read before the save so the dialog
    // handler can compare against it.
    const QString serverDate =
        m_fixture->scalar(QStringLiteral("select getdate()")).asDateTime().format(u"yyyyMMdd");
    // The card dialog is queued only when a save is expected, and it is answered Accepted after
    // its checks.
    if (message.isEmpty())
        m_fixture->messages.queueModal(QDialog::Accepted, [&](QDialog &dialog) {
            checkCardDialog(dialog, cardNumber, serverDate);
        });
    AccountFixture::click(screen->cxButton1);

    // A refusal shows one message, stores nothing, and leaves the new row in Insert for
    // correcting.
    if (!message.isEmpty()) {
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(storedAccounts(), storedBefore);
        QCOMPARE(m_fixture->data().CDSUserinfo->state(), DataSetState::Insert);
        return;
    }
    QCOMPARE(messages(), QStringList());
    // The only modal dialog shown is the IC card dialog.
    QCOMPARE(m_fixture->messages.texts(Kind::Modal), QStringList{QStringLiteral("IC卡操作")});
    const QString number = QString::number(cardNumber);
    QCOMPARE(
        m_fixture->rows(QStringLiteral("select cardno, username, usertype, addr, tele, "
                                       "Pclass, operater, note from userinfo where cardno = ") +
                        number),
        joined({number, "钱七", "商业用户", "解放路1号", "0571-88886666", QString::number(pclass),
                Operator, "新装"}));
    QCOMPARE(m_fixture->rows(QStringLiteral("select sort, username, usertype, Pclass, operater "
                                            "from BoxHistory where cardno = ") +
                             number),
             joined({"开户", "钱七", "商业用户", QString::number(pclass), Operator}));
    // Ordered by id: the opening entry first, then the card write.
    QCOMPARE(m_fixture->rows(QStringLiteral("select operdo, operator from opercode where "
                                            "cardno = ") +
                             number + QStringLiteral(" order by id")),
             joined({"开户", Operator}) + u'\n' + joined({"WriteCard", Operator}));
    // The data set's current row is now the new subscriber.
    QCOMPARE(m_fixture->data().CDSUserinfo->displayText(QStringLiteral("cardno")), number);
    // After a save, submitting is disabled and cxButton4 changes its text.
    QVERIFY(!screen->cxButton1->isEnabled());
    QCOMPARE(screen->cxButton4->text(), QStringLiteral("新建下一用户"));

    // "新建下一用户" starts the next subscriber.
    AccountFixture::click(screen->cxButton4);
    QCOMPARE(m_fixture->data().CDSUserinfo->state(), DataSetState::Insert);
    QVERIFY(screen->cxButton1->isEnabled());
}

void TestAccountWorkflows::takenNumberRefusedByCheckAndSubmit() {
    const QString holder =
        m_fixture->rows(QStringLiteral("select * from userinfo where cardno = 10001"));
    const QString storedBefore = storedAccounts();
    auto *screen = open<TFrame2>(newUserCommand());
    QVERIFY(screen);
    // The check refuses the taken number and keeps the focus in the recommendation.
    AccountFixture::typeInto(screen->Edit1, QStringLiteral("10001"));
    AccountFixture::click(screen->cxButton6);
    QCOMPARE(messages(), QStringList{TakenMessage});
    QCOMPARE(QApplication::focusWidget(), screen->Edit1);

    // Typing the same number straight into the card number field skips the check, so the submit
    // must refuse it on its own, which makes a second message.
    AccountFixture::typeInto(screen->DBEdit1, QStringLiteral("10001"));
    fillNewSubscriber(*screen);
    AccountFixture::click(screen->cxButton1);
    QCOMPARE(messages(), (QStringList{TakenMessage, TakenMessage}));
    QCOMPARE(m_fixture->rows(QStringLiteral("select * from userinfo where cardno = 10001")),
             holder);
    QCOMPARE(storedAccounts(), storedBefore);
    // No card dialog opened, so no card was written.
    QCOMPARE(m_fixture->messages.texts(Kind::Modal), QStringList());
}

// ---- details change ------------------------------------------------------------------------

void TestAccountWorkflows::detailsChange_data() {
    // Columns: the class ticked (0 for none), a new name (empty keeps the stored one), and how
    // many details-change log entries are expected.
    QTest::addColumn<int>("toggledClass"); // 0: none
    QTest::addColumn<QString>("newName");  // empty: the name stays
    QTest::addColumn<int>("logEntries");
    QTest::addRow("only the ticks") << 3 << "" << 1;
    // Saving with nothing changed logs nothing.
    QTest::addRow("nothing") << 0 << "" << 0;
    QTest::addRow("the name") << 0 << "孙八" << 1;
}

void TestAccountWorkflows::detailsChange() {
    QFETCH(int, toggledClass);
    QFETCH(QString, newName);
    QFETCH(int, logEntries);
    const QString selectSubscriber =
        QStringLiteral("select username, Pclass from userinfo where cardno = 10001");
    const QString storedName =
        m_fixture->scalar(QStringLiteral("select username from userinfo where cardno = 10001"))
            .asText();
    // The stored mask is read before opening, so the tree can be compared with it.
    const int storedMask =
        int(m_fixture->scalar(QStringLiteral("select Pclass from userinfo where cardno = 10001"))
                .asInteger());
    m_fixture->showSubscriber(10001);
    auto *screen = open<TFrame3>(modifyUserinfoCommand());
    QVERIFY(screen);
    QCOMPARE(screen->Frame41->preferenceMask(), storedMask);

    if (toggledClass != 0)
        AccountFixture::toggleClass(*screen->Frame41, toggledClass);
    if (!newName.isEmpty())
        AccountFixture::typeInto(screen->cxDBTextEdit2, newName);
    AccountFixture::click(screen->cxButton1);

    // Toggling class n flips bit n-1: class 3 flips 4, turning a stored 1 into 5; with class 0 the
    // mask stays as stored.
    const int expectedMask = storedMask ^ (toggledClass ? 1 << (toggledClass - 1) : 0);
    QCOMPARE(m_fixture->rows(selectSubscriber),
             joined({newName.isEmpty() ? storedName : newName, QString::number(expectedMask)}));
    // An empty result is expected to read as an empty string when no entry should be logged.
    QCOMPARE(m_fixture->rows(QStringLiteral("select operdo, operator from opercode where "
                                            "cardno = 10001 and operdo = '修改用户信息'")),
             logEntries ? joined({"修改用户信息", Operator}) : QString());
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_fixture->data().CDSUserinfo->state(), DataSetState::Browse);

    // A save disables "确定" until the next change, ticks included.
    QCOMPARE(screen->cxButton1->isEnabled(), logEntries == 0);
    // A tick alone counts as a change and enables the button again.
    AccountFixture::toggleClass(*screen->Frame41, 4);
    QVERIFY(screen->cxButton1->isEnabled());
}

// ---- transfer ------------------------------------------------------------------------------

void TestAccountWorkflows::transfer() {
    const QString card = QStringLiteral("10002");
    const QString oldName =
        m_fixture->scalar(QStringLiteral("select username from userinfo where cardno = ") + card)
            .asText();
    // The card number and Pclass must survive a transfer unchanged.
    const QString kept = QStringLiteral("select cardno, Pclass from userinfo where cardno = ");
    const QString keptBefore = m_fixture->rows(kept + card);
    // The whole status row is kept to show that a transfer leaves it alone.
    const QString statusBefore =
        m_fixture->rows(QStringLiteral("select * from userstatus where cardno = ") + card);
    m_fixture->showSubscriber(card.toLongLong());
    auto *screen = open<TFrame11>(cedingAccountCommand());
    QVERIFY(screen);
    QVERIFY(screen->cxButton1->isEnabled());

    // The blanks around the name are trimmed in the stored rows.
    AccountFixture::typeInto(screen->Ed_name, QStringLiteral(" 吴九 "));
    AccountFixture::choose(screen->CB_Usertype, QStringLiteral("低保用户"));
    AccountFixture::typeInto(screen->Ed_sfz, QStringLiteral("330102198001011234"));
    AccountFixture::typeInto(screen->Ed_tele, QStringLiteral("13900001111"));
    AccountFixture::typeInto(screen->Ed_linkman, QStringLiteral("吴十"));
    // The quote in the address must be stored exactly as typed.
    AccountFixture::typeInto(screen->Ed_addr, QStringLiteral("O'Brien路7号"));
    AccountFixture::typeInto(screen->Memo1, QStringLiteral("过户"));
    AccountFixture::click(screen->cxButton1);

    QCOMPARE(messages(), QStringList{QStringLiteral("过户操作成功！")});
    QVERIFY(!screen->cxButton1->isEnabled());
    // The opening day is expected to be today's date at midnight, as rows() prints date-times.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd");
    const QString newHolder =
        joined({"吴九", "低保用户", "330102198001011234", "13900001111", "吴十", "O'Brien路7号",
                today + " 00:00:00.000", Operator, "过户"});
    const QString holderColumns =
        QStringLiteral("username, usertype, sfz, tele, linkman, addr, openday, operater, note");
    QCOMPARE(m_fixture->rows(QStringLiteral("select ") + holderColumns +
                             QStringLiteral(" from userinfo where cardno = ") + card),
             newHolder);
    // The history row under "过户" holds the same new holder columns as userinfo.
    QCOMPARE(m_fixture->rows(QStringLiteral("select ") + holderColumns +
                             QStringLiteral(" from BoxHistory where sort = '过户' and cardno = ") +
                             card),
             newHolder);
    // The log text is built from the old name read before the transfer and the new trimmed name.
    QCOMPARE(
        m_fixture->rows(QStringLiteral("select operdo, operator from opercode where "
                                       "cardno = ") +
                        card + QStringLiteral(" and operdo like '过户%'")),
        joined({QStringLiteral("过户:从") + oldName + QStringLiteral("过户到吴九"), Operator}));
    QCOMPARE(m_fixture->rows(kept + card), keptBefore);
    QCOMPARE(m_fixture->rows(QStringLiteral("select * from userstatus where cardno = ") + card),
             statusBefore);
}

// ---- account closing -----------------------------------------------------------------------

void TestAccountWorkflows::closeAccount() {
    const QString card = QStringLiteral("10003");
    const QString holder =
        m_fixture->scalar(QStringLiteral("select username from userinfo where cardno = ") + card)
            .asText();
    // Starts true, so the test fails if the handler never ran.
    bool enabledAfterClosing = true;
    m_fixture->messages.queueModal(QDialog::Accepted, [&](QDialog &dialog) {
        auto &closing = static_cast<TForm5 &>(dialog);
        AccountFixture::typeInto(closing.Frame181->cxTE_CardNo, card);
        AccountFixture::click(closing.Frame181->cxButton1);
        QVERIFY(closing.Button1->isEnabled());
        // Closing the account makes the panel show the closed-account marker and disables the
        // button.
        AccountFixture::click(closing.Button1);
        QCOMPARE(closing.Frame181->cxDBTextEdit2->text(), QStringLiteral("已退户"));
        enabledAfterClosing = closing.Button1->isEnabled();
        // A click that reaches the handler all the same (a shortcut, a second screen) sends
        // nothing: the account reads "已退户".
        closing.Button1Click();
        // Button2 leaves the dialog; the queued answer is Accepted.
        AccountFixture::click(closing.Button2);
    });
    open<QWidget>(accountClosingCommand());

    QVERIFY(!enabledAfterClosing);
    // Neither the closing nor the repeated direct call showed a message or an error.
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_fixture->messages.texts(Kind::Error), QStringList());
    QCOMPARE(
        m_fixture->rows(QStringLiteral("select username from userinfo where cardno = ") + card),
        QStringLiteral("已退户"));
    // The history row keeps the holder's former name, while userinfo now holds the closed-account
    // marker.
    QCOMPARE(m_fixture->rows(QStringLiteral("select sort, username from BoxHistory where "
                                            "sort = '退户' and cardno = ") +
                             card),
             joined({"退户", holder}));
}

// The application object comes first because the screens are widgets; the arguments reach qExec so
// single tests can be chosen from the command line.
int main(int argc, char **argv) {
    TvkApplication app(argc, argv);
    TestAccountWorkflows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountworkflows.moc"
