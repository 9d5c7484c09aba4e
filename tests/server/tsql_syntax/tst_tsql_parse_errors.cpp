/*
 * Checks that Parser::parse rejects bad or unsupported batches with the expected error number,
 * message text and line. It also checks that the nesting guard turns runaway depth into error 191
 * while large but ordinary batches still parse. Parser::parse returns a variant holding either a
 * Batch or a ParseError, and each test inspects it with std::get_if, std::get or
 * holds_alternative. The helpers print and describe format a parsed batch or an error for failure
 * messages. print also round-trips accepted batches back through the parser.
 */
#include "AstPrinter.h"
#include "Parser.h"
#include "SyntaxTestSupport.h"

#include <QTest>

using namespace tvk::tsql;
using namespace tvk::tsql::test;

namespace {

// A thin wrapper, so the data rows can pass string literals and a count directly.
QString repeated(const QString &text, int times) {
    return text.repeated(times);
}

} // namespace

class TestParseErrors : public QObject {
    Q_OBJECT

private slots:
    void errors_data();
    void errors();
    void runawayNesting_data();
    void runawayNesting();
    void nestingLimitIsAParameter();
    void deepButReasonableNestingParses();
};

// The message column only has to be contained in the error message, and line is the 1-based line
// of the error's location.
void TestParseErrors::errors_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    // The message quotes the content of the open string, without its opening quote.
    QTest::addRow("unterminated string")
        << QStringLiteral("select * from userinfo where username = 'abc") << 105
        << QStringLiteral("Unclosed quotation mark after the character string 'abc'.") << 1;
    // The reported line is where the unclosed string starts, here the second line. The quoted
    // content keeps its doubled quote as written.
    QTest::addRow("unterminated string on a later line")
        << crLines({"select 1", "select 'it''s"}) << 105
        << QStringLiteral("Unclosed quotation mark after the character string 'it''s'.") << 2;
    // The N prefix does not appear in the quoted content.
    QTest::addRow("unterminated N string")
        << QStringLiteral("select N'abc") << 105
        << QStringLiteral("Unclosed quotation mark after the character string 'abc'.") << 1;
    // An open bracket is reported with the same number and wording as an open string.
    QTest::addRow("unterminated bracket")
        << QStringLiteral("select [abc") << 105
        << QStringLiteral("Unclosed quotation mark after the character string 'abc'.") << 1;
    QTest::addRow("unterminated comment") << crLines({"select 1", "/* note /* nested */"}) << 113
                                          << QStringLiteral("Missing end comment mark '*/'.") << 2;
    // When the offending token is a keyword the number is 156 and the message says "the keyword".
    // Other tokens give 102, as in "select 1 +".
    QTest::addRow("select from") << QStringLiteral("select from") << 156
                                 << QStringLiteral("Incorrect syntax near the keyword 'from'.")
                                 << 1;
    QTest::addRow("WHERE with nothing after it")
        << QStringLiteral("select * from userinfo where") << 156
        << QStringLiteral("Incorrect syntax near the keyword 'where'.") << 1;
    // The missing right operand of "=" is reported at the token that follows it, here the keyword
    // 'and'.
    QTest::addRow("missing operand")
        << QStringLiteral("select month(payday) as Xtime from receiptreg where year(payday)= and "
                          "chargetype in (0) group by month(payday)")
        << 156 << QStringLiteral("Incorrect syntax near the keyword 'and'.") << 1;
    // At the end of input the message names the last token read, '+'.
    QTest::addRow("operator at the end")
        << QStringLiteral("select 1 +") << 102 << QStringLiteral("Incorrect syntax near '+'.") << 1;
    QTest::addRow("error on the third line")
        << crLines({"declare @a int", "set @a = 1", "select * from t where a = = 1"}) << 102
        << QStringLiteral("Incorrect syntax near '='.") << 3;
    // An error token from the lexer surfaces as an ordinary 102 near that character.
    QTest::addRow("character the lexer refuses")
        << QStringLiteral("select ! from t") << 102 << QStringLiteral("Incorrect syntax near '!'.")
        << 1;
    QTest::addRow("unknown statement word")
        << QStringLiteral("foo bar") << 102 << QStringLiteral("Incorrect syntax near 'foo'.") << 1;
    // An unclosed parenthesis is reported at the last token read, '2', not at the end of input.
    QTest::addRow("unbalanced parenthesis") << QStringLiteral("select (1 + 2") << 102
                                            << QStringLiteral("Incorrect syntax near '2'.") << 1;
    // A BEGIN ... END block needs at least one statement.
    QTest::addRow("empty block") << QStringLiteral("begin end") << 156
                                 << QStringLiteral("Incorrect syntax near the keyword 'end'.") << 1;
    // A block with no END gets its own message, reported on the line where input runs out.
    QTest::addRow("block never closed")
        << crLines({"begin", "select 1"}) << 102 << QStringLiteral("Expecting END.") << 2;
    QTest::addRow("insert without values") << QStringLiteral("insert into t") << 102
                                           << QStringLiteral("Incorrect syntax near 't'.") << 1;
    // A derived table needs an alias. With nothing after the closing parenthesis, the error names
    // ')'.
    QTest::addRow("derived table without alias")
        << QStringLiteral("select * from (select 1 as a)") << 102
        << QStringLiteral("Incorrect syntax near ')'.") << 1;
    // EXEC arguments are single values (see the parser tests), so the '+' is rejected.
    QTest::addRow("expression as procedure argument")
        << QStringLiteral("exec p 1 + 1") << 102 << QStringLiteral("Incorrect syntax near '+'.")
        << 1;
    // An object name takes at most four parts, so the dot before the fifth is rejected.
    QTest::addRow("five-part column") << QStringLiteral("select a.b.c.d.e from t") << 102
                                      << QStringLiteral("Incorrect syntax near '.'.") << 1;

    // Number 40000 marks statements or clauses that are recognised but refused. The message names
    // the construct in upper case, whatever case the input used.
    QTest::addRow("MERGE") << QStringLiteral("MERGE t USING s ON t.a = s.a") << 40000
                           << QStringLiteral("'MERGE' is not supported by this server.") << 1;
    QTest::addRow("CREATE PROCEDURE")
        << QStringLiteral("create procedure p as select 1") << 40000
        << QStringLiteral("'CREATE PROCEDURE' is not supported by this server.") << 1;
    QTest::addRow("WHILE") << crLines({"declare @i int", "while @i < 3 set @i = @i + 1"}) << 40000
                           << QStringLiteral("'WHILE' is not supported by this server.") << 2;
    QTest::addRow("GOTO") << QStringLiteral("goto done") << 40000
                          << QStringLiteral("'GOTO' is not supported by this server.") << 1;
    QTest::addRow("ALTER TABLE") << QStringLiteral("alter table t add x int") << 40000
                                 << QStringLiteral("'ALTER TABLE' is not supported by this server.")
                                 << 1;
    QTest::addRow("GRANT") << QStringLiteral("grant select on t to u") << 40000
                           << QStringLiteral("'GRANT' is not supported by this server.") << 1;
    QTest::addRow("DROP VIEW") << QStringLiteral("drop view v") << 40000
                               << QStringLiteral("'DROP VIEW' is not supported by this server.")
                               << 1;
    QTest::addRow("BEGIN TRY") << QStringLiteral("begin try select 1 end try") << 40000
                               << QStringLiteral("'BEGIN TRY' is not supported by this server.")
                               << 1;
    QTest::addRow("UNION") << QStringLiteral("select 1 union select 2") << 40000
                           << QStringLiteral("'UNION' is not supported by this server.") << 1;
    QTest::addRow("SELECT INTO") << QStringLiteral("select * into t2 from t") << 40000
                                 << QStringLiteral("'SELECT INTO' is not supported by this server.")
                                 << 1;
    // ROWCOUNT is refused, while the parser tests show XACT_ABORT and NOCOUNT being accepted.
    QTest::addRow("SET another option")
        << QStringLiteral("set rowcount 10") << 40000
        << QStringLiteral("'SET ROWCOUNT' is not supported by this server.") << 1;
    // Only the common tail of the message is checked, so the row does not fix how the construct is
    // named.
    QTest::addRow("dynamic SQL") << QStringLiteral("exec ('select 1')") << 40000
                                 << QStringLiteral("is not supported by this server.") << 1;
    QTest::addRow("window function")
        << QStringLiteral("select count(*) over (partition by a) from t") << 40000
        << QStringLiteral("'OVER' is not supported by this server.") << 1;
    QTest::addRow("foreign key") << QStringLiteral(
                                        "create table t (a int, foreign key (a) references s (b))")
                                 << 40000
                                 << QStringLiteral("'FOREIGN KEY' is not supported by this server.")
                                 << 1;
}

// Fails with the printed batch if parsing succeeded, then checks the message text, the number and
// the line. The column is not checked.
void TestParseErrors::errors() {
    QFETCH(QString, sql);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(int, line);

    const auto result = Parser::parse(sql);
    const auto *error = std::get_if<ParseError>(&result);
    // The message is built even when the check passes, so it must not assume a batch.
    const QString parsed = error ? QString() : print(std::get<Batch>(result));
    // QVERIFY2 returns from the slot on failure, so the dereferences below only run when an error
    // exists.
    QVERIFY2(error, qPrintable(QStringLiteral("parsed: ") + parsed));
    QVERIFY2(error->message.contains(message), qPrintable(describe(*error)));
    QCOMPARE(error->number, number);
    QCOMPARE(error->location.line, line);
}

// Hostile batches of unbounded depth fail with an error instead of exhausting the stack
// (here, or later in whatever walks the tree).
void TestParseErrors::runawayNesting_data() {
    // Depth builds up in several ways. Some rows nest explicitly, and some chains of AND, +, JOIN
    // and ELSE IF each add a tree level. Others never close, so the guard has to fire before the
    // end of input is reached. Every row must still produce error 191.
    QTest::addColumn<QString>("sql");

    QTest::addRow("parentheses") << QStringLiteral("select ") + repeated("(", 10000) + "1" +
                                        repeated(")", 10000);
    // Even with no closing parentheses the result must be the nesting error, not the
    // unbalanced-parenthesis error.
    QTest::addRow("parentheses never closed") << QStringLiteral("select ") + repeated("(", 100000);
    QTest::addRow("NOT") << QStringLiteral("select 1 where ") + repeated("not ", 10000) + "1 = 1";
    QTest::addRow("signs") << QStringLiteral("select ") + repeated("- ", 10000) + "1";
    QTest::addRow("bitwise NOT") << QStringLiteral("select ") + repeated("~", 10000) + "1";
    QTest::addRow("function calls")
        << QStringLiteral("select ") + repeated("f(", 10000) + "1" + repeated(")", 10000);
    // Each level is a scalar subquery holding another SELECT.
    QTest::addRow("subqueries") << repeated("select (", 5000) + "1" + repeated(")", 5000);
    QTest::addRow("IN subqueries")
        << QStringLiteral("select 1 where a in (") + repeated("select a from t where a in (", 5000);
    QTest::addRow("CASE") << QStringLiteral("select ") + repeated("case when 1 = 1 then ", 10000) +
                                 "1";
    // Flat chains of AND, + and JOIN with 100000 links must also trip the guard.
    QTest::addRow("AND chain") << QStringLiteral("select 1 where 1 = 1") +
                                      repeated(" and 1 = 1", 100000);
    QTest::addRow("additions") << QStringLiteral("select 1") + repeated(" + 1", 100000);
    QTest::addRow("joins") << QStringLiteral("select * from t") +
                                  repeated(" join t on 1 = 1", 100000);
    // Parentheses here are interleaved with additions, so depth from nesting and depth from chains
    // both build up in one expression.
    QTest::addRow("chains inside parentheses")
        << QStringLiteral("select ") + repeated("(1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + ", 1000) +
               "1" + repeated(")", 1000);
    QTest::addRow("IF") << repeated("if 1 = 1 ", 10000) + "select 1";
    // Each ELSE IF nests a new IF statement inside the previous else branch.
    QTest::addRow("ELSE IF") << QStringLiteral("if 1 = 1 select 1") +
                                    repeated(" else if 1 = 1 select 1", 10000);
    // Blocks are opened and never closed.
    QTest::addRow("BEGIN") << repeated("begin ", 10000) + "select 1";
    QTest::addRow("derived tables")
        << QStringLiteral("select * from ") + repeated("(select * from ", 5000);
    QTest::addRow("parenthesized joins")
        << QStringLiteral("select * from ") + repeated("(", 10000) + "t";
}

// Only the number and part of the message are checked, not the location.
void TestParseErrors::runawayNesting() {
    QFETCH(QString, sql);
    const auto result = Parser::parse(sql);
    const auto *error = std::get_if<ParseError>(&result);
    QVERIFY(error);
    QCOMPARE(error->number, 191);
    QVERIFY2(error->message.contains(QStringLiteral("nested too deeply")),
             qPrintable(describe(*error)));
}

// The second argument of Parser::parse sets the depth limit. Thirty nested parentheses parse under
// the default, which therefore exceeds 30, yet fail with error 191 when the limit is 20.
void TestParseErrors::nestingLimitIsAParameter() {
    const QString sql = QStringLiteral("select ") + repeated("(", 30) + "1" + repeated(")", 30);
    QVERIFY(std::holds_alternative<Batch>(Parser::parse(sql)));
    const auto limited = Parser::parse(sql, 20);
    QVERIFY(std::holds_alternative<ParseError>(limited));
    QCOMPARE(std::get<ParseError>(limited).number, 191);
}

// The guard must not refuse what real batches contain: long condition lists, IN lists of
// thousands of values, many rows of VALUES, and a fair amount of nesting.
void TestParseErrors::deepButReasonableNestingParses() {
    // Numbers 0 to 4999 make an IN list of 5000 values.
    QStringList values;
    for (int i = 0; i < 5000; ++i)
        values << QString::number(i);
    // The batches hold 100 nested parentheses, a chain of 150 ANDs, an IN list of 5000 values,
    // 5001 VALUES rows and 5000 SELECT statements. List items and statements are siblings, so they
    // must not count toward the depth.
    const QStringList batches{
        QStringLiteral("select ") + repeated("(", 100) + "1" + repeated(")", 100),
        QStringLiteral("select * from t where 1 = 1") + repeated(" and a = 1", 150),
        QStringLiteral("select * from t where cardno in (") + values.join(u',') + ")",
        QStringLiteral("insert into t values ") + repeated("(1, 'x'), ", 5000) + "(2, 'y')",
        repeated("select 1\r", 5000),
    };
    // Each batch must parse and then survive a round trip. It is printed, parsed again and
    // compared structurally, so the printer's output also has to stay under the limit and rebuild
    // the same tree.
    for (const QString &sql : batches) {
        const auto result = Parser::parse(sql);
        // On failure the message shows the first 60 characters of the batch and the error.
        QVERIFY2(std::holds_alternative<Batch>(result),
                 qPrintable(sql.left(60) + u' ' + describe(result)));
        const auto &batch = std::get<Batch>(result);
        const auto reparsed = Parser::parse(print(batch));
        QVERIFY2(std::holds_alternative<Batch>(reparsed), qPrintable(describe(reparsed)));
        QVERIFY(std::get<Batch>(reparsed).equals(batch));
    }
}

QTEST_GUILESS_MAIN(TestParseErrors)
#include "tst_tsql_parse_errors.moc"
