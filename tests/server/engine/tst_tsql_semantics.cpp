// T-SQL's semantics, which the server keeps whatever its store: text compared without case,
// width or trailing blanks; datetime literals compared as datetimes; TOP without ORDER BY in
// key order; varchar widths in GBK bytes; @@error and XACT_ABORT; exact money; refusals.

#include "TestServer.h"

#include <QTest>

using namespace tvk;
using namespace tvk::protocol;
using tvk::test::renderRows;
using tvk::test::TestServer;

// Test class sharing one TestServer and one client connection across every slot; each data-driven
// slot first empties its own table with a separate batch, then runs the row's batch and checks the
// reply and rows.
class TsqlSemantics : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_client;

    // Sends one batch and returns the Reply variant, which the slots unpack as BatchReply on
    // success or ErrorReply on refusal; it needs the m_client that initTestCase sets up.
    Reply run(const QString &batch) { return m_client->request(BatchRequest{batch}); }

private slots:
    // Runs once before any slot, so the tables it creates serve every case that follows.
    void initTestCase() {
        m_server = std::make_unique<TestServer>(TestServer::Data::Empty);
        // A server that fails to start aborts the whole test, with its errorString as the message.
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_client = m_server->connect();
        // The three statements go as one batch separated by carriage returns. The widths of t
        // (varchar(10), char(5), nvarchar(4)) are what the padding and truncation rows measure; k
        // gets duplicate-key errors through its primary key on code; g exists only for the
        // identity refusal.
        const Reply reply = run(QStringLiteral(
            "create table t (id int not null primary key, name varchar(10) null, code char(5) null,"
            " wide nvarchar(4) null, amount money null, at datetime null)\r"
            "create table k (code varchar(10) not null primary key, n int null)\r"
            "create table g (id int identity(1, 1) primary key, v int null)"));
        QVERIFY2(std::holds_alternative<BatchReply>(reply), "creating the scratch tables failed");
    }

    // Each row runs its batch on a clean table t and compares the first result set, or
    // expects a refusal whose message contains the text after "!".
    void semantics_data() {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("expected");
        // Prepended to every semantics batch. The ids go in as 1, 5, 3, so that key order differs
        // from insertion order. The datetimes sit around midnight of 2005-06-09, with row 5 at
        // .003 past it. Row 3's three Chinese characters take 6 GBK bytes, within varchar(10).
        const QString fill = QStringLiteral(
            "insert into t(id,name,code,amount,at) values(1,'abc','x',10.5,'2005-06-09')\r"
            "insert into t(id,name,code,amount,at) values(5,'Def','yy',0.1,'2005-06-09 "
            "00:00:00.003')\r"
            "insert into t(id,name,code,amount,at) values(3,'中文名',null,0.2,'2005-06-08 "
            "23:59:59.999')\r");
        // The row name must be unique within the data set, and the stored batch is always fill
        // followed by the case's own statements.
        const auto row = [&](const char *name, const QString &batch, const QString &expected) {
            QTest::newRow(name) << fill + batch << expected;
        };
        row("text ignores case", QStringLiteral("select id from t where name='ABC'"),
            QStringLiteral("1"));
        row("text ignores trailing blanks", QStringLiteral("select id from t where name='abc   '"),
            QStringLiteral("1"));
        // Fullwidth ＡＢＣ must match the stored 'abc'.
        row("text ignores width", QStringLiteral("select id from t where name='ＡＢＣ'"),
            QStringLiteral("1"));
        row("like ignores case", QStringLiteral("select id from t where name like 'd%'"),
            QStringLiteral("5"));
        // '[a-c]_c' matches 'abc', and '[^a]ef' matches 'Def' because case is ignored, so rows 1
        // and 5 come back.
        row("like classes and single characters",
            QStringLiteral("select id from t where name like '[a-c]_c' or name like '[^a]ef'"),
            QStringLiteral("1\n5"));
        // len ignores trailing blanks and returns 1, while the char(5) value itself comes back as
        // x plus four blanks; renderRows puts a tab between columns.
        row("char columns are padded",
            QStringLiteral("select len(code), code from t where code='x'"),
            QStringLiteral("1\tx    "));
        // The upper bound is midnight of 2005-06-09, so row 1 at exactly midnight is included and
        // row 5 at .003 past it is not.
        row("between takes datetime literals as datetimes",
            QStringLiteral("select id from t where at between '2005-06-08' and '2005-06-09'"),
            QStringLiteral("1\n3"));
        // Expected 2: rows 1 and 5, both on 2005-06-09, under two other literal spellings.
        row("other date spellings",
            QStringLiteral("select count(*) from t where at >= '20050609' and at < '2005/6/10'"),
            QStringLiteral("2"));
        // Insertion order would give 1 then 5; key order gives 1 then 3.
        row("top without order by goes in key order", QStringLiteral("select top 2 id from t"),
            QStringLiteral("1\n3"));
        row("top with order by", QStringLiteral("select top 1 id from t order by id DESC"),
            QStringLiteral("5"));
        // 10.5 + 0.1 + 0.2 must print 10.8 and the literals 0.3, with no binary floating-point
        // residue.
        row("money adds up exactly", QStringLiteral("select sum(amount), 0.1 + 0.2 from t"),
            QStringLiteral("10.8\t0.3"));
        // Truncation is toward zero, so -7/2 is -3, not -4.
        row("integer division truncates", QStringLiteral("select 7/2, -7/2"),
            QStringLiteral("3\t-3"));
        // Row 3's null code is not counted either, because comparing with null is never true.
        row("null is never equal", QStringLiteral("select count(*) from t where code = null"),
            QStringLiteral("0"));
        // The text '5' is converted to int before it is compared with id.
        row("a number compares with a numeric text",
            QStringLiteral("select id from t where id='5'"), QStringLiteral("5"));
        // Five Chinese characters at two GBK bytes each make exactly 10 bytes, the column's limit.
        row("five Chinese characters fill a varchar(10)",
            QStringLiteral(
                "insert into t(id,name) values(7,'一二三四五')\rselect name from t where id=7"),
            QStringLiteral("一二三四五"));
        // Unlike an insert into a column, assigning to a variable cuts to 3 characters without an
        // error.
        row("variables cut text silently",
            QStringLiteral("declare @v varchar(3)\rset @v = 'abcdef'\rselect @v"),
            QStringLiteral("abc"));
        // All three rows fall in June, so one group results: month 6, count 3.
        row("aggregates group by expressions",
            QStringLiteral("select month(at), count(*) from t group by month(at)"),
            QStringLiteral("6\t3"));
        // Refusals
        row("too wide for varchar(10): eleven bytes",
            QStringLiteral("insert into t(id,name) values(8,'一二三四五6')"),
            QStringLiteral("!String or binary data would be truncated"));
        // nvarchar counts characters, so five are too many for 4. The case before it is refused at
        // 11 bytes: five two-byte characters plus '6'.
        row("too wide for nvarchar(4): five characters",
            QStringLiteral("insert into t(id,wide) values(8,N'一二三四五')"),
            QStringLiteral("!String or binary data would be truncated"));
        // The emoji has no GBK encoding, so the insert must fail instead of storing a substitute.
        row("text outside code page 936 is refused, never replaced",
            QStringLiteral("insert into t(id,name) values(8,'a😀')"),
            QStringLiteral("!code page 936"));
        // 3000000000 exceeds the int maximum of 2147483647.
        row("a value outside int", QStringLiteral("insert into t(id) values(3000000000)"),
            QStringLiteral("!Arithmetic overflow"));
        row("divide by zero", QStringLiteral("select 1/0"), QStringLiteral("!Divide by zero"));
        // Unlike '5', 'abc' cannot become an int, so the comparison itself fails.
        row("a text that is no number", QStringLiteral("select id from t where id='abc'"),
            QStringLiteral("!Conversion failed"));
        // February has no 30th, so the literal cannot be converted.
        row("a date that is no date", QStringLiteral("select id from t where at > '2005-02-30'"),
            QStringLiteral("!Conversion failed when converting date"));
        // id in g is an identity column, so supplying its value explicitly is refused.
        row("explicit identity values", QStringLiteral("insert into g(id, v) values(1, 1)"),
            QStringLiteral("!IDENTITY_INSERT"));
        // name is neither grouped nor aggregated.
        row("ungrouped column", QStringLiteral("select name, count(*) from t group by code"),
            QStringLiteral("!is invalid in the select list"));
        row("unknown column", QStringLiteral("select nosuch from t"),
            QStringLiteral("!Invalid column name 'nosuch'"));
        row("unknown table", QStringLiteral("select * from nosuch"),
            QStringLiteral("!Invalid object name 'nosuch'"));
        row("unknown function", QStringLiteral("select nosuch(1)"),
            QStringLiteral("!'nosuch' is not a recognized built-in function name"));
        row("undeclared variable", QStringLiteral("select @nosuch"),
            QStringLiteral("!Must declare the scalar variable \"@nosuch\""));
        // The message only has to name the keyword.
        row("a statement outside the subset", QStringLiteral("WHILE 1=1 select 1"),
            QStringLiteral("!WHILE"));
    }

    void semantics() {
        QFETCH(QString, batch);
        QFETCH(QString, expected);
        // Clearing t is needed because fill inserts ids 1, 5 and 3 again for every row, which
        // would otherwise break the primary key.
        QVERIFY(std::holds_alternative<BatchReply>(run(QStringLiteral("delete t"))));
        const Reply reply = run(batch);
        // A leading "!" marks a refusal; only a substring of the server's message is checked, not
        // its whole text.
        if (expected.startsWith(u'!')) {
            const auto *error = std::get_if<ErrorReply>(&reply);
            QVERIFY2(error, "the batch should have been refused");
            QVERIFY2(error->message.contains(expected.mid(1)), qPrintable(error->message));
            return;
        }
        // An unexpected refusal fails the case with the server's own message.
        if (const auto *error = std::get_if<ErrorReply>(&reply))
            QFAIL(qPrintable(error->message));
        const auto &result = std::get<BatchReply>(reply);
        QVERIFY(!result.resultSets.empty());
        // Only the first result set is compared, rendered as tab-separated columns and
        // newline-separated rows.
        QCOMPARE(renderRows(result.resultSets.front()), expected);
    }

    // Without XACT_ABORT a failing statement is undone alone and the batch goes on; with it,
    // the whole transaction is undone and the batch stops.
    void transactions_data() {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("rowsAfter");
        // 0 expects success, -1 accepts an error with any number, and any other value must equal
        // the reply's errorNumber.
        QTest::addColumn<int>("errorNumber"); // 0 none, -1 any
        // The duplicate 'a' fails with 2627 and is undone alone; the transaction still commits 'a'
        // 1 and 'b' 3.
        QTest::newRow("statement error inside a transaction")
            << QStringLiteral("begin transaction\rinsert into k values('a',1)\r"
                              "insert into k values('a',2)\rinsert into k values('b',3)\rcommit")
            << QStringLiteral("a\t1\nb\t3") << 2627;
        // After the failed insert @@error holds 2627, which the next statement stores into n of
        // row 'e'.
        QTest::newRow("@@error is set and the batch goes on")
            << QStringLiteral("insert into k values('a',1)\rinsert into k values('a',2)\r"
                              "insert into k values('e',@@error)")
            << QStringLiteral("a\t1\ne\t2627") << 2627;
        // An empty rowsAfter means k ends up with no rows.
        QTest::newRow("xact_abort undoes the transaction")
            << QStringLiteral("set xact_abort on\rbegin transaction\rinsert into k values('a',1)\r"
                              "insert into k values('a',2)\rinsert into k values('b',3)\rcommit")
            << QString() << 2627;
        // With XACT_ABORT the batch stops at the duplicate, so the @@error test never runs, and
        // still nothing remains.
        QTest::newRow("the archive pattern with xact_abort")
            << QStringLiteral("set xact_abort on\rBEGIN TRANSACTION MyTran\r"
                              "insert into k values('a',1)\rinsert into k values('a',2)\r"
                              "if @@error!=0\rbegin\rRollback TRANSACTION MyTran\rend else Commit "
                              "TRANSACTION MyTran")
            << QString() << 2627;
        // The rollback discards 'a'; 'c' is inserted after it and stays.
        QTest::newRow("rollback") << QStringLiteral(
                                         "begin tran\rinsert into k values('a',1)\rrollback tran\r"
                                         "insert into k values('c',1)")
                                  << QStringLiteral("c\t1") << 0;
        // The batch ends with its transaction open; the reply is error 50002 and 'a' is gone.
        QTest::newRow("a transaction left open is rolled back")
            << QStringLiteral("begin transaction\rinsert into k values('a',1)") << QString()
            << 50002;
        // The insert has already been applied outside any transaction, so 'a' stays even though
        // the commit reports 3902.
        QTest::newRow("commit without begin")
            << QStringLiteral("insert into k values('a',1)\rcommit") << QStringLiteral("a\t1")
            << 3902;
        // The trailing "where" is incomplete, so even the valid insert before it is never run.
        QTest::newRow("a compile error stops the batch before anything runs")
            << QStringLiteral("insert into k values('a',1)\rselect * from k where") << QString()
            << -1;
    }

    void transactions() {
        QFETCH(QString, batch);
        QFETCH(QString, rowsAfter);
        QFETCH(int, errorNumber);
        // Each case starts from an empty k, so duplicates and rowsAfter depend only on the row's
        // batch.
        QVERIFY(std::holds_alternative<BatchReply>(run(QStringLiteral("delete k"))));
        const Reply reply = run(batch);
        if (errorNumber == 0) {
            QVERIFY(std::holds_alternative<BatchReply>(reply));
        } else {
            const auto *error = std::get_if<ErrorReply>(&reply);
            QVERIFY2(error, "an error was expected");
            if (errorNumber > 0) // -1: any syntax error
                QCOMPARE(error->errorNumber, errorNumber);
        }
        // Reading k back over the same session shows what survived; an empty table renders as the
        // empty string, which equals QString().
        const Reply rows = run(QStringLiteral("select * from k"));
        QCOMPARE(renderRows(std::get<BatchReply>(rows).resultSets.front()), rowsAfter);
    }

    // Parsing fails before anything runs, so nothing of a batch with a syntax error is done,
    // and the session serves the next batch.
    void sessionSurvivesRefusals() {
        // MERGE is refused while the batch is parsed, so the insert of 'z' before it is never
        // performed.
        const Reply refused =
            run(QStringLiteral("insert into k values('z',1)\rMERGE k USING k ON 1=1"));
        QVERIFY(std::holds_alternative<ErrorReply>(refused));
        // A count of 0 shows that 'z' was not inserted, and getting a BatchReply at all shows the
        // session still serves batches.
        const Reply after = run(QStringLiteral("select count(*) from k where code='z'"));
        QCOMPARE(renderRows(std::get<BatchReply>(after).resultSets.front()), QStringLiteral("0"));
    }
};

// Generates main without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TsqlSemantics)
#include "tst_tsql_semantics.moc"
