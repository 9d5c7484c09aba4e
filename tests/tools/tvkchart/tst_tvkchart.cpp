// TVKChart against a real demo server: every figure it shows equals what SQL counts, "刷新"
// and "保存图片" work, it ends with 0 when its window closes and with 1 and a clear message
// when no server answers, and --screenshot draws the window into a PNG file.

#include "AppSettings.h"
#include "ChartTablePane.h"
#include "ChartWidget.h"
#include "MonthlyCounts.h"
#include "ScriptedMessageService.h"
#include "StatisticsLoader.h"
#include "StatisticsWindow.h"
#include "TestServer.h"
#include "TvkChartProgram.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tvk;
using namespace tvk::tools;
using client::ScriptedMessageService;
using test::TestServer;

namespace {

const QString Closed = QStringLiteral("已退户");

QString sqlDate(SqlDateTime day) {
    return QStringLiteral("'%1'").arg(day.format(u"yyyy-MM-dd"));
}

QString sqlDateTime(SqlDateTime time) {
    return QStringLiteral("'%1'").arg(time.toString());
}

// The rows of a pane's table as label -> value, without the total row, in order.
QList<std::pair<QString, qint64>> tableRows(const ChartTablePane &pane) {
    QList<std::pair<QString, qint64>> rows;
    const QTableWidget &table = *pane.table();
    for (int row = 0; row + 1 < table.rowCount(); ++row)
        rows.append({table.item(row, 0)->text(), table.item(row, 1)->text().toLongLong()});
    return rows;
}

qint64 tableTotal(const ChartTablePane &pane) {
    const QTableWidget &table = *pane.table();
    return table.item(table.rowCount() - 1, 1)->text().toLongLong();
}

// What the chart of a pane shows, as label -> value.
QList<std::pair<QString, qint64>> chartPoints(const ChartTablePane &pane) {
    QList<std::pair<QString, qint64>> points;
    for (const client::ChartPoint &point : pane.chart()->model().series(0).points())
        points.append({point.label, qint64(point.value)});
    return points;
}

QString iniFor(const QString &address, quint16 port) {
    return QStringLiteral("[TVKServerIP]\nAIpAddr=%1\nPort=%2\n").arg(address).arg(port);
}

} // namespace

// Runs against one TestServer that initTestCase starts and fills once, which every test except the
// last shares. A ScriptedMessageService stands in for every dialog, so tests can script file names
// and read back the texts that would have been shown.
class TestTvkChart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesAreCountedAsSqlCountsThem();
    void monthsAreCountedAsSqlCountsThem_data();
    void monthsAreCountedAsSqlCountsThem();
    void closedAccountsAreCountedAsSqlCountsThem();
    void refreshReadsTheFiguresAgain();
    void savePictureOfTheTabShown_data();
    void savePictureOfTheTabShown();
    void endsWithZeroWhenClosed();
    void noServerEndsWithOne_data();
    void noServerEndsWithOne();
    void screenshotWritesPng_data();
    void screenshotWritesPng();
    void refreshWithoutServerKeepsFigures();

private:
    void addTestData();
    void closeAccount(int cardno);
    qint64 count(const QString &sql);
    QString writeIni(const QString &contents);
    std::unique_ptr<StatisticsWindow> openWindow(StatisticsLoader &loader);

    // The shared server; refreshWithoutServerKeepsFigures uses one of its own instead.
    std::unique_ptr<TestServer> m_server;
    // The server's clock, read once, so the expected months match those the loader derives from
    // the same source.
    SqlDateTime m_now;
    // Holds every settings file and picture the tests write, and is removed with the test object.
    QTemporaryDir m_dir;
    ScriptedMessageService m_messages;
};

void TestTvkChart::initTestCase() {
    // Installed first so that no dialog can block a test, including errors raised while the data
    // is set up.
    client::MessageService::install(&m_messages);
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // The server's time rather than the local clock, since the loader bounds its months by the
    // server's time.
    m_now = m_server->scalar(QStringLiteral("select getdate()")).asDateTime();
    addTestData();
}

// Uninstalls the scripted service before it is destroyed along with the test object.
void TestTvkChart::cleanupTestCase() {
    client::MessageService::install(nullptr);
}

void TestTvkChart::closeAccount(int cardno) {
    const Value result = m_server->scalar(
        QStringLiteral("declare @RC int\rExecute @RC=tvk_BoxHistory %1\rselect @RC").arg(cardno));
    QCOMPARE(result.asInteger(), 0);
}

// Closings in this month and in earlier ones, one too old to be charted, an opening that is
// no closing; subscribers opened right at the first charted day, right before it, long ago,
// and one without a type.
void TestTvkChart::addTestData() {
    // Two closings guarantee the closed count that closedAccountsAreCountedAsSqlCountsThem
    // requires to be at least 2.
    closeAccount(10003);
    closeAccount(10007);
    // The same window the loader builds, so first is exactly the lower bound of its month queries.
    const MonthlyCounts window(m_now, SubscriberStatistics::Months);
    const SqlDateTime first = window.firstDay();
    const auto history = [this](const QString &kind, SqlDateTime when) {
        const auto reply = m_server->batch(
            QStringLiteral("insert into BoxHistory(sort, operday, cardno, username, usertype, "
                           "openday, operater) values ('%1', %2, 10020, '测试', '普通用户', "
                           "'2020-01-01', 'admin')")
                .arg(kind, sqlDateTime(when)));
        QVERIFY(std::holds_alternative<protocol::BatchReply>(reply));
    };
    // Three months back lies well inside the 24-month window.
    history(QStringLiteral("退户"), m_now.addMonths(-3));
    // Exactly on the bound, which the query's >= keeps in the oldest month.
    history(QStringLiteral("退户"), first);
    // One second before the bound, so it must be missing from every month.
    history(QStringLiteral("退户"), first.addMs(-1000));
    // An opening record that the closings chart must ignore, because its sort is not a closing.
    history(QStringLiteral("开户"), m_now.addDays(-1));
    const auto subscriber = [this](int cardno, const QString &type, SqlDateTime opened) {
        const auto reply = m_server->batch(
            QStringLiteral("insert into userinfo(cardno, username, usertype, Pclass, openday, "
                           "operater) values (%1, '测试用户', %2, 1, %3, 'admin')")
                .arg(cardno)
                .arg(type.isNull() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(type))
                .arg(sqlDateTime(opened)));
        QVERIFY(std::holds_alternative<protocol::BatchReply>(reply));
    };
    // Counted in the oldest month of the openings chart.
    subscriber(20001, QStringLiteral("商业用户"), first);
    // Falls outside the openings chart but still counts in the types table.
    subscriber(20002, QStringLiteral("商业用户"), first.addMs(-1000));
    // Thirty months back lies beyond the 24-month window.
    subscriber(20003, QStringLiteral("宾馆酒店"), m_now.addMonths(-30));
    // The only subscriber without a type, so the "(未填)" row must count exactly 1.
    subscriber(20004, QString(), m_now.addDays(-2));
}

qint64 TestTvkChart::count(const QString &sql) {
    return m_server->scalar(sql).asInteger();
}

QString TestTvkChart::writeIni(const QString &contents) {
    // A counter shared by all tests names each file apart, such as tvk-1.ini and tvk-2.ini. One
    // test's settings therefore never overwrite another's. An empty path is returned if the file
    // cannot be opened.
    static int files = 0;
    const QString path = m_dir.filePath(QStringLiteral("tvk-%1.ini").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(contents.toUtf8());
    return path;
}

std::unique_ptr<StatisticsWindow> TestTvkChart::openWindow(StatisticsLoader &loader) {
    loader.connect();
    // The refresh callback holds the loader by reference, so the loader must outlive the window.
    // Every test declares the loader before the window so that it is destroyed last.
    auto window = std::make_unique<StatisticsWindow>([&loader] { return loader.load(); });
    // The first figures are loaded here, so the panes are filled before any button is clicked.
    window->showStatistics(loader.load());
    return window;
}

// One row per type of the open accounts, counted alike; a subscriber without a type has a
// row of its own; closed accounts are left out.
void TestTvkChart::typesAreCountedAsSqlCountsThem() {
    StatisticsLoader loader(QStringLiteral("127.0.0.1"), m_server->port());
    const auto window = openWindow(loader);
    const auto rows = tableRows(*window->TypePane);
    const protocol::DataPacket types =
        m_server->query(QStringLiteral("select distinct usertype from userinfo "
                                       "where username <> '已退户' and usertype is not null"));
    // One row per distinct non-null type, plus one row for the subscribers without a type.
    QCOMPARE(rows.size(), qsizetype(types.rows.size()) + 1);
    QVERIFY(rows.contains(std::pair(QStringLiteral("(未填)"), qint64(1))));
    for (const auto &[label, value] : rows) {
        // Maps the "(未填)" label back to the null test in SQL.
        const QString condition = label == QStringLiteral("(未填)")
                                      ? QStringLiteral("usertype is null")
                                      : QStringLiteral("usertype = '%1'").arg(label);
        QCOMPARE(value, count(QStringLiteral("select count(*) from userinfo where %1 and "
                                             "username <> '已退户'")
                                  .arg(condition)));
    }
    // The total row sums the type rows, so it must equal every open account.
    QCOMPARE(tableTotal(*window->TypePane),
             count(QStringLiteral("select count(*) from userinfo where username <> '已退户'")));
    QCOMPARE(chartPoints(*window->TypePane), rows);
}

void TestTvkChart::monthsAreCountedAsSqlCountsThem_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("rowsOfMonth"); // %1, %2: the month's first day and the next's
    // Each %1/%2 pair is a half-open interval from one month's first day to the next month's first
    // day.
    QTest::addRow("openings") << "OpeningPane"
                              << "select count(*) from userinfo where openday >= %1 and "
                                 "openday < %2";
    QTest::addRow("closings") << "ClosingPane"
                              << "select count(*) from BoxHistory where sort = '退户' and "
                                 "operday >= %1 and operday < %2";
}

// The last 24 months up to this one, oldest first, each with the rows SQL finds in it.
void TestTvkChart::monthsAreCountedAsSqlCountsThem() {
    QFETCH(QString, pane);
    QFETCH(QString, rowsOfMonth);
    StatisticsLoader loader(QStringLiteral("127.0.0.1"), m_server->port());
    const auto window = openWindow(loader);
    // The pane is looked up by its object name, so the window must give each month pane that name.
    const auto *months = window->findChild<ChartTablePane *>(pane);
    QVERIFY(months);
    const auto rows = tableRows(*months);
    QCOMPARE(rows.size(), SubscriberStatistics::Months);
    QCOMPARE(rows.last().first, m_now.format(u"yyyy-MM"));
    // The first of this month, then back rows.size() - 1 months: with 24 rows, 23 months before
    // the current month's first day.
    SqlDateTime month = m_now.date().addDays(1 - m_now.day()).addMonths(1 - rows.size());
    qint64 total = 0;
    for (const auto &[label, value] : rows) {
        QCOMPARE(label, month.format(u"yyyy-MM"));
        const SqlDateTime next = month.addMonths(1);
        QCOMPARE(value, count(rowsOfMonth.arg(sqlDate(month), sqlDate(next))));
        total += value;
        month = next;
    }
    // A zero total would make every comparison pass trivially, so this proves that the added data
    // fell inside the window.
    QVERIFY(total > 0);
    QCOMPARE(tableTotal(*months), total);
    QCOMPARE(chartPoints(*months), rows);
}

void TestTvkChart::closedAccountsAreCountedAsSqlCountsThem() {
    StatisticsLoader loader(QStringLiteral("127.0.0.1"), m_server->port());
    const auto window = openWindow(loader);
    const qint64 closed = count(QStringLiteral("select count(*) from userinfo where username = "
                                               "'已退户'"));
    QVERIFY(closed >= 2); // the two this test closed, at least
    // Open accounts come first and closed ones second. Both the table and the chart must keep this
    // order.
    const QList<std::pair<QString, qint64>> expected{
        {QStringLiteral("在用用户"),
         count(QStringLiteral("select count(*) from userinfo where username <> '已退户'"))},
        {Closed, closed}};
    QCOMPARE(tableRows(*window->ClosedPane), expected);
    QCOMPARE(chartPoints(*window->ClosedPane), expected);
    // Open plus closed must equal every row of userinfo.
    QCOMPARE(tableTotal(*window->ClosedPane),
             count(QStringLiteral("select count(*) from userinfo")));
    QCOMPARE(window->ClosedPane->chart()->model().shownSeries()->kind(),
             client::ChartSeries::Kind::Pie);
}

void TestTvkChart::refreshReadsTheFiguresAgain() {
    StatisticsLoader loader(QStringLiteral("127.0.0.1"), m_server->port());
    const auto window = openWindow(loader);
    // Row 1 of the closed pane holds the closed accounts.
    const qint64 before = tableRows(*window->ClosedPane).at(1).second;
    closeAccount(10011);
    // Changes on the server stay unseen until the figures are read again.
    QCOMPARE(tableRows(*window->ClosedPane).at(1).second, before);
    QTest::mouseClick(window->RefreshButton, Qt::LeftButton);
    QCOMPARE(tableRows(*window->ClosedPane).at(1).second, before + 1);
    // The last month's closings are compared with SQL counted from the first of this month onward.
    QCOMPARE(tableRows(*window->ClosingPane).last().second,
             count(QStringLiteral("select count(*) from BoxHistory where sort = '退户' and "
                                  "operday >= %1")
                       .arg(sqlDate(m_now.date().addDays(1 - m_now.day())))));
    // A successful refresh shows no message.
    QVERIFY(m_messages.texts().isEmpty());
}

void TestTvkChart::savePictureOfTheTabShown_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("charts");
    // Columns: the tab to show, the name typed into the dialog, the file expected on disk, and the
    // number of charts on that tab. A name without a suffix gets ".png" appended.
    QTest::addRow("a .png is added") << 0 << "types"
                                     << "types.png" << 1;
    QTest::addRow("the name as typed") << 1 << "months.png"
                                       << "months.png" << 1;
    QTest::addRow("both charts of the closings") << 2 << "closed.png"
                                                 << "closed.png" << 2;
}

void TestTvkChart::savePictureOfTheTabShown() {
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(int, charts);
    StatisticsLoader loader(QStringLiteral("127.0.0.1"), m_server->port());
    const auto window = openWindow(loader);
    // Shown and exposed so that the charts have their real sizes when they are drawn into the
    // picture.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->StatisticsTabs->setCurrentIndex(tab);
    // Lets the tab switch take effect before the picture is taken.
    QApplication::processEvents();
    m_messages.clear();
    // Scripts the path that the save dialog returns.
    m_messages.queueFileName(m_dir.filePath(typed));
    QTest::mouseClick(window->SaveImageButton, Qt::LeftButton);
    QCOMPARE(m_messages.texts(ScriptedMessageService::Kind::SaveFile),
             QStringList{QStringLiteral("保存图片")});
    QImage picture;
    QVERIFY(picture.load(m_dir.filePath(written), "PNG"));
    const auto shown =
        window->StatisticsTabs->currentWidget()->findChildren<client::ChartWidget *>();
    QCOMPARE(shown.size(), charts);
    // Charts are stacked top to bottom: charts 300 and 250 high give a picture 550 high, as wide
    // as the first chart.
    int height = 0;
    for (const client::ChartWidget *chart : shown)
        height += chart->height();
    QCOMPARE(picture.size(), QSize(shown.first()->width(), height));
    // The top-left pixel must be white, so the picture has a white background rather than a
    // transparent one.
    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::white));

    // Cancelling the dialog writes nothing and says nothing.
    m_messages.clear();
    // nullopt answers the dialog as if it were cancelled. Only the absence of messages is checked.
    m_messages.queueFileName(std::nullopt);
    QTest::mouseClick(window->SaveImageButton, Qt::LeftButton);
    QCOMPARE(m_messages.texts(ScriptedMessageService::Kind::Message), QStringList());
}

void TestTvkChart::endsWithZeroWhenClosed() {
    client::AppSettings settings(writeIni(iniFor(QStringLiteral("127.0.0.1"), m_server->port())));
    bool closed = false;
    QTimer closer;
    // Polls every 50 ms until the program's window is visible, then closes it. run stays in its
    // event loop until then.
    connect(&closer, &QTimer::timeout, [&closed] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<StatisticsWindow *>(window) && window->isVisible())
                closed = window->close();
        }
    });
    closer.start(50);
    m_messages.clear();
    QCOMPARE(TvkChartProgram(settings).run({QStringLiteral("TVKChart")}), 0);
    // Proves that the window was shown and closed by the timer, not that run returned before
    // showing it.
    QVERIFY(closed);
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestTvkChart::noServerEndsWithOne_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("message");
    // A port that nothing listens on, so connecting fails.
    const quint16 nowhere = TestServer::freePort();
    QTest::addRow("nobody listens")
        << iniFor(QStringLiteral("127.0.0.1"), nowhere)
        << QStringLiteral("无法连接应用服务器 127.0.0.1:%1。").arg(nowhere);
    QTest::addRow("no address stored")
        << QStringLiteral("[TVKServerIP]\nPort=211\n") << QStringLiteral("没有设定应用服务器地址");
}

void TestTvkChart::noServerEndsWithOne() {
    QFETCH(QString, ini);
    QFETCH(QString, message);
    client::AppSettings settings(writeIni(ini));
    m_messages.clear();
    QCOMPARE(TvkChartProgram(settings).run({QStringLiteral("TVKChart")}), 1);
    const QStringList shown = m_messages.texts(ScriptedMessageService::Kind::Message);
    QCOMPARE(shown.size(), 1);
    // The message only needs to start with the expected text, since details may follow.
    QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
}

void TestTvkChart::screenshotWritesPng_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("types") << true << 0 << 0;
    QTest::addRow("closed accounts") << true << 2 << 0;
    QTest::addRow("no server") << false << 0 << 1;
}

// The program itself, with the settings file named by TVK_CONFIG as the client has it.
void TestTvkChart::screenshotWritesPng() {
    QFETCH(bool, serverUp);
    QFETCH(int, tab);
    QFETCH(int, exitCode);
    // With the server down, a free port stands in for the server.
    const quint16 port = serverUp ? m_server->port() : TestServer::freePort();
    const QString picture =
        m_dir.filePath(QStringLiteral("window-%1.png").arg(QTest::currentDataTag()));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TVK_CONFIG"),
                       writeIni(iniFor(QStringLiteral("127.0.0.1"), port)));
    // The offscreen platform lets the child process draw without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // TVKCHART_BINARY must be defined by the build as the program's path.
    program.start(QStringLiteral(TVKCHART_BINARY), {QStringLiteral("--screenshot"), picture,
                                                    QStringLiteral("--tab"), QString::number(tab)});
    QVERIFY(program.waitForFinished(60000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitCode(), exitCode);
    QImage image;
    // On failure the error goes to standard error and no picture file may be left behind.
    if (exitCode != 0) {
        QVERIFY2(errors.contains(QStringLiteral("无法连接应用服务器")), qPrintable(errors));
        QVERIFY(!QFile::exists(picture));
        return;
    }
    QVERIFY2(image.load(picture, "PNG"), qPrintable(errors));
    // The screenshot has the fixed size of 1000 by 700, whatever tab is shown.
    QCOMPARE(image.size(), QSize(1000, 700));
}

// Last: it stops a server of its own.
void TestTvkChart::refreshWithoutServerKeepsFigures() {
    // A server of its own, so stopping it leaves m_server running. It is declared before the
    // loader and the window, so it is destroyed after both.
    TestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    StatisticsLoader loader(QStringLiteral("127.0.0.1"), server.port());
    const auto window = openWindow(loader);
    const auto before = tableRows(*window->TypePane);
    server.stop();
    m_messages.clear();
    QTest::mouseClick(window->RefreshButton, Qt::LeftButton);
    const QStringList shown = m_messages.texts(ScriptedMessageService::Kind::Message);
    QCOMPARE(shown.size(), 1);
    // A failed refresh reports exactly one message and keeps the figures it showed before.
    QVERIFY2(shown.first().startsWith(QStringLiteral("刷新失败：")), qPrintable(shown.first()));
    QCOMPARE(tableRows(*window->TypePane), before);
}

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order, with
// initTestCase first.
QTEST_MAIN(TestTvkChart)
#include "tst_tvkchart.moc"
