/*
 * Tests the T-SQL printer's helpers and its output as Qt data-driven tests: each _data slot fills
 * a table, and its paired slot fetches one row at a time and compares. quoteIdentifier,
 * quoteString and isReservedKeyword are checked on their own. DataType values are built by hand
 * and printed. Whole batches go through parseBatch and then print, with the password-redaction
 * option and without it. Every slot that parses stops with the parser's message if parsing fails,
 * so a parse failure is never reported as a print mismatch.
 */
#include "AstPrinter.h"
#include "Parser.h"
#include "SyntaxTestSupport.h"

#include <QTest>

using namespace tvk::tsql;
using namespace tvk::tsql::test;

class TestPrinter : public QObject {
    Q_OBJECT

private slots:
    void quoteIdentifier_data();
    void quoteIdentifier();
    void quoteString_data();
    void quoteString();
    void reservedKeywords_data();
    void reservedKeywords();
    void dataTypes_data();
    void dataTypes();
    void printedText_data();
    void printedText();
    void redactPasswords_data();
    void redactPasswords();
};

void TestPrinter::quoteIdentifier_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");

    // Names made only of letters, digits and underscores, not starting with a digit, pass through
    // unchanged.
    QTest::addRow("plain") << QStringLiteral("userinfo") << QStringLiteral("userinfo");
    QTest::addRow("underscore and digits")
        << QStringLiteral("_R_0401") << QStringLiteral("_R_0401");
    // Reserved words are bracketed, and the next row shows the check ignores case.
    QTest::addRow("reserved word") << QStringLiteral("select") << QStringLiteral("[select]");
    QTest::addRow("reserved in another case")
        << QStringLiteral("Primary") << QStringLiteral("[Primary]");
    // Inside brackets a closing bracket is written twice, so a]b becomes [a]]b].
    QTest::addRow("closing bracket doubled") << QStringLiteral("a]b") << QStringLiteral("[a]]b]");
    // Any character outside the plain set forces brackets. These rows cover a blank, non-ASCII
    // letters, a leading digit, $ and a leading @.
    QTest::addRow("blank") << QStringLiteral("my col") << QStringLiteral("[my col]");
    QTest::addRow("Chinese") << QStringLiteral("开户") << QStringLiteral("[开户]");
    QTest::addRow("digit first") << QStringLiteral("1abc") << QStringLiteral("[1abc]");
    QTest::addRow("dollar sign") << QStringLiteral("a$b") << QStringLiteral("[a$b]");
    QTest::addRow("at sign first") << QStringLiteral("@x") << QStringLiteral("[@x]");
}

void TestPrinter::quoteIdentifier() {
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(tvk::tsql::quoteIdentifier(name), quoted);
}

void TestPrinter::quoteString_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");

    QTest::addRow("plain") << QStringLiteral("admin") << QStringLiteral("'admin'");
    QTest::addRow("quote doubled") << QStringLiteral("it's") << QStringLiteral("'it''s'");
    // Two quotes in give six out: each quote is doubled, making four, and then the enclosing pair
    // is added.
    QTest::addRow("only quotes") << QStringLiteral("''") << QStringLiteral("''''''");
    // A null QString quotes to an empty literal, the same as an empty string would.
    QTest::addRow("empty") << QString() << QStringLiteral("''");
    // A carriage return is copied into the literal as it is, not escaped.
    QTest::addRow("line break kept") << QStringLiteral("a\rb") << QStringLiteral("'a\rb'");
}

void TestPrinter::quoteString() {
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(tvk::tsql::quoteString(value), quoted);
}

void TestPrinter::reservedKeywords_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("reserved");

    QTest::addRow("select") << QStringLiteral("select") << true;
    QTest::addRow("upper case") << QStringLiteral("TRANSACTION") << true;
    // The first and last entries of the keyword list are both checked, so a search over the list
    // is proven at each end. WriteText in mixed case also shows the lookup ignores case.
    QTest::addRow("first in the list") << QStringLiteral("add") << true;
    QTest::addRow("last in the list") << QStringLiteral("WriteText") << true;
    // "_" sorts between upper- and lower-case letters; both must be found.
    QTest::addRow("with underscore") << QStringLiteral("IDENTITY_INSERT") << true;
    // identitycol is the neighbour of IDENTITY_INSERT in that order, so a search thrown off by the
    // underscore would miss one of the pair.
    QTest::addRow("next to it") << QStringLiteral("identitycol") << true;
    QTest::addRow("current_timestamp") << QStringLiteral("Current_Timestamp") << true;
    QTest::addRow("column name") << QStringLiteral("cardno") << false;
    // Words that are keywords only in some places, such as OUTPUT, and type names such as money,
    // are not in the reserved set.
    QTest::addRow("OUTPUT is not reserved") << QStringLiteral("output") << false;
    QTest::addRow("type name") << QStringLiteral("money") << false;
    // Only whole words match; a prefix of a keyword is not reserved.
    QTest::addRow("prefix of a keyword") << QStringLiteral("sele") << false;
    QTest::addRow("empty") << QString() << false;
}

void TestPrinter::reservedKeywords() {
    QFETCH(QString, word);
    QFETCH(bool, reserved);
    QCOMPARE(isReservedKeyword(word), reserved);
}

void TestPrinter::dataTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<bool>("max");
    QTest::addColumn<QString>("printed");

    QTest::addRow("no arguments") << QStringLiteral("int") << QList<int>{} << false
                                  << QStringLiteral("int");
    QTest::addRow("length") << QStringLiteral("varchar") << QList<int>{15} << false
                            << QStringLiteral("varchar(15)");
    // Two arguments are printed with a comma and a blank between them.
    QTest::addRow("precision and scale") << QStringLiteral("numeric") << QList<int>{10, 0} << false
                                         << QStringLiteral("numeric(10, 0)");
    // max is a flag separate from args; with no arguments it prints as (max) in place of a list.
    QTest::addRow("max") << QStringLiteral("varchar") << QList<int>{} << true
                         << QStringLiteral("varchar(max)");
}

void TestPrinter::dataTypes() {
    QFETCH(QString, name);
    QFETCH(QList<int>, args);
    QFETCH(bool, max);
    QFETCH(QString, printed);
    DataType type;
    type.name = name;
    // args is filled through assign from the row's iterators instead of by copying the QList, so
    // its container type does not have to be QList.
    type.args.assign(args.begin(), args.end());
    type.max = max;
    QCOMPARE(print(type), printed);
}

// The printed form is what the server logs: keywords in capitals, one form per construct.
void TestPrinter::printedText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("printed");

    // Leading zeros in a number are kept as written, and blanks are put around =.
    QTest::addRow("select") << QStringLiteral("select top 1 * from userinfo where cardno =00123")
                            << QStringLiteral("SELECT TOP 1 * FROM userinfo WHERE cardno = 00123");
    // != is printed as <>, and the IF body starts on a new line.
    QTest::addRow("!= prints as <>") << QStringLiteral("if @@error!=0 print 'x'")
                                     << QStringLiteral("IF @@error <> 0\nPRINT 'x'");
    QTest::addRow("delete gets its FROM")
        << QStringLiteral("delete Tempcharge where chargeid='5WS1'")
        << QStringLiteral("DELETE FROM Tempcharge WHERE chargeid = '5WS1'");
    // Unquoted words among EXECUTE arguments print as string literals. Statements in a batch are
    // separated by a newline.
    QTest::addRow("bare words print as strings")
        << crLines({"declare @RC int", "Execute @RC=tvk_Insopercode 5,admin,开户"})
        << QStringLiteral("DECLARE @RC int\nEXECUTE @RC = tvk_Insopercode 5, 'admin', '开户'");
    QTest::addRow("output argument")
        << QStringLiteral("exec p @receiptid out") << QStringLiteral("EXECUTE p @receiptid OUTPUT");
    // All three alias forms (name = expression, a trailing name, a trailing string) print as AS
    // with an identifier. The string alias is therefore quoted in brackets.
    QTest::addRow("aliases with AS")
        << QStringLiteral("select x = 1, 2 y, 3 '开户' from t u")
        << QStringLiteral("SELECT 1 AS x, 2 AS y, 3 AS [开户] FROM t AS u");
    QTest::addRow("expression in TOP")
        << QStringLiteral("select top (@n) a from t") << QStringLiteral("SELECT TOP (@n) a FROM t");
    // Redundant parentheses are dropped and kept only where precedence or right nesting needs
    // them: (a + b) * c and a - (b - c) keep theirs, while (a * b) + c loses them.
    QTest::addRow("parentheses only where needed")
        << QStringLiteral("select ((a + (b))) * (c), a - (b - c), (a * b) + c, -(a + b)")
        << QStringLiteral("SELECT (a + b) * c, a - (b - c), a * b + c, -(a + b)");
    QTest::addRow("N strings and escapes")
        << QStringLiteral("select N'中文', 'it''s'") << QStringLiteral("SELECT N'中文', 'it''s'");
    // Both tran and a bare ROLLBACK are printed in full with TRANSACTION.
    QTest::addRow("block and transaction")
        << crLines({"begin tran", "begin", "select 1", "end", "rollback"})
        << QStringLiteral("BEGIN TRANSACTION\nBEGIN\nSELECT 1\nEND\nROLLBACK TRANSACTION");
    // Brackets are dropped from plain names but kept on PRIMARY because it is reserved. IDENTITY
    // without arguments prints as IDENTITY(1, 1), and columns go one per line, indented by four
    // blanks.
    QTest::addRow("create table")
        << QStringLiteral("create table [t] ([id] [int] identity not null primary key clustered, "
                          "[d] [datetime] constraint [DF_d] default (getdate())) on [PRIMARY]")
        << QStringLiteral("CREATE TABLE t (\n"
                          "    id int IDENTITY(1, 1) NOT NULL PRIMARY KEY CLUSTERED,\n"
                          "    d datetime CONSTRAINT DF_d DEFAULT (getdate())\n"
                          ") ON [PRIMARY]");
}

void TestPrinter::printedText() {
    QFETCH(QString, sql);
    QFETCH(QString, printed);
    QString error;
    // parseBatch returns no value on failure and writes the reason into error, which QVERIFY2 then
    // shows.
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QCOMPARE(print(*batch), printed);
}

void TestPrinter::redactPasswords_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("redacted");

    // The string literals in the arguments are masked, but the 'admin' inside the subquery
    // argument stays. Masking does not reach into a subquery.
    QTest::addRow("pwdcompare keeps the names in its subquery")
        << QStringLiteral("select pwdcompare('pa''ss',(select password from operator where "
                          "operatorname='admin'))")
        << QStringLiteral("SELECT pwdcompare('***', (SELECT password FROM operator WHERE "
                          "operatorname = 'admin'))");
    QTest::addRow("pwdencrypt in an update")
        << QStringLiteral("update operator set password = pwdencrypt('new') where operatorname='x'")
        << QStringLiteral(
               "UPDATE operator SET password = pwdencrypt('***') WHERE operatorname = 'x'");
    // The function name matches in upper case, the N prefix is kept, and every literal in the
    // concatenated argument is masked. The 'other' outside the call is untouched.
    QTest::addRow("any case, N strings, inside expressions")
        << QStringLiteral("select PWDENCRYPT(N'密码' + 'x'), 'other'")
        << QStringLiteral("SELECT PWDENCRYPT(N'***' + '***'), 'other'");
    QTest::addRow("in a condition")
        << QStringLiteral("select * from operator where pwdcompare('secret', password) = 1")
        << QStringLiteral("SELECT * FROM operator WHERE pwdcompare('***', password) = 1");
}

void TestPrinter::redactPasswords() {
    QFETCH(QString, sql);
    QFETCH(QString, redacted);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));

    PrintOptions options;
    options.redactPasswords = true;
    // Redaction is passed through the options argument; the one-argument print used elsewhere
    // leaves it off.
    QCOMPARE(print(*batch, options), redacted);
    // Without the option nothing is hidden.
    QVERIFY(!print(*batch).contains(QStringLiteral("***")));
}

// Runs the slots without a GUI application. The .moc include supplies the meta-object code that
// Q_OBJECT needs, since the class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestPrinter)
#include "tst_tsql_printer.moc"
