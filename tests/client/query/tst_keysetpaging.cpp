/*
 * Checks the SQL texts that KeysetPaging builds for four views (log, receipt archive, log archive,
 * subscriber query) without a server, then drives KeysetPager against a demo server to see which
 * rows each page move brings and which command texts it sends. The server tests share one
 * DemoClient, the page data set `m_page` and `m_sent`, which a request hook fills with the command
 * text of every open request, so each step can be checked against exactly what went out. `init`
 * builds that state for every test except `requestTexts`, and `cleanup` releases it. KeysetPager
 * takes the paging rules, the `CDSQuery` data set it sends through and the data set that shows the
 * page.
 */
#include "ClientDataSet.h"
#include "ClientError.h"
#include "DemoClient.h"
#include "KeysetPager.h"
#include "ServerConnection.h"

#include <QTest>
#include <memory>

using namespace tvk;
using namespace tvk::client;

namespace {

// Maps a view name from the data rows to its paging rules; any name not matched, "subscribers"
// included, falls through to the subscriber query.
KeysetPaging pagingNamed(const QString &view) {
    if (view == u"log")
        return KeysetPaging::operationLog();
    if (view == u"receipts")
        return KeysetPaging::receiptArchive();
    if (view == u"log archive")
        return KeysetPaging::logArchive();
    return KeysetPaging::subscriberQuery();
}

// A key as the table writes it: "NULL", digits, or any other text.
Value keyValue(const QString &key) {
    // "NULL" in a data row stands for a null key, which the texts turn into 0 (or '0' for
    // receipts).
    if (key == u"NULL")
        return Value::null();
    // `toLongLong` leaves `digits` false for text such as "2005'x", which then becomes a text
    // value. A receipt number like 20050422000002 still fits in a qint64 and becomes an integer,
    // so the quotes in the receipts rows come from the receipt paging itself, not from the kind of
    // Value.
    bool digits = false;
    const qint64 number = key.toLongLong(&digits);
    return digits ? Value::integer(number) : Value::text(key);
}

// Picks the KeysetPaging builder by request name; any name not matched, such as "all", gives
// `allRows`.
QString requestText(const KeysetPaging &paging, const QString &request, const QString &base,
                    const Value &key) {
    if (request == u"min")
        return paging.minQuery(base);
    if (request == u"max")
        return paging.maxQuery(base);
    if (request == u"first")
        return paging.firstPage(base, key);
    if (request == u"next")
        return paging.nextPage(base, key);
    if (request == u"same")
        return paging.samePage(base, key);
    if (request == u"previous")
        return paging.previousPage(base, key);
    if (request == u"last")
        return paging.lastPage(base, key);
    return paging.allRows(base);
}

// Turns a PageMove into a word so that a failed QCOMPARE shows a readable outcome.
QString moveName(PageMove move) {
    switch (move) {
    case PageMove::None:
        return QStringLiteral("none");
    case PageMove::Moved:
        return QStringLiteral("moved");
    case PageMove::Stayed:
        return QStringLiteral("stayed");
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

// The log lines a test adds, each with the same text, so that one condition finds them all.
const QString LogMark = QStringLiteral("keyset-paging");
// Page size 30, and a condition that matches only the lines `addLogLines` inserts, because every
// one carries LogMark in operdo.
const QString LogBase =
    QStringLiteral("select top 30 * from opercode where 1=1 and operdo='keyset-paging'");

} // namespace

class TestKeysetPaging : public QObject {
    Q_OBJECT

private slots:
    void requestTexts_data();
    void requestTexts();

    void init();
    void cleanup();
    void pagesCopiedIn();
    void nothingBeforeAQuery();
    void failingQueryKeepsThePage();
    void emptyResult_data();
    void emptyResult();
    void quotedKeysPageInCharacterOrder();

private:
    // Puts the page in id order, so rows fetched by a DESC request still show ascending; the
    // expected spans rely on this.
    std::unique_ptr<KeysetPager> logPager();
    // The ids of the lines added, in order.
    QList<qint64> addLogLines(int count);
    QString pageIds(const ClientDataSet &page, const QString &key) const;
    // Cleared before each step so it holds only the requests of that step.
    QStringList m_sent; // command texts of the requests sent, in order

    // Each server test gets a freshly started demo client from `init`.
    std::unique_ptr<test::DemoClient> m_client;
    // The data set the pager fills with the current page.
    std::unique_ptr<ClientDataSet> m_page;
};

// Every text each view sends, the base query B given.
void TestKeysetPaging::requestTexts_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The base text carries an extra condition, so the rows below show that min and max keep it.
    const QString log = QStringLiteral("select top 30 * from opercode where 1=1 and cardno=10001");
    // min swaps "top 30 *" for "min(id) " and leaves the space before "from" in place, hence the
    // two spaces.
    QTest::addRow("log: min keeps the conditions")
        << "log" << log << "min"
        << ""
        << "select min(id)  from opercode where 1=1 and cardno=10001";
    QTest::addRow("log: max") << "log" << log << "max"
                              << ""
                              << "select max(id)  from opercode where 1=1 and cardno=10001";
    QTest::addRow("log: first") << "log" << log << "first"
                                << "17" << log + " and id>=17 order by id";
    // A null key pages from 0, so a first page of nothing is still a valid query.
    QTest::addRow("log: first of nothing") << "log" << log << "first"
                                           << "NULL" << log + " and id>=0 order by id";
    QTest::addRow("log: next") << "log" << log << "next"
                               << "46" << log + " and id>46 order by id";
    // "same" asks for the current page again with >=, the way first does.
    QTest::addRow("log: nothing later") << "log" << log << "same"
                                        << "17" << log + " and id>=17 order by id";
    QTest::addRow("log: previous") << "log" << log << "previous"
                                   << "17" << log + " and id<17 order by id DESC";
    QTest::addRow("log: last") << "log" << log << "last"
                               << "99" << log + " and id<=99 order by id DESC";
    QTest::addRow("log: last of nothing") << "log" << log << "last"
                                          << "NULL" << log + " and id<=0 order by id DESC";
    // Removing "top 30" alone leaves two spaces after "select".
    QTest::addRow("log: every row") << "log" << log << "all"
                                    << ""
                                    << "select  * from opercode where 1=1 and cardno=10001";

    const QString receipts =
        QStringLiteral("select top 20 * from TVKHistory.dbo.R20050630 where 1=1");
    QTest::addRow("receipts: min") << "receipts" << receipts << "min"
                                   << ""
                                   << "select min(receiptid)  from TVKHistory.dbo.R20050630 "
                                      "where 1=1";
    QTest::addRow("receipts: max") << "receipts" << receipts << "max"
                                   << ""
                                   << "select max(receiptid)  from TVKHistory.dbo.R20050630 "
                                      "where 1=1";
    QTest::addRow("receipts: first")
        << "receipts" << receipts << "first"
        << "20050422000002" << receipts + " and receiptid>='20050422000002' order by receiptid";
    // Receipt keys are always quoted, the null key too.
    QTest::addRow("receipts: first of nothing")
        << "receipts" << receipts << "first"
        << "NULL" << receipts + " and receiptid>='0' order by receiptid";
    QTest::addRow("receipts: next")
        << "receipts" << receipts << "next"
        << "20050422000021" << receipts + " and receiptid>'20050422000021' order by receiptid";
    QTest::addRow("receipts: previous")
        << "receipts" << receipts << "previous"
        << "20050422000002" << receipts + " and receiptid<'20050422000002' order by receiptid DESC";
    QTest::addRow("receipts: last")
        << "receipts" << receipts << "last"
        << "20050630000007"
        << receipts + " and receiptid<='20050630000007' order by receiptid DESC";
    // A quote inside a key is doubled so it stays inside the SQL string literal.
    QTest::addRow("receipts: a quote in a key stays inside the literal")
        << "receipts" << receipts << "next"
        << "2005'x" << receipts + " and receiptid>'2005''x' order by receiptid";

    const QString logArchive = QStringLiteral("select top 20 * from TVKHistory.dbo.O2005 where "
                                              "1=1 and operator='admin'");
    QTest::addRow("log archive: min")
        << "log archive" << logArchive << "min"
        << ""
        << "select min(id)  from TVKHistory.dbo.O2005 where 1=1 and operator='admin'";
    QTest::addRow("log archive: previous") << "log archive" << logArchive << "previous"
                                           << "5" << logArchive + " and id<5 order by id DESC";
    QTest::addRow("log archive: every row")
        << "log archive" << logArchive << "all"
        << ""
        << "select  * from TVKHistory.dbo.O2005 where 1=1 and operator='admin'";

    const QString subscribers =
        QStringLiteral("select top 20 * from userinfo where 1=1  and username like '%王%'");
    // Unlike the log views, min and max here name the table again, with a single space before
    // "from".
    QTest::addRow("subscribers: min names the table again")
        << "subscribers" << subscribers << "min"
        << ""
        << "select min(cardno) from userinfo where 1=1  and username like '%王%'";
    QTest::addRow("subscribers: max") << "subscribers" << subscribers << "max"
                                      << ""
                                      << "select max(cardno) from userinfo where 1=1  and "
                                         "username like '%王%'";
    // The trailing space of the base text stays in the min text.
    QTest::addRow("subscribers: min without conditions")
        << "subscribers"
        << "select top 20 * from userinfo where 1=1 "
        << "min"
        << ""
        << "select min(cardno) from userinfo where 1=1 ";
    QTest::addRow("subscribers: first")
        << "subscribers" << subscribers << "first"
        << "10001" << subscribers + " and cardno>=10001 order by cardno";
    QTest::addRow("subscribers: next")
        << "subscribers" << subscribers << "next"
        << "10020" << subscribers + " and cardno>10020 order by cardno";
    QTest::addRow("subscribers: nothing later")
        << "subscribers" << subscribers << "same"
        << "10001" << subscribers + " and cardno>=10001 order by cardno";
    QTest::addRow("subscribers: previous")
        << "subscribers" << subscribers << "previous"
        << "10001" << subscribers + " and cardno<10001 order by cardno DESC";
    QTest::addRow("subscribers: last")
        << "subscribers" << subscribers << "last"
        << "10050" << subscribers + " and cardno<=10050 order by cardno DESC";
    QTest::addRow("subscribers: every row")
        << "subscribers" << subscribers << "all"
        << ""
        << "select  * from userinfo where 1=1  and username like '%王%'";
}

void TestKeysetPaging::requestTexts() {
    QFETCH(QString, view);
    QFETCH(QString, base);
    QFETCH(QString, request);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(requestText(pagingNamed(view), request, base, keyValue(key)), expected);
}

// ---- against a demo server ----------------------------------------------------------------------

void TestKeysetPaging::init() {
    // `requestTexts` builds texts only, so it starts no server and leaves the members null;
    // `cleanup` resetting null pointers is harmless.
    if (QByteArray(QTest::currentTestFunction()) == "requestTexts")
        return;
    m_client = std::make_unique<test::DemoClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorString()));
    m_sent.clear();
    // Only open requests are recorded; one without a command text is recorded as an empty string,
    // so the count of requests stays right.
    m_client->data().SocketConnection1().onRequest = [this](const protocol::Request &request) {
        if (const auto *open = std::get_if<protocol::OpenRequest>(&request))
            m_sent << open->commandText.value_or(QString());
    };
    m_page = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSet2"));
}

void TestKeysetPaging::cleanup() {
    m_page.reset();
    m_client.reset();
}

std::unique_ptr<KeysetPager> TestKeysetPaging::logPager() {
    m_page->setIndexFieldNames({QStringLiteral("id")});
    return std::make_unique<KeysetPager>(KeysetPaging::operationLog(), *m_client->data().CDSQuery,
                                         *m_page);
}

// Inserts all lines in one batch, then reads back every line carrying LogMark in id order. It
// returns an empty list if the batch fails, which makes the callers' count checks fail.
QList<qint64> TestKeysetPaging::addLogLines(int count) {
    QString batch;
    for (int i = 0; i < count; ++i)
        batch += QStringLiteral("insert into opercode(cardno, operday, operdo, operator) values "
                                "(10001, '2005-06-08', '%1', 'admin')\n")
                     .arg(LogMark);
    if (!m_client->runOnServer(batch))
        return {};
    const protocol::DataPacket ids = m_client->server().query(
        QStringLiteral("select id from opercode where operdo='%1' order by id").arg(LogMark));
    QList<qint64> result;
    for (const protocol::Row &row : ids.rows)
        result << row[0].asInteger();
    return result;
}

// "n rows: first..last" of the page in the order the page data set shows them.
QString TestKeysetPaging::pageIds(const ClientDataSet &page, const QString &key) const {
    // An inactive page and an empty one both read "empty", so a comparison cannot tell them apart.
    if (!page.isActive() || page.isEmpty())
        return QStringLiteral("empty");
    const int column = page.fieldIndex(key);
    QStringList keys;
    for (int row = 0; row < page.recordCount(); ++row)
        keys << page.valueAt(row, column).toDisplayString();
    return QStringLiteral("%1 rows: %2").arg(page.recordCount()).arg(keys.join(u','));
}

// 65 lines, 30 a page: every move, the moves past either end, and the text of each page.
void TestKeysetPaging::pagesCopiedIn() {
    // 65 lines at 30 a page give pages of ids[0..29], ids[30..59] and a short last page of
    // ids[60..64], 5 rows.
    const QList<qint64> ids = addLogLines(65);
    QCOMPARE(ids.size(), 65);
    const auto span = [&ids](int from, int to) {
        QStringList keys;
        for (int i = from; i <= to; ++i)
            keys << QString::number(ids[i]);
        return QStringLiteral("%1 rows: %2").arg(to - from + 1).arg(keys.join(u','));
    };
    const auto id = [&ids](int i) { return QString::number(ids[i]); };
    const QString page1 = span(0, 29), page2 = span(30, 59), page3 = span(60, 64);

    struct Step {
        const char *name;
        PageMove (KeysetPager::*move)();
        PageMove outcome;
        QString rows;
        QStringList sent;
    };
    // Past either end the pager first asks for the page beyond, gets nothing, then sends the
    // current page's text again and reports Stayed. For example, next past the end sends "id>" +
    // id(64), then "id>=" + id(60). Last sends max, then "id<=" + id(64) DESC, whose 30 rows are
    // ids[35..64].
    const Step steps[] = {
        {"next",
         &KeysetPager::next,
         PageMove::Moved,
         page2,
         {LogBase + " and id>" + id(29) + " order by id"}},
        {"next to the short page",
         &KeysetPager::next,
         PageMove::Moved,
         page3,
         {LogBase + " and id>" + id(59) + " order by id"}},
        {"next past the end",
         &KeysetPager::next,
         PageMove::Stayed,
         page3,
         {LogBase + " and id>" + id(64) + " order by id",
          LogBase + " and id>=" + id(60) + " order by id"}},
        {"previous",
         &KeysetPager::previous,
         PageMove::Moved,
         page2,
         {LogBase + " and id<" + id(60) + " order by id DESC"}},
        {"previous to the start",
         &KeysetPager::previous,
         PageMove::Moved,
         page1,
         {LogBase + " and id<" + id(30) + " order by id DESC"}},
        {"previous past the start",
         &KeysetPager::previous,
         PageMove::Stayed,
         page1,
         {LogBase + " and id<" + id(0) + " order by id DESC",
          LogBase + " and id<" + id(30) + " order by id DESC"}},
        {"last",
         &KeysetPager::last,
         PageMove::Moved,
         span(35, 64),
         {"select max(id)  from opercode where 1=1 and operdo='keyset-paging'",
          LogBase + " and id<=" + id(64) + " order by id DESC"}},
        {"first",
         &KeysetPager::first,
         PageMove::Moved,
         page1,
         {"select min(id)  from opercode where 1=1 and operdo='keyset-paging'",
          LogBase + " and id>=" + id(0) + " order by id"}},
    };

    const std::unique_ptr<KeysetPager> pager = logPager();
    pager->run(LogBase);
    QCOMPARE(pageIds(*m_page, QStringLiteral("id")), page1);
    QCOMPARE(pager->currentPageText(), LogBase);
    for (const Step &step : steps) {
        m_sent.clear();
        // Calls the pager's move through the member-function pointer in the step.
        const PageMove outcome = (pager.get()->*step.move)();
        const QString what = QString::fromLatin1(step.name);
        // The step name goes on both sides, so a failure shows which step went wrong.
        QCOMPARE(what + u' ' + moveName(outcome), what + u' ' + moveName(step.outcome));
        QCOMPARE(what + u' ' + pageIds(*m_page, QStringLiteral("id")), what + u' ' + step.rows);
        QCOMPARE(m_sent, step.sent);
        // After every step, including a Stayed one, the current page text is the last text sent.
        QCOMPARE(pager->currentPageText(), step.sent.last());
    }
    // Moving never changes the base query the pager was run with.
    QCOMPARE(pager->baseQuery(), LogBase);
}

// Before `run` no base query exists: every move reports None, nothing is sent and the page is
// never opened.
void TestKeysetPaging::nothingBeforeAQuery() {
    const std::unique_ptr<KeysetPager> pager = logPager();
    QCOMPARE(pager->first(), PageMove::None);
    QCOMPARE(pager->previous(), PageMove::None);
    QCOMPARE(pager->next(), PageMove::None);
    QCOMPARE(pager->last(), PageMove::None);
    QCOMPARE(m_sent, QStringList());
    QVERIFY(!m_page->isActive());
}

// A refused request ends the operation; the page copied in before stays.
void TestKeysetPaging::failingQueryKeepsThePage() {
    // Three lines give a page of three rows to compare once the failing run has thrown.
    QCOMPARE(addLogLines(3).size(), 3);
    const std::unique_ptr<KeysetPager> pager = logPager();
    pager->run(LogBase);
    const QString shown = pageIds(*m_page, QStringLiteral("id"));
    QCOMPARE(m_page->recordCount(), 3);
    // The unknown column makes the server refuse the query; `run` throws ClientError instead of
    // clearing the page.
    QVERIFY_THROWS_EXCEPTION(
        ClientError,
        pager->run(QStringLiteral("select top 30 * from opercode where 1=1 and nosuchcolumn=1")));
    QCOMPARE(pageIds(*m_page, QStringLiteral("id")), shown);
}

// No line satisfies B: first pages from 0; last does the same in a copied view and nothing
// at all in the subscriber query.
void TestKeysetPaging::emptyResult_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("sentByFirst");
    QTest::addColumn<QStringList>("sentByLast");

    // cardno=-5 matches no line, so min and max come back null and page from 0.
    const QString log = QStringLiteral("select top 30 * from opercode where 1=1 and cardno=-5");
    QTest::addRow("log") << "log" << log
                         << QStringList{"select min(id)  from opercode where 1=1 and cardno=-5",
                                        log + " and id>=0 order by id"}
                         << QStringList{"select max(id)  from opercode where 1=1 and cardno=-5",
                                        log + " and id<=0 order by id DESC"};
    const QString subscribers =
        QStringLiteral("select top 20 * from userinfo where 1=1  and cardno=-5");
    QTest::addRow("subscribers")
        << "subscribers" << subscribers
        << QStringList{"select min(cardno) from userinfo where 1=1  and cardno=-5",
                       subscribers + " and cardno>=0 order by cardno"}
        << QStringList{"select max(cardno) from userinfo where 1=1  and cardno=-5"};
}

void TestKeysetPaging::emptyResult() {
    QFETCH(QString, view);
    QFETCH(QString, base);
    QFETCH(QStringList, sentByFirst);
    QFETCH(QStringList, sentByLast);

    const KeysetPaging paging = pagingNamed(view);
    // A view whose rows open directly in the page uses `CDSUserquery` as its page; a copied view
    // fills `m_page`.
    ClientDataSet &page =
        paging.arrival == PageArrival::OpenedInPage ? *m_client->data().CDSUserquery : *m_page;
    KeysetPager pager(paging, *m_client->data().CDSQuery, page);
    pager.run(base);
    QVERIFY(page.isEmpty());

    m_sent.clear();
    QCOMPARE(pager.first(), PageMove::Moved);
    QCOMPARE(m_sent, sentByFirst);
    QVERIFY(page.isActive() && page.isEmpty());

    m_sent.clear();
    // Two texts mean last sent a page query as well as max, so it reports Moved; one text means
    // only max went out and it reports None.
    const bool lastSendsAPage = sentByLast.size() == 2;
    QCOMPARE(pager.last(), lastSendsAPage ? PageMove::Moved : PageMove::None);
    QCOMPARE(m_sent, sentByLast);
    // When last sent no page, the current page text is still the one first sent.
    QCOMPARE(pager.currentPageText(), lastSendsAPage ? sentByLast.last() : sentByFirst.last());
    // On an empty page, next and previous report None.
    QCOMPARE(pager.next(), PageMove::None);
    QCOMPARE(pager.previous(), PageMove::None);
}

// Receipt numbers are strings: pages follow their character order, as the server sorts them.
void TestKeysetPaging::quotedKeysPageInCharacterOrder() {
    // The server's own ordering of the receipt numbers is the expected order of the pages.
    const protocol::DataPacket all = m_client->server().query(
        QStringLiteral("select receiptid from receiptreg order by receiptid"));
    // More than 40 receipts make the first two pages full pages of 20.
    QVERIFY2(all.rows.size() > 40, "the demo store has too few receipts");
    QStringList ordered;
    for (const protocol::Row &row : all.rows)
        ordered << row[0].asText();
    const auto span = [&ordered](qsizetype from, qsizetype count) {
        return QStringLiteral("%1 rows: %2").arg(count).arg(ordered.mid(from, count).join(u','));
    };

    // Shows the page in receipt number order, so DESC results compare with the ascending spans.
    m_page->setIndexFieldNames({QStringLiteral("receiptid")}, true);
    KeysetPager pager(KeysetPaging::receiptArchive(), *m_client->data().CDSQuery, *m_page);
    pager.run(QStringLiteral("select top 20 * from receiptreg where 1=1"));
    const QString receipt = QStringLiteral("receiptid");
    QCOMPARE(pager.first(), PageMove::Moved);
    // First gives receipts 0..19, next 20..39, previous returns to 0..19, and last gives the final
    // 20.
    QCOMPARE(pageIds(*m_page, receipt), span(0, 20));
    QCOMPARE(pager.next(), PageMove::Moved);
    QCOMPARE(pageIds(*m_page, receipt), span(20, 20));
    QCOMPARE(pager.previous(), PageMove::Moved);
    QCOMPARE(pageIds(*m_page, receipt), span(0, 20));
    QCOMPARE(pager.last(), PageMove::Moved);
    QCOMPARE(pageIds(*m_page, receipt), span(ordered.size() - 20, 20));
    // The last page is bounded by the greatest receipt number, quoted like every receipt key.
    QCOMPARE(pager.currentPageText(),
             QStringLiteral("select top 20 * from receiptreg where 1=1 and receiptid<='%1' "
                            "order by receiptid DESC")
                 .arg(ordered.last()));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestKeysetPaging)
#include "tst_keysetpaging.moc"
