/*
 * Tests the subscriber lookup panel TFrame18 against a demo client and server that init starts
 * afresh for every test and cleanup tears down. Most tests put a card number into the entry and
 * press the search button. They then check the messages shown, the bound fields, what the entry
 * holds and the CDSUserinfo command text. They also check whether the subscriber was read again,
 * counted through dataReset, and whether the CDSUserstatus row still belongs to the shown
 * subscriber. Raw key events built from Keystroke check what the entry lets through, and the
 * Change cases drive the panel's cardNumberChanged hook.
 */
#include "ClientError.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DemoClient.h"
#include "LookupAndTreeScreenshots.h"
#include "TFrame18.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tvk;
using namespace tvk::client;

namespace {

// Expected command texts append the number as searched, trimmed and without leading zeros: an
// entry of "0010003" gives Search + "10003".
const QString Search = QStringLiteral("select top 1 * from userinfo where cardno =");
// These suffixes follow the entry exactly as the operator left it, blanks included: " 99999 "
// gives " 99999 " + NotFound.
const QString NotFound = QStringLiteral(": 不存在的卡号。");
const QString NotDigits = QStringLiteral(": 卡号只能由数字组成。");
const QString OutOfRange = QStringLiteral(": 卡号超出范围。");

// A key as the keyboard sends it: its code and the text it types (Backspace types "\b",
// Delete the control character 0x7f, Home nothing).
struct Keystroke {
    Qt::Key key;
    QString text;
};
// Backspace and Delete carry control characters as text, so a filter that judged only by text
// would treat them as non-digits; the rows using them expect both to pass.
const Keystroke Backspace{Qt::Key_Backspace, QStringLiteral("\b")};
const Keystroke Delete{Qt::Key_Delete, QStringLiteral("\x7f")};
const Keystroke Home{Qt::Key_Home, QString()};
const Keystroke End{Qt::Key_End, QString()};

// One key per character, its code as the keyboard gives it for Latin letters and digits.
QList<Keystroke> typed(const QString &characters) {
    QList<Keystroke> keys;
    for (QChar c : characters) {
        // Qt key codes for Latin letters are the upper-case ASCII codes and those for digits are
        // the digit codes, so 'a' becomes Qt::Key_A. Anything beyond ASCII, such as full-width
        // digits or Chinese, gets Key_unknown but still carries its text.
        const char16_t upper = c.toUpper().unicode();
        keys << Keystroke{upper < 0x80 ? Qt::Key(upper) : Qt::Key_unknown, QString(c)};
    }
    return keys;
}

// What happens to the current subscriber in cardNumberChanged's cases.
enum class Change { SuccessfulSearch, FailedSearch, RefusedEntry, Closed, Emptied };

} // namespace

// Each private slot runs with the fresh client and panel built by init; each *_data slot supplies
// the rows of the slot with the same name.
class TestLookupPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheSubscriberReadOnly_data();
    void showsTheSubscriberReadOnly();
    void search_data();
    void search();
    void failedSearchWithNoSubscriberShown_data();
    void failedSearchWithNoSubscriberShown();
    void keyFilter_data();
    void keyFilter();
    void enterSearches_data();
    void enterSearches();
    void cardNumberChanged_data();
    void cardNumberChanged();
    void serverErrorLeavesTheSubscriberClosed();
    void screenshot();

private:
    // The operator types the number and presses 查找.
    void searchFor(const QString &entry);
    // The card number of the bound record as the panel shows it, not what the operator typed into
    // cxTE_CardNo.
    QString shownCardNumber() const { return m_panel->cxDBTextEdit1->text(); }
    QString statusRowCardNumber() const;
    // The texts of the eight bound fields, empty ones included.
    QStringList shownFields() const;
    // The subscriber data set the panel reads; a search leaves at most one row in it.
    ClientDataSet &subscriber() { return *m_client->data().CDSUserinfo; }

    // cleanup resets the panel before the client, because the panel is built on the client's
    // context.
    std::unique_ptr<test::DemoClient> m_client;
    std::unique_ptr<TFrame18> m_panel;
};

void TestLookupPanel::init() {
    m_client = std::make_unique<test::DemoClient>();
    // If the demo client fails to start, init stops here with its error text, before any panel is
    // built.
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
    m_panel = std::make_unique<TFrame18>(m_client->context());
    m_panel->resize(760, 300);
    m_panel->show();
    // Clicks and key events are sent only after the panel is on screen, so they reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestLookupPanel::cleanup() {
    m_panel.reset();
    m_client.reset();
}

void TestLookupPanel::searchFor(const QString &entry) {
    // setText goes around the entry's key filter, which is how pasted text such as "12a4" or
    // blanks reach the search.
    m_panel->cxTE_CardNo->setText(entry);
    // The click runs the search at once, so callers check its results on the next line.
    QTest::mouseClick(m_panel->cxButton1, Qt::LeftButton);
}

QString TestLookupPanel::statusRowCardNumber() const {
    const ClientDataSet &status = *m_client->data().CDSUserstatus;
    // A closed status set, or one without rows, yields an empty string, which matches the empty
    // card number shown for no subscriber.
    return status.isActive() && !status.isEmpty() ? status.displayText(QStringLiteral("cardno"))
                                                  : QString();
}

QStringList TestLookupPanel::shownFields() const {
    // Listed in the order of the showsTheSubscriberReadOnly rows, with the memo last; the
    // failed-search tests compare this list with eight empty strings.
    return {m_panel->cxDBTextEdit1->text(), m_panel->cxDBTextEdit2->text(),
            m_panel->cxDBTextEdit4->text(), m_panel->cxDBTextEdit3->text(),
            m_panel->cxDBTextEdit6->text(), m_panel->cxDBTextEdit5->text(),
            m_panel->cxDBTextEdit7->text(), m_panel->cxDBMemo1->toPlainText()};
}

// ---- what the panel shows ------------------------------------------------------------------

void TestLookupPanel::showsTheSubscriberReadOnly_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("column");
    QTest::addRow("card number") << "cxDBTextEdit1"
                                 << "cardno";
    QTest::addRow("name") << "cxDBTextEdit2"
                          << "username";
    QTest::addRow("type") << "cxDBTextEdit4"
                          << "usertype";
    QTest::addRow("identity number") << "cxDBTextEdit3"
                                     << "sfz";
    QTest::addRow("telephone") << "cxDBTextEdit6"
                               << "tele";
    QTest::addRow("address") << "cxDBTextEdit5"
                             << "addr";
    QTest::addRow("contact") << "cxDBTextEdit7"
                             << "linkman";
    QTest::addRow("note") << "cxDBMemo1"
                          << "note";
}

// A subscriber with a note, so that every field has something to show.
void TestLookupPanel::showsTheSubscriberReadOnly() {
    // The widget is looked up by object name, so each row's name must match the panel's child
    // exactly.
    QFETCH(QString, widget);
    QFETCH(QString, column);
    // The lowest card number that has a note is chosen, so the memo also has text to compare.
    const Value cardNumber = m_client->server().scalar(
        QStringLiteral("select top 1 cardno from userinfo where note is not null order by cardno"));
    QVERIFY(!cardNumber.isNull());
    searchFor(cardNumber.toDisplayString());

    // The value is read straight from the server and compared with what the bound widget shows.
    const Value stored =
        m_client->server().scalar(QStringLiteral("select %1 from userinfo where cardno = %2")
                                      .arg(column, cardNumber.toDisplayString()));
    QWidget *shown = m_panel->findChild<QWidget *>(widget);
    QVERIFY(shown);
    // The line edits and the memo are checked on separate branches because DBMemo is not a
    // QLineEdit; both kinds must be read-only.
    if (auto *edit = qobject_cast<QLineEdit *>(shown)) {
        QCOMPARE(edit->text(), stored.toDisplayString());
        QVERIFY(edit->isReadOnly());
    } else {
        auto *memo = qobject_cast<DBMemo *>(shown);
        QVERIFY(memo);
        QCOMPARE(memo->toPlainText(), stored.toDisplayString());
        QVERIFY(memo->isReadOnly());
    }
    QCOMPARE(m_panel->Label1->text(), QStringLiteral("  用户查询"));
    QCOMPARE(m_panel->cxButton1->text(), QStringLiteral("查找"));
    QVERIFY(m_panel->cxButton1->isDefault());
    // A successful search shows no message.
    QVERIFY(m_client->messages().texts().isEmpty());
}

// ---- search --------------------------------------------------------------------------------

void TestLookupPanel::search_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");      // the card number shown afterwards
    QTest::addColumn<QString>("entryAfter"); // what the entry holds afterwards
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("statement"); // CDSUserinfo's command text afterwards
    QTest::addColumn<bool>("sent");         // CDSUserinfo was read again

    // The command text left by the search for 10001; rows refused before any read expect it
    // unchanged.
    const QString before = Search + "10001";
    QTest::addRow("found") << "10003"
                           << "10003"
                           << "10003" << QStringList() << Search + "10003" << true;
    QTest::addRow("blanks around the number trimmed")
        << "  10003 "
        << "10003"
        << "  10003 " << QStringList() << Search + "10003" << true;
    // The number searched and shown loses its zeros, while the entry keeps what the operator
    // typed.
    QTest::addRow("leading zeros") << "0010003"
                                   << "10003"
                                   << "0010003" << QStringList() << Search + "10003" << true;
    // Nothing is found for 99999, so 10001 is shown again and written back into the entry. The
    // command text keeps the failed number, and the data set still holds one row.
    QTest::addRow("unknown number puts the previous subscriber back")
        << "99999"
        << "10001"
        << "10001" << QStringList{"99999" + NotFound} << Search + "99999" << true;
    QTest::addRow("the message quotes the entry untrimmed")
        << " 99999 "
        << "10001"
        << "10001" << QStringList{" 99999 " + NotFound} << Search + "99999" << true;
    // The largest int passes the range check and is searched; one more, 2147483648, is refused
    // with OutOfRange and never read.
    QTest::addRow("largest int") << "2147483647"
                                 << "10001"
                                 << "10001" << QStringList{"2147483647" + NotFound}
                                 << Search + "2147483647" << true;
    // An empty entry gets its own prompt instead of NotDigits, while an entry of only blanks is
    // refused as non-digits and left untouched.
    QTest::addRow("empty entry") << ""
                                 << "10001"
                                 << "" << QStringList{"请输入用户卡号进行查询！"} << before
                                 << false;
    QTest::addRow("blanks only") << "   "
                                 << "10001"
                                 << "   " << QStringList{"   " + NotDigits} << before << false;
    QTest::addRow("pasted letters") << "12a4"
                                    << "10001"
                                    << "12a4" << QStringList{"12a4" + NotDigits} << before << false;
    // The quote is refused as a non-digit before any statement is built, so the command text stays
    // as before.
    QTest::addRow("pasted quote") << "1 or '1'='1"
                                  << "10001"
                                  << "1 or '1'='1" << QStringList{"1 or '1'='1" + NotDigits}
                                  << before << false;
    QTest::addRow("sign") << "-10001"
                          << "10001"
                          << "-10001" << QStringList{"-10001" + NotDigits} << before << false;
    QTest::addRow("beyond int") << "2147483648"
                                << "10001"
                                << "2147483648" << QStringList{"2147483648" + OutOfRange} << before
                                << false;
    // A number beyond 64 bits is still reported as out of range, not as non-digits.
    QTest::addRow("beyond 64 bits")
        << "99999999999999999999"
        << "10001"
        << "99999999999999999999" << QStringList{"99999999999999999999" + OutOfRange} << before
        << false;
}

// The panel starts on subscriber 10001; whatever happens, the status row follows the shown
// subscriber, since the hosts read it.
void TestLookupPanel::search() {
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, entryAfter);
    QFETCH(QStringList, messages);
    QFETCH(QString, statement);
    QFETCH(bool, sent);
    // Searching for 10001 before the spy starts gives the test a previous subscriber and keeps
    // that read out of the count.
    searchFor(QStringLiteral("10001"));
    QCOMPARE(shownCardNumber(), QStringLiteral("10001"));
    // Every read of CDSUserinfo emits dataReset, so a non-zero count means the entry was sent to
    // the server.
    QSignalSpy reads(&subscriber(), &ClientDataSet::dataReset);

    searchFor(entry);

    QCOMPARE(m_client->messages().texts(), messages);
    QCOMPARE(shownCardNumber(), shown);
    QCOMPARE(m_panel->cxTE_CardNo->text(), entryAfter);
    // One row remains in every case, failed and refused searches included.
    QCOMPARE(subscriber().recordCount(), 1);
    QCOMPARE(subscriber().commandText(), statement);
    QCOMPARE(reads.count() > 0, sent);
    // The status row follows the shown subscriber whether the search succeeded, failed or was
    // refused.
    QCOMPARE(statusRowCardNumber(), shown);
}

void TestLookupPanel::failedSearchWithNoSubscriberShown_data() {
    QTest::addColumn<bool>("closed");
    // init performs no search, so at start CDSUserinfo is open with no row.
    QTest::addRow("as at start: open, no row") << false;
    QTest::addRow("closed") << true;
}

void TestLookupPanel::failedSearchWithNoSubscriberShown() {
    QFETCH(bool, closed);
    // Closing the set checks that a failed search does not open it.
    if (closed)
        subscriber().close();
    QVERIFY(subscriber().isEmpty());

    searchFor(QStringLiteral("99999"));

    QCOMPARE(m_client->messages().texts(), QStringList{"99999" + NotFound});
    // With no previous subscriber there is nothing to put back: all eight fields and the entry
    // stay empty.
    QCOMPARE(shownFields(), QStringList(8, QString()));
    QCOMPARE(m_panel->cxTE_CardNo->text(), QString());
    // The failed search leaves the set open or closed as it was, and without rows.
    QCOMPARE(subscriber().isActive(), !closed);
    QVERIFY(subscriber().isEmpty());
}

// ---- keys ----------------------------------------------------------------------------------

void TestLookupPanel::keyFilter_data() {
    QTest::addColumn<QList<Keystroke>>("keys");
    QTest::addColumn<QString>("entry");

    QTest::addRow("letters and blanks dropped") << typed("1a2B3 z") << "123";
    QTest::addRow("signs and quotes dropped") << typed("-1.2'3+") << "123";
    // The full-width digits and the Chinese character come with Key_unknown and are dropped; only
    // the ASCII 3 gets in.
    QTest::addRow("full-width digits and Chinese dropped") << typed("１２卡3") << "3";
    QTest::addRow("backspace") << typed("123") + QList<Keystroke>{Backspace} << "12";
    // The entry holds "123"; Home moves to the start, Delete removes the 1, End moves to the end
    // and 4 is appended, giving "234".
    QTest::addRow("keys that type nothing, and Delete, pass")
        << typed("123") + QList<Keystroke>{Home, Delete, End} + typed("4") << "234";
}

// Nothing is searched while typing.
void TestLookupPanel::keyFilter() {
    QFETCH(QList<Keystroke>, keys);
    QFETCH(QString, entry);
    QSignalSpy reads(&subscriber(), &ClientDataSet::dataReset);

    // Each event carries its own text, so characters without a key code still reach the entry's
    // filter as text.
    for (const Keystroke &key : keys)
        QTest::sendKeyEvent(QTest::Click, m_panel->cxTE_CardNo, key.key, key.text, Qt::NoModifier);

    QCOMPARE(m_panel->cxTE_CardNo->text(), entry);
    // Typing alone never reads the subscriber or shows a message.
    QCOMPARE(reads.count(), 0);
    QVERIFY(m_client->messages().texts().isEmpty());
}

void TestLookupPanel::enterSearches_data() {
    QTest::addColumn<int>("key");
    QTest::addRow("Enter") << int(Qt::Key_Return);
    QTest::addRow("Enter of the number pad") << int(Qt::Key_Enter);
}

void TestLookupPanel::enterSearches() {
    QFETCH(int, key);
    // keyClicks passes through the key filter; nothing is shown yet because init performed no
    // search.
    QTest::keyClicks(m_panel->cxTE_CardNo, QStringLiteral("10002"));
    QCOMPARE(shownCardNumber(), QString());

    // Both Return and the number pad's Enter must start the search.
    QTest::keyClick(m_panel->cxTE_CardNo, Qt::Key(key));

    QCOMPARE(shownCardNumber(), QStringLiteral("10002"));
    QCOMPARE(m_panel->cxTE_CardNo->text(), QStringLiteral("10002"));
    QVERIFY(m_client->messages().texts().isEmpty());
}

// ---- the host hook -------------------------------------------------------------------------

void TestLookupPanel::cardNumberChanged_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("fires");
    QTest::addColumn<QString>("last"); // the number of the last notification

    QTest::addRow("successful search") << Change::SuccessfulSearch << true << "10002";
    QTest::addRow("failed search puts the previous number back")
        << Change::FailedSearch << true << "10001";
    // "1x" is refused before any read, so the shown number does not change and the hook does not
    // fire.
    QTest::addRow("refused entry changes nothing") << Change::RefusedEntry << false << "";
    // Closing or emptying CDSUserinfo fires the hook with an empty number.
    QTest::addRow("CDSUserinfo closed") << Change::Closed << true << "";
    QTest::addRow("CDSUserinfo emptied") << Change::Emptied << true << "";
}

// A host reads the subscriber's status row in its hook: it must already be that subscriber's.
// (An empty number means no subscriber; a host reads nothing then.)
void TestLookupPanel::cardNumberChanged() {
    QFETCH(Change, change);
    QFETCH(bool, fires);
    QFETCH(QString, last);
    searchFor(QStringLiteral("10001"));
    QStringList notified;
    QStringList statusRows;
    // The status row is captured at the moment of each notification, which checks that
    // CDSUserstatus has already moved to the new subscriber when the hook runs.
    connect(m_panel.get(), &TFrame18::cardNumberChanged, this, [&](const QString &cardNumber) {
        notified << cardNumber;
        statusRows << statusRowCardNumber();
    });

    switch (change) {
    case Change::SuccessfulSearch:
        searchFor(QStringLiteral("10002"));
        break;
    case Change::FailedSearch:
        searchFor(QStringLiteral("99999"));
        break;
    case Change::RefusedEntry:
        searchFor(QStringLiteral("1x"));
        break;
    case Change::Closed:
        subscriber().close();
        break;
    case Change::Emptied:
        subscriber().emptyDataSet();
        break;
    }

    QCOMPARE(!notified.isEmpty(), fires);
    // With no notification there is nothing more to compare.
    if (!fires)
        return;
    QCOMPARE(notified.last(), last);
    QCOMPARE(shownCardNumber(), last);
    // An empty number means no subscriber, so there is no status row to check.
    if (!last.isEmpty())
        QCOMPARE(statusRows.last(), last);
}

// The error reaches the application's error display (here: the caller); nothing is put back.
void TestLookupPanel::serverErrorLeavesTheSubscriberClosed() {
    searchFor(QStringLiteral("10001"));
    // With the server stopped, the next read fails.
    m_client->server().stop();
    m_panel->cxTE_CardNo->setText(QStringLiteral("10002"));

    // The click handler is called directly so that the ClientError reaches the test as an
    // exception rather than passing through Qt's event dispatch.
    QVERIFY_THROWS_EXCEPTION(ClientError, m_panel->cxButton1Click());

    // After the failed read, CDSUserinfo stays closed and all eight fields are empty; the error
    // shows no message of its own.
    QVERIFY(!subscriber().isActive());
    QCOMPARE(shownFields(), QStringList(8, QString()));
    QVERIFY(m_client->messages().texts().isEmpty());
}

// The picture shows the panel after a search for a demo subscriber.
void TestLookupPanel::screenshot() {
    // The directory and the picture in it are removed when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QVERIFY(renderTFrame18Screenshot(m_client->context(), dir.path()));

    const QImage picture(dir.filePath(QStringLiteral("TFrame18.png")));
    QCOMPARE(picture.size(), QSize(760, 300));
    // Rendering searches through the same client context, so a subscriber row is left behind.
    QVERIFY(!subscriber().isEmpty());
    QVERIFY(m_client->messages().texts().isEmpty());
}

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestLookupPanel)
#include "tst_lookuppanel.moc"
