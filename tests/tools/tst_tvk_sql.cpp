// The tvk-sql console, run as a program against a real tvk-server: what it prints on
// standard output and standard error, and its exit codes.

#include "TestServer.h"

#include <QProcess>
#include <QTest>

using tvk::test::TestServer;

namespace {

// exitCode stays -1 and both texts stay empty when the tool fails to start, times out or crashes,
// so every comparison in a test then fails.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Placeholders in a test's arguments: the test server's address, and one where nothing listens.
const QString ServerMark = QStringLiteral("{server}");
const QString NowhereMark = QStringLiteral("{nowhere}");

const QString FirstClass = QStringLiteral("select genus from classtab where genus = 1");
const QString ClassCount = QStringLiteral("select count(*) as n from classtab");
// What the two queries print together: a header and a row for each result, with a blank line
// between results. The count is 2 because initTestCase inserts two classtab rows.
const QString FirstClassAndCount = QStringLiteral("genus\n1\n\nn\n2\n");

} // namespace

class TestTvkSql : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void queryOption();
    void standardInput_data();
    void standardInput();
    void failures_data();
    void failures();

private:
    ToolRun run(QStringList arguments, const QByteArray &input = {});
    std::unique_ptr<TestServer> m_server;
    // Port from freePort where no server is listening, used for the unreachable-server case.
    quint16 m_nowhere = 0;
};

void TestTvkSql::initTestCase() {
    // Starts a server with no data, then loads the few rows the expected outputs below depend on.
    m_server = std::make_unique<TestServer>(TestServer::Data::Empty);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // The three INSERTs form one batch separated by \r. The second note holds doubled quotes,
    // which the tool later prints as single quotes.
    const auto reply = m_server->batch(QStringLiteral(
        "insert into classtab(genus, classname, note) values (1, '基本节目', null)\r"
        "insert into classtab(genus, classname, note) values (2, '体育频道', '含''足球''')\r"
        "insert into receiptreg(receiptid, cardno, chargetype, money, payday, operator, remark, "
        "logout) values ('20050608000001', 10001, 0, 12.5, '2005-06-08 14:30:05.123', 'admin', "
        "null, 0)"));
    // The reply is a variant; any alternative other than BatchReply means the inserts failed.
    QVERIFY(std::holds_alternative<tvk::protocol::BatchReply>(reply));
    m_nowhere = TestServer::freePort();
}

ToolRun TestTvkSql::run(QStringList arguments, const QByteArray &input) {
    const QString server = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    const QString nowhere = QStringLiteral("127.0.0.1:%1").arg(m_nowhere);
    for (QString &argument : arguments)
        argument.replace(ServerMark, server).replace(NowhereMark, nowhere);
    QProcess tool;
    tool.start(QStringLiteral(TVK_SQL_BINARY), arguments);
    if (!tool.waitForStarted())
        return {};
    tool.write(input);
    // Input is written in one go and standard input is then closed, so the tool sees end of input;
    // with no input it sees end of input at once.
    tool.closeWriteChannel();
    // A 60-second limit. A timeout or an abnormal exit returns the default ToolRun.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

void TestTvkSql::queryOption() {
    // -Q takes several statements separated by \r. Each result prints as a tab-separated header
    // and rows, with results separated by a blank line. NULL prints as NULL, 12.5 in money as
    // 12.5000, datetime to milliseconds, and an unnamed column as (No column name).
    const ToolRun result = run({QStringLiteral("--server"), ServerMark, QStringLiteral("-Q"),
                                QStringLiteral("select genus, classname, note from classtab order "
                                               "by genus\rselect receiptid, cardno, money, payday, "
                                               "logout, remark from receiptreg\r"
                                               "select count(*) from classtab")});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out,
             QStringLiteral("genus\tclassname\tnote\n"
                            "1\t基本节目\tNULL\n"
                            "2\t体育频道\t含'足球'\n"
                            "\n"
                            "receiptid\tcardno\tmoney\tpayday\tlogout\tremark\n"
                            "20050608000001\t10001\t12.5000\t2005-06-08 14:30:05.123\t0\tNULL\n"
                            "\n"
                            "(No column name)\n"
                            "2\n"));
    QCOMPARE(result.exitCode, 0);
}

void TestTvkSql::standardInput_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("out");

    // LF, CR and CRLF line ends all give the same output.
    QTest::addRow("LF") << FirstClass + u'\n' + ClassCount + u'\n' << FirstClassAndCount;
    QTest::addRow("CR") << FirstClass + u'\r' + ClassCount + u'\r' << FirstClassAndCount;
    QTest::addRow("CRLF") << FirstClass + QStringLiteral("\r\n") + ClassCount +
                                 QStringLiteral("\r\n")
                          << FirstClassAndCount;
    QTest::addRow("no line end at the end")
        << FirstClass + QStringLiteral("\r\n") + ClassCount << FirstClassAndCount;
    // A single statement may span lines that mix all three kinds of line end.
    QTest::addRow("statement over several lines")
        << QStringLiteral("select genus\r\nfrom classtab\rwhere genus = 1\n") + ClassCount
        << FirstClassAndCount;
    // GO alone on a line, in either case and with trailing blanks, splits batches and is not sent
    // as SQL.
    QTest::addRow("batches separated by GO")
        << FirstClass + QStringLiteral("\r\nGO\r\n") + ClassCount + QStringLiteral("\r\ngo  \r\n")
        << FirstClassAndCount;
    QTest::addRow("Chinese text")
        << QStringLiteral("select genus from classtab where classname = '体育频道'\r\n")
        << QStringLiteral("genus\n2\n");
}

void TestTvkSql::standardInput() {
    QFETCH(QString, input);
    QFETCH(QString, out);

    const ToolRun result = run({QStringLiteral("--server"), ServerMark}, input.toUtf8());
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, 0);
}

void TestTvkSql::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QStringList toServer = {QStringLiteral("--server"), ServerMark};
    // A server error goes to standard error as the message number, the line and the text, and the
    // exit code is 1.
    QTest::addRow("failing statement")
        << toServer + QStringList{QStringLiteral("-Q"), QStringLiteral("select * from nosuchtable")}
        << QString() << 1 << QString()
        << QStringLiteral("Msg 208, Line 1: Invalid object name 'nosuchtable'.\n");
    // The line is 2 because \r separates the lines and the missing table is named on the second.
    QTest::addRow("failing statement with Chinese text")
        << toServer + QStringList{QStringLiteral("-Q"),
                                  QStringLiteral("declare @n int\rselect * from 不存在的表")}
        << QString() << 1 << QString()
        << QStringLiteral("Msg 208, Line 2: Invalid object name '不存在的表'.\n");
    // The first batch's output is kept, and the failing second batch ends the run, so the third
    // batch's count never prints.
    QTest::addRow("failure in the second batch")
        << toServer << FirstClass + QStringLiteral("\nGO\nselect * from nosuch\nGO\n") + ClassCount
        << 1 << QStringLiteral("genus\n1\n")
        << QStringLiteral("Msg 208, Line 1: Invalid object name 'nosuch'.\n");
    // The expected text holds NowhereMark; failures() replaces it with the real address before
    // comparing.
    QTest::addRow("unreachable server")
        << QStringList{QStringLiteral("--server"), NowhereMark, QStringLiteral("-Q"), ClassCount}
        << QString() << 1 << QString()
        << QStringLiteral("could not connect to the server at %1: Connection refused\n")
               .arg(NowhereMark);
    // A usage error exits with 2, unlike the 1 returned when running fails.
    QTest::addRow("no server named")
        << QStringList{QStringLiteral("-Q"), ClassCount} << QString() << 2 << QString()
        << QStringLiteral("tvk-sql: --server HOST:PORT is required\n");
}

void TestTvkSql::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const ToolRun result = run(arguments, input.toUtf8());
    // Only err is expected to hold the placeholder, so only err is rewritten.
    err.replace(NowhereMark, QStringLiteral("127.0.0.1:%1").arg(m_nowhere));
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, exitCode);
}

QTEST_GUILESS_MAIN(TestTvkSql)
#include "tst_tvk_sql.moc"
