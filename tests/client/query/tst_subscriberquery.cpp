/*
 * Qt Test cases that drive the subscriber query window TForm7 against a fixture database and check
 * what it sends, shows and prints. Before each test, init starts a fresh AccountFixture, seeds 45
 * paged subscribers on one road and five condition subscribers on another street, and hooks the
 * socket connection so the text of each open and execute request lands in m_sent in order.
 * showWindow builds the form and then clears m_sent, so each test compares only what its own
 * clicks sent. Dialogs, prompts and messages go through the fixture's scripted message service:
 * handlers queued before an action run while the modal is open, and the recorded texts are checked
 * afterwards.
 */
#include "AccountFixture.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "QueryCommands.h"
#include "QueryScreenshots.h"
#include "ReportPreview.h"
#include "ServerConnection.h"
#include "TForm7.h"
#include "TFrame11.h"
#include "TFrame18.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tvk;
using namespace tvk::client;
using Kind = ScriptedMessageService::Kind;

namespace {

// 45 subscribers on one road, card numbers 20001, 20003, ... 20089 (a gap between any two, so
// that nothing relies on consecutive numbers), named alternately 分页甲 and 分页乙.
constexpr int PagedCount = 45;
const QString PagedRoad = QStringLiteral("分页测试路");
// Maps index 0..44 to card numbers two apart, e.g. i = 0 gives 20001 and i = 44 gives 20089.
qint64 pagedCard(int i) {
    return 20001 + 2 * i;
}

// Five subscribers on another street, opened around midnight between 8 and 9 June 2005; one
// has no name.
const QString ConditionStreet = QStringLiteral("条件测试街");

// The page query the window builds: twenty rows at most, and a trailing blank that, with the
// leading blank of each condition, yields two blanks before "and".
const QString Head = QStringLiteral("select top 20 * from userinfo where 1=1 ");
const QString ByRoad = QStringLiteral(" and addr like '%分页测试路%'");
const QString PagedBase = Head + ByRoad;
// The message expected when printing is asked for with no rows loaded.
const QString NoData = QStringLiteral("无数据,请先进行查询!");

// Fills %1 with the card, then %2..%4 in one multi-argument arg call. A null name becomes an
// unquoted SQL NULL; any other name is wrapped in quotes as given, so the caller must double any
// quote in it.
QString insertSubscriber(qint64 card, const QString &name, const QString &address,
                         const QString &openday) {
    return QStringLiteral("insert into userinfo(cardno, username, addr, openday, operater) "
                          "values (%1, %2, '%3', '%4', 'admin')\n")
        .arg(card)
        .arg(name.isNull() ? QStringLiteral("NULL") : u'\'' + name + u'\'', address, openday);
}

// Builds one newline-separated batch. Paged names alternate by parity with the index appended,
// e.g. i = 3 gives 分页乙3, and each paged address is the road plus its index, so a like on the road
// matches all 45.
QString testSubscribers() {
    QString batch;
    for (int i = 0; i < PagedCount; ++i)
        batch += insertSubscriber(
            pagedCard(i),
            (i % 2 == 0 ? QStringLiteral("分页甲") : QStringLiteral("分页乙")) + QString::number(i),
            PagedRoad + QString::number(i) + u'号', QStringLiteral("2005-06-01 10:00:00"));
    // The doubled quote stores the name O'Brien, which the quoted-name condition row searches for.
    batch += insertSubscriber(30001, QStringLiteral("O''Brien"), ConditionStreet,
                              QStringLiteral("2005-06-07 23:59:59"));
    batch += insertSubscriber(30002, QStringLiteral("张三"), ConditionStreet,
                              QStringLiteral("2005-06-08 00:00:00"));
    batch += insertSubscriber(30003, QStringLiteral("李四"), ConditionStreet,
                              QStringLiteral("2005-06-08 14:30:00"));
    // The one NULL name, which a like '%%' condition does not match.
    batch +=
        insertSubscriber(30004, QString(), ConditionStreet, QStringLiteral("2005-06-09 00:00:00"));
    batch += insertSubscriber(30005, QStringLiteral("王五"), ConditionStreet,
                              QStringLiteral("2005-06-09 00:00:01"));
    return batch;
}

} // namespace

// Each private slot is one QtTest case; the *_data slots supply rows for the case of the same
// name.
class TestSubscriberQuery : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so every test starts from the same freshly seeded data.
    void init();
    // Releases the form before the fixture whose context and main window it was built with.
    void cleanup();

    void pagingOverTheFound();
    void emptyResult();
    void nothingBeforeASearch();
    void conditions_data();
    void conditions();
    void refusedCardNumbers_data();
    void refusedCardNumbers();
    void cardNumberKeyFilter();
    void searchWithinResults();
    void pickByDoubleClick();
    void printingWithNothingFound_data();
    void printingWithNothingFound();
    void printThePage();
    void printAll_data();
    void printAll();
    void commandKeepsOneWindowAndItsSearch();
    void screenshots();

private:
    // Creates and shows the window, then forgets whatever was sent while it opened.
    TForm7 &showWindow();
    // Searches by the paged road alone, giving 45 found over three pages.
    void searchRoad();
    void click(QWidget *button) { AccountFixture::click(button); }
    // "n rows a..b" of the page, in the order the grid shows it; the cards between must follow
    // one another at the step, else the first that does not is named.
    QString shownCards(int step = 2) const;
    // The card number at the page data set's current row, where the grid's cursor is.
    qint64 currentCard() const;
    // Current page over page count, e.g. "2/3".
    QString pageLabel() const { return m_form->Label10->text() + u'/' + m_form->Label13->text(); }

    // Owns the database, data module and message script for one test; recreated by init.
    std::unique_ptr<AccountFixture> m_fixture;
    // The window under test; pickByDoubleClick and cleanup also set or reset it directly.
    std::unique_ptr<TForm7> m_form;
    QStringList m_sent; // the command texts the client sent, in order
};

void TestSubscriberQuery::init() {
    m_fixture = std::make_unique<AccountFixture>();
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
    m_fixture->execute(testSubscribers());
    // Guards the paging tests: the road filter must match exactly the 45 paged rows and none of
    // the condition street.
    QCOMPARE(
        m_fixture->count(QStringLiteral("userinfo"), QStringLiteral("addr like '%分页测试路%'")),
        qint64(PagedCount));
    // Open requests may lack a command text and are then recorded as an empty string; request
    // kinds other than open and execute are not recorded.
    m_fixture->data().SocketConnection1().onRequest = [this](const protocol::Request &request) {
        if (const auto *open = std::get_if<protocol::OpenRequest>(&request))
            m_sent << open->commandText.value_or(QString());
        else if (const auto *execute = std::get_if<protocol::ExecuteRequest>(&request))
            m_sent << execute->commandText;
    };
}

void TestSubscriberQuery::cleanup() {
    m_form.reset();
    m_fixture.reset();
}

TForm7 &TestSubscriberQuery::showWindow() {
    m_form = std::make_unique<TForm7>(m_fixture->context(), &m_fixture->mainWindow());
    m_form->show();
    // Lets the show finish so that anything sent on opening is in m_sent before it is cleared.
    QApplication::processEvents();
    m_sent.clear();
    return *m_form;
}

void TestSubscriberQuery::searchRoad() {
    m_form->user_addr->setText(PagedRoad);
    click(m_form->cxButton1);
}

// Reads the page data set, not the grid widget. With step 2 and cards 20001, 20003, 20007 it
// returns "3 rows 20001..20007 broken at 20007"; an inactive or empty set gives "empty".
QString TestSubscriberQuery::shownCards(int step) const {
    const ClientDataSet &page = *m_fixture->data().CDSUserquery;
    if (!page.isActive() || page.isEmpty())
        return QStringLiteral("empty");
    const int card = page.fieldIndex(QStringLiteral("cardno"));
    QStringList cards;
    for (int row = 0; row < page.recordCount(); ++row)
        cards << page.valueAt(row, card).toDisplayString();
    QString run =
        QStringLiteral("%1 rows %2..%3").arg(cards.size()).arg(cards.first(), cards.last());
    for (int i = 1; i < cards.size(); ++i) {
        if (cards[i].toLongLong() != cards[i - 1].toLongLong() + step)
            return run + QStringLiteral(" broken at ") + cards[i];
    }
    return run;
}

qint64 TestSubscriberQuery::currentCard() const {
    return m_fixture->data().CDSUserquery->value(QStringLiteral("cardno")).asInteger();
}

// The 45 found, twenty a page: every button, past either end too, with what each one sent.
void TestSubscriberQuery::pagingOverTheFound() {
    // Note the blank after "1=1" here: with ByRoad's leading blank the sent text holds two blanks,
    // unlike the count query.
    const QString min = QStringLiteral("select min(cardno) from userinfo where 1=1 ") + ByRoad;
    const QString max = QStringLiteral("select max(cardno) from userinfo where 1=1 ") + ByRoad;
    const QString B = PagedBase;
    struct Step {
        const char *name;
        // A pointer to member, so one table drives the first, previous, next and last buttons
        // alike.
        QPushButton *TForm7::*button;
        QStringList sent;
        QString cards;
        QString label;
        // Where the cursor lands differs by move, e.g. 20079 after previous but 20051 after last.
        qint64 current; // the grid's row after the move
    };
    // Paging is keyed on card numbers, not offsets. Next asks for cards above the last shown, and
    // previous for cards below the first shown in descending order; the grid still lists them
    // ascending. When next or previous finds nothing, a second query reloads from the current
    // page's first card (or, going back, the same query as before), so the page stays. Last fills
    // a full page back from the max card, 20051..20089, unlike the five-row page that next
    // reaches.
    const Step steps[] = {
        {"first",
         &TForm7::cxButton4,
         {min, B + " and cardno>=20001 order by cardno"},
         "20 rows 20001..20039",
         "1/3",
         20001},
        {"next",
         &TForm7::cxButton6,
         {B + " and cardno>20039 order by cardno"},
         "20 rows 20041..20079",
         "2/3",
         20041},
        {"next to the short page",
         &TForm7::cxButton6,
         {B + " and cardno>20079 order by cardno"},
         "5 rows 20081..20089",
         "3/3",
         20081},
        {"next: the same page again",
         &TForm7::cxButton6,
         {B + " and cardno>20089 order by cardno", B + " and cardno>=20081 order by cardno"},
         "5 rows 20081..20089",
         "3/3",
         20081},
        {"previous",
         &TForm7::cxButton5,
         {B + " and cardno<20081 order by cardno DESC"},
         "20 rows 20041..20079",
         "2/3",
         20079},
        {"last",
         &TForm7::cxButton7,
         {max, B + " and cardno<=20089 order by cardno DESC"},
         "20 rows 20051..20089",
         "3/3",
         20051},
        {"next after last",
         &TForm7::cxButton6,
         {B + " and cardno>20089 order by cardno", B + " and cardno>=20051 order by cardno"},
         "20 rows 20051..20089",
         "3/3",
         20051},
        {"previous from the last page",
         &TForm7::cxButton5,
         {B + " and cardno<20051 order by cardno DESC"},
         "20 rows 20011..20049",
         "2/3",
         20049},
        {"previous to the start",
         &TForm7::cxButton5,
         {B + " and cardno<20011 order by cardno DESC"},
         "5 rows 20001..20009",
         "1/3",
         20009},
        {"previous past the start",
         &TForm7::cxButton5,
         {B + " and cardno<20001 order by cardno DESC",
          B + " and cardno<20011 order by cardno DESC"},
         "5 rows 20001..20009",
         "1/3",
         20009},
    };

    TForm7 &form = showWindow();
    searchRoad();
    // The search sends a count first, then the first page; 45 found over twenty a page gives three
    // pages.
    QCOMPARE(m_sent, QStringList({"select count(*) from userinfo where 1=1" + ByRoad, B}));
    QCOMPARE(form.Label9->text(), QStringLiteral("45 Subsribers finded."));
    QCOMPARE(shownCards(), QStringLiteral("20 rows 20001..20039"));
    QCOMPARE(pageLabel(), QStringLiteral("1/3"));
    // The paging toolbar becomes usable only after a search.
    QVERIFY(form.ToolBar1->isEnabled());

    // Each compared text is prefixed with the step's name, so a failure shows which move it was.
    for (const Step &step : steps) {
        m_sent.clear();
        click(form.*step.button);
        const QString what = QString::fromLatin1(step.name) + u' ';
        QCOMPARE(what + shownCards(), what + step.cards);
        QCOMPARE(what + pageLabel(), what + step.label);
        QCOMPARE(what + QString::number(currentCard()), what + QString::number(step.current));
        QCOMPARE(m_sent, step.sent);
    }
    // No move changes the pager's base query; moves only add card conditions to it.
    QCOMPARE(form.pager().baseQuery(), B);
}

// Nothing matches: first shows an empty page from 0, last sends its max query and no page.
void TestSubscriberQuery::emptyResult() {
    TForm7 &form = showWindow();
    // A real search first, so that the empty search follows a pager that already has pages.
    searchRoad();
    form.user_addr->setText(QStringLiteral("没有这条路"));
    m_sent.clear();
    click(form.cxButton1);
    const QString B = Head + QStringLiteral(" and addr like '%没有这条路%'");
    QCOMPARE(m_sent, QStringList({"select count(*) from userinfo where 1=1 and addr like "
                                  "'%没有这条路%'",
                                  B}));
    QCOMPARE(form.Label9->text(), QStringLiteral("0 Subsribers finded."));
    QCOMPARE(shownCards(), QStringLiteral("empty"));
    // The count and page labels are left as the earlier search set them.
    QCOMPARE(pageLabel(), QStringLiteral("1/3")); // from the search before

    m_sent.clear();
    // With no rows the min comes back empty and first pages from card 0.
    click(form.cxButton4);
    QCOMPARE(
        m_sent,
        QStringList({"select min(cardno) from userinfo where 1=1  and addr like '%没有这条路%'",
                     B + " and cardno>=0 order by cardno"}));
    QCOMPARE(shownCards(), QStringLiteral("empty"));
    QCOMPARE(pageLabel(), QStringLiteral("1/3"));

    m_sent.clear();
    // A marker value, to show that a last move that finds no max sends no page query and leaves
    // the label untouched.
    form.Label10->setText(QStringLiteral("2")); // to see that last leaves it alone
    click(form.cxButton7);
    QCOMPARE(
        m_sent,
        QStringList({"select max(cardno) from userinfo where 1=1  and addr like '%没有这条路%'"}));
    QCOMPARE(form.Label10->text(), QStringLiteral("2"));
    // The page data set still holds the query from the first move.
    QCOMPARE(m_fixture->data().CDSUserquery->commandText(), B + " and cardno>=0 order by cardno");

    m_sent.clear();
    click(form.cxButton5);
    click(form.cxButton6);
    // Previous and next on an empty page send nothing.
    QCOMPARE(m_sent, QStringList());
}

// Before the first search the four moves and a search within results send nothing.
void TestSubscriberQuery::nothingBeforeASearch() {
    TForm7 &form = showWindow();
    // With the toolbar disabled, the click handlers are called directly to reach them at all.
    QVERIFY(!form.ToolBar1->isEnabled());
    form.cxButton4Click();
    form.cxButton5Click();
    form.cxButton6Click();
    form.cxButton7Click();
    // A search within results with no earlier search must send nothing either.
    form.RadioButton2->setChecked(true);
    form.user_addr->setText(PagedRoad);
    click(form.cxButton1);
    QCOMPARE(m_sent, QStringList());
    // The label still has its initial text, which differs from the text written after a search.
    QCOMPARE(form.Label9->text(), QStringLiteral("共找到0个用户"));
    QCOMPARE(pageLabel(), QStringLiteral("0/0"));
    QVERIFY(!form.pager().hasBaseQuery());
}

// Each row sets fields on the form; condition is the text expected after "where 1=1" in both
// queries, and cards the card numbers expected on the first page, in order.
void TestSubscriberQuery::conditions_data() {
    QTest::addColumn<QString>("cardNumber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("typed"); // the first type of the list chosen
    QTest::addColumn<QDate>("openDay");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("condition"); // %TYPE%: the type chosen
    QTest::addColumn<QString>("cards");

    const QString street = QStringLiteral(" and addr like '%条件测试街%'");
    // Empty condition and cards mean everyone in the table, counted at run time.
    QTest::addRow("every field empty lists everyone") << ""
                                                      << "" << false << QDate() << ""
                                                      << ""
                                                      << "";
    QTest::addRow("address") << ""
                             << "" << false << QDate() << ConditionStreet << street
                             << "30001,30002,30003,30004,30005";
    QTest::addRow("card number") << "30003"
                                 << "" << false << QDate() << ""
                                 << " and cardno=30003"
                                 << "30003";
    // Blanks are trimmed and leading zeros dropped: " 030003 " becomes cardno=30003.
    QTest::addRow("pasted card number with blanks and zeros") << " 030003 "
                                                              << "" << false << QDate() << ""
                                                              << " and cardno=30003"
                                                              << "30003";
    QTest::addRow("name, trimmed") << ""
                                   << " 张三 " << false << QDate() << ConditionStreet
                                   << " and username like '%张三%'" + street << "30002";
    QTest::addRow("a quote in a name is searched for")
        << ""
        << "O'Brien" << false << QDate() << ConditionStreet
        << " and username like '%O''Brien%'" + street << "30001";
    // The quotes are doubled, so the whole text stays inside the like literal and matches nobody.
    QTest::addRow("a quote cannot end the literal") << ""
                                                    << "x' or '1'='1" << false << QDate() << ""
                                                    << " and username like '%x'' or ''1''=''1%'"
                                                    << "";
    QTest::addRow("blanks only: every name, no NULL name")
        << ""
        << "  " << false << QDate() << ConditionStreet << " and username like '%%'" + street
        << "30001,30002,30003,30005";
    // The day's midnight bounds: 30004 at exactly 2005-06-09 00:00:00 is included, while 30001 one
    // second before the 8th and 30005 one second after the 9th begins are not.
    QTest::addRow("opening day up to the next midnight")
        << ""
        << "" << false << QDate(2005, 6, 8) << ConditionStreet
        << " and openday between'2005-06-08' and '2005-06-09'" + street << "30002,30003,30004";
    // %TYPE% is replaced in conditions() by the type actually chosen.
    QTest::addRow("type") << ""
                          << "" << true << QDate() << ConditionStreet
                          << " and usertype ='%TYPE%'" + street << "30003,30005";
}

void TestSubscriberQuery::conditions() {
    QFETCH(QString, cardNumber);
    QFETCH(QString, name);
    QFETCH(bool, typed);
    QFETCH(QDate, openDay);
    QFETCH(QString, address);
    QFETCH(QString, condition);
    QFETCH(QString, cards);

    TForm7 &form = showWindow();
    // Needs a second entry, since index 0 is the all-types entry.
    QVERIFY(form.ComboBox1->count() > 1);
    const QString type = form.ComboBox1->itemText(1);
    // Gives 30003 and 30005 the chosen type, so that the type row has matches.
    m_fixture->execute(QStringLiteral("update userinfo set usertype='%1' where cardno in "
                                      "(30003, 30005)")
                           .arg(type));
    form.user_id->setText(cardNumber);
    form.user_name->setText(name);
    if (typed)
        AccountFixture::choose(form.ComboBox1, type);
    if (openDay.isValid()) {
        // The check box enables the date picker; the date is set only after that.
        click(form.CheckBox1);
        QVERIFY(form.DateTimePicker1->isEnabled());
        form.DateTimePicker1->setDate(openDay);
    }
    form.user_addr->setText(address);
    m_sent.clear();
    click(form.cxButton1);

    condition.replace(QStringLiteral("%TYPE%"), type);
    // value() yields an empty string when fewer queries were sent, so the comparison fails instead
    // of indexing past the end.
    QCOMPARE(m_sent.value(0), "select count(*) from userinfo where 1=1" + condition);
    QCOMPARE(m_sent.value(1), Head + condition);
    const qint64 total = m_fixture->count(QStringLiteral("userinfo"));
    const QStringList expected = cards.split(u',', Qt::SkipEmptyParts);
    // The everyone row expects the whole table's count; every other row expects as many as it
    // lists.
    const qint64 found = cards.isEmpty() && condition.isEmpty() ? total : expected.size();
    QCOMPARE(form.Label9->text(), QString::number(found) + QStringLiteral(" Subsribers finded."));
    if (!expected.isEmpty()) {
        QStringList shown;
        const ClientDataSet &page = *m_fixture->data().CDSUserquery;
        for (int row = 0; row < page.recordCount(); ++row)
            shown << page.valueAt(row, page.fieldIndex(QStringLiteral("cardno"))).toDisplayString();
        QCOMPARE(shown, expected);
        QCOMPARE(form.Label13->text(), QStringLiteral("1"));
    } else if (condition.isEmpty()) {
        QCOMPARE(m_fixture->data().CDSUserquery->recordCount(), 20);
        // Rounds the page count up, e.g. 50 subscribers give (50 + 19) / 20 = 3 pages.
        QCOMPARE(form.Label13->text(), QString::number((total + 19) / 20));
    } else {
        QCOMPARE(shownCards(), QStringLiteral("empty"));
    }
}

// The card number entry takes digits only, but a pasted text may hold anything: it is named
// to the operator and nothing is sent.
void TestSubscriberQuery::refusedCardNumbers_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");

    // Each message is the pasted text, a colon and a blank, then the reason.
    QTest::addRow("letters") << "12ab"
                             << "12ab: 卡号只能由数字组成。";
    QTest::addRow("full-width digits") << "１２３"
                                       << "１２３: 卡号只能由数字组成。";
    // Unlike " 030003 ", a text of blanks only is refused rather than trimmed to nothing.
    QTest::addRow("blanks only") << " "
                                 << " : 卡号只能由数字组成。";
    QTest::addRow("a statement") << "1 or 1=1"
                                 << "1 or 1=1: 卡号只能由数字组成。";
    // Eleven digits are refused as out of range rather than as non-digits.
    QTest::addRow("too long for a card number") << "99999999999"
                                                << "99999999999: 卡号超出范围。";
}

void TestSubscriberQuery::refusedCardNumbers() {
    QFETCH(QString, pasted);
    QFETCH(QString, message);

    TForm7 &form = showWindow();
    form.user_id->setText(pasted);
    click(form.cxButton1);
    // Exactly one message is shown, and the search sends nothing and leaves the count label at its
    // initial text.
    QCOMPARE(m_fixture->messages.texts(Kind::Message), QStringList{message});
    QCOMPARE(m_sent, QStringList());
    QCOMPARE(form.Label9->text(), QStringLiteral("共找到0个用户"));
}

void TestSubscriberQuery::cardNumberKeyFilter() {
    TForm7 &form = showWindow();
    form.user_id->setFocus();
    // Typed keys other than digits are dropped: "2a0-0 0x3" leaves "20003".
    QTest::keyClicks(form.user_id, QStringLiteral("2a0-0 0x3"));
    QCOMPARE(form.user_id->text(), QStringLiteral("20003"));
    // Editing keys such as backspace still pass the filter.
    QTest::keyClick(form.user_id, Qt::Key_Backspace);
    QCOMPARE(form.user_id->text(), QStringLiteral("2000"));
}

// A search within the results adds its conditions to the ones there: the count and the page
// count describe the narrowed result, and paging stays within it.
void TestSubscriberQuery::searchWithinResults() {
    TForm7 &form = showWindow();
    searchRoad();
    QCOMPARE(pageLabel(), QStringLiteral("1/3"));

    form.Button1->click();
    form.RadioButton2->setChecked(true);
    // Only names at even indices hold 甲: i = 0, 2, ... 44 gives 23 of the 45.
    form.user_name->setText(QStringLiteral("甲"));
    m_sent.clear();
    click(form.cxButton1);
    const QString narrowed = ByRoad + QStringLiteral(" and username like '%甲%'");
    QCOMPARE(m_sent.value(0), "select count(*) from userinfo where 1=1" + narrowed);
    QCOMPARE(form.Label9->text(), QStringLiteral("23 Subsribers finded."));
    QCOMPARE(pageLabel(), QStringLiteral("1/2"));
    // Those cards are four apart, hence step 4: 20001 + 4 * 19 = 20077 ends the first page.
    QCOMPARE(shownCards(4), QStringLiteral("20 rows 20001..20077"));

    click(form.cxButton7);
    // The last page is again full: 20089 - 4 * 19 = 20013. Two pages because 23 / 20 rounds up to
    // 2.
    QCOMPARE(shownCards(4), QStringLiteral("20 rows 20013..20089"));
    QCOMPARE(pageLabel(), QStringLiteral("2/2"));
    // The narrowed conditions become the new base query, so later paging stays within them.
    QCOMPARE(form.pager().baseQuery(), Head + narrowed);
}

// The subscriber double-clicked becomes the current one, the screens underneath show it, and
// the window closes.
void TestSubscriberQuery::pickByDoubleClick() {
    // Two screens built on the same context, to see that they follow the current subscriber.
    TFrame18 panel(m_fixture->context());
    TFrame11 transfer(m_fixture->context());
    m_fixture->showSubscriber(30001);
    QCOMPARE(panel.cxDBTextEdit1->text(), QStringLiteral("30001"));

    m_fixture->messages.queueModal(QDialog::Rejected, [this](QDialog &dialog) {
        auto &form = static_cast<TForm7 &>(dialog);
        searchRoad();
        DBGrid *grid = form.DBGrid1;
        // Row 2 of the first page is the third card, 20005.
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    m_form = std::make_unique<TForm7>(m_fixture->context(), &m_fixture->mainWindow());
    // Accepted, not the queued Rejected: the double click itself ends the dialog.
    QCOMPARE(m_fixture->messages.execModal(*m_form), int(QDialog::Accepted));

    QVERIFY(!m_form->isVisible());
    const ClientDataSet &current = *m_fixture->data().CDSUserinfo;
    QCOMPARE(current.recordCount(), 1);
    QCOMPARE(current.value(QStringLiteral("cardno")).asInteger(), 20005);
    // The picked subscriber is reloaded into the current-subscriber data set by card number.
    QCOMPARE(current.commandText(),
             QStringLiteral("select top 1 * from userinfo where cardno =20005"));
    QCOMPARE(panel.cxDBTextEdit1->text(), QStringLiteral("20005"));
    QCOMPARE(transfer.cxDBTextEdit2->text(), QStringLiteral("20005"));
    QVERIFY(!m_fixture->data().CDSUserquery->isActive()); // the closing handler closed it
}

void TestSubscriberQuery::printingWithNothingFound_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("searched"); // a search that found nobody

    // N1 prints the page and N2 prints all; each must give the no-data message whether no search
    // was made or the search found nobody.
    QTest::addRow("page, before any search") << "N1" << false;
    QTest::addRow("all, before any search") << "N2" << false;
    QTest::addRow("page, nobody found") << "N1" << true;
    QTest::addRow("all, nobody found") << "N2" << true;
}

void TestSubscriberQuery::printingWithNothingFound() {
    QFETCH(QString, item);
    QFETCH(bool, searched);

    TForm7 &form = showWindow();
    if (searched) {
        form.user_addr->setText(QStringLiteral("没有这条路"));
        click(form.cxButton1);
    }
    // The action is looked up by its object name, as given in the row.
    form.findChild<QAction *>(item)->trigger();
    QCOMPARE(m_fixture->messages.texts(), QStringList{NoData});
}

void TestSubscriberQuery::printThePage() {
    TForm7 &form = showWindow();
    searchRoad();
    // Moves to the second page, so that the printed page is not the first one.
    click(form.cxButton6);
    int rowsPrinted = -1;
    m_fixture->messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("ReportPreview"));
        // Read while the preview is open: the rows being printed.
        rowsPrinted = m_fixture->data().CDSUserquery->recordCount();
        QCOMPARE(static_cast<ReportPreview &>(dialog).pageCount(), 1);
    });
    m_sent.clear();
    form.N1->trigger();
    QCOMPARE(rowsPrinted, 20);
    // Printing the page reuses the loaded rows and sends nothing; the grid keeps the second page.
    QCOMPARE(m_sent, QStringList());
    QCOMPARE(m_fixture->messages.texts(Kind::Modal), QStringList{"用户资料表"});
    QCOMPARE(shownCards(), QStringLiteral("20 rows 20041..20079"));
}

// "打印全部" asks first; on Yes every subscriber found is printed, and paging goes on in pages
// of twenty afterwards.
void TestSubscriberQuery::printAll_data() {
    QTest::addColumn<bool>("yes");
    QTest::addRow("yes") << true;
    QTest::addRow("no") << false;
}

void TestSubscriberQuery::printAll() {
    QFETCH(bool, yes);

    TForm7 &form = showWindow();
    searchRoad();
    // Answers the confirmation question with the row's choice before the action runs.
    m_fixture->messages.queueYesNo(yes);
    int rowsPrinted = -1;
    if (yes) {
        m_fixture->messages.queueModal(QDialog::Rejected, [&](QDialog &) {
            rowsPrinted = m_fixture->data().CDSUserquery->recordCount();
        });
    }
    m_sent.clear();
    form.N2->trigger();

    const auto &prompts = m_fixture->messages.prompts();
    QVERIFY(!prompts.empty());
    QCOMPARE(prompts.front().kind, Kind::Question);
    QCOMPARE(prompts.front().text, QStringLiteral("是否确定打印总共 45 条用户数据"));
    QCOMPARE(prompts.front().caption, QStringLiteral("确定"));
    if (!yes) {
        // On No only the question was asked, nothing was sent and the first page stays.
        QCOMPARE(prompts.size(), std::size_t(1));
        QCOMPARE(m_sent, QStringList());
        QCOMPARE(shownCards(), QStringLiteral("20 rows 20001..20039"));
        return;
    }
    // The print-all query drops "top 20", so all 45 rows are loaded.
    QCOMPARE(m_sent, QStringList{"select  * from userinfo where 1=1 " + ByRoad});
    QCOMPARE(rowsPrinted, PagedCount);
    // After printing, the base query is back to the paged search, so first and last again page by
    // twenty.
    QCOMPARE(form.pager().baseQuery(), PagedBase);

    click(form.cxButton4);
    QCOMPARE(shownCards(), QStringLiteral("20 rows 20001..20039"));
    QCOMPARE(pageLabel(), QStringLiteral("1/3"));
    click(form.cxButton7);
    QCOMPARE(shownCards(), QStringLiteral("20 rows 20051..20089"));
    QCOMPARE(pageLabel(), QStringLiteral("3/3"));
}

// The main window's command shows one window for the whole run: reopened, it shows no rows
// and no conditions, but pages over the last search.
void TestSubscriberQuery::commandKeepsOneWindowAndItsSearch() {
    const ScreenCommand command = userQueryCommand();
    // The command names its handler and module key.
    QCOMPARE(command.handler, QStringLiteral("Q1Click"));
    QCOMPARE(command.moduleKey, QStringLiteral("UserQuery"));

    TForm7 *first = nullptr;
    m_fixture->messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        first = static_cast<TForm7 *>(&dialog);
        first->user_addr->setText(PagedRoad);
        click(first->cxButton1);
        click(first->cxButton6);
        // After this the window is hidden and the page data set closed, as checked next.
        click(first->cxButton2);
    });
    // The first opening: search, next page, then cxButton2.
    command.open(m_fixture->context(), m_fixture->workArea());
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QVERIFY(!m_fixture->data().CDSUserquery->isActive());

    TForm7 *second = nullptr;
    QStringList types;
    m_fixture->messages.queueModal(QDialog::Rejected, [&](QDialog &dialog) {
        second = static_cast<TForm7 *>(&dialog);
        // Reopened, the window shows no address, no page rows and an empty query data set.
        QCOMPARE(second->user_addr->text(), QString());
        QVERIFY(!m_fixture->data().CDSUserquery->isActive());
        QVERIFY(m_fixture->data().CDSQuery->isEmpty());
        for (int i = 0; i < second->ComboBox1->count(); ++i)
            types << second->ComboBox1->itemText(i);
        // First still pages over the search kept from the first opening.
        click(second->cxButton4);
    });
    command.open(m_fixture->context(), m_fixture->workArea());
    // The same window object is reused, and the main window owns only one.
    QCOMPARE(second, first);
    QCOMPARE(m_fixture->mainWindow().findChildren<TForm7 *>().size(), 1);
    QCOMPARE(types.value(0), QStringLiteral("--所有类型--"));
    // The type list is the all-types entry plus one entry per charge sort record.
    QCOMPARE(types.size() - 1, m_fixture->data().CDSChargeSort->recordCount());
    QCOMPARE(m_fixture->messages.texts(Kind::Modal), QStringList({"用户高级查询", "用户高级查询"}));
    QCOMPARE(second->pager().baseQuery(), PagedBase);
    QCOMPARE(second->Label10->text(), QStringLiteral("1"));
    QVERIFY(!m_fixture->data().CDSUserquery->isActive()); // closed again with the window
}

void TestSubscriberQuery::screenshots() {
    QTemporaryDir dir;
    const qint64 subscribers = m_fixture->count(QStringLiteral("userinfo"));
    QVERIFY(renderTForm7Screenshot(m_fixture->context(), dir.path()));
    for (const char *name : {"TForm7.png", "TForm34-preview.png"}) {
        const QImage picture(dir.filePath(QString::fromLatin1(name)));
        // A missing file loads as a null image with zero size, so this also checks that both
        // images were written.
        QVERIFY2(picture.width() > 400 && picture.height() > 300, name);
    }
    // Rendering the screenshots must leave the subscriber table as it found it.
    QCOMPARE(m_fixture->count(QStringLiteral("userinfo")), subscribers);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestSubscriberQuery)
#include "tst_subscriberquery.moc"
