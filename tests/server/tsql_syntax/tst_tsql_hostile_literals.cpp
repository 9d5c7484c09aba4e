/*
 * Checks that text values a client quotes into SQL stay single string literals however hostile
 * they are. Every value is quoted the client's way and put into each statement shape, giving one
 * data row per pair; the test parses the result, expects exactly one statement, finds the value in
 * the expected number of string literals, and then prints and reparses the batch to confirm the
 * tree survives the round trip.
 */
#include "AstPrinter.h"
#include "Parser.h"
#include "SyntaxTestSupport.h"

#include <QTest>

using namespace tvk::tsql;
using namespace tvk::tsql::test;

namespace {

// Where the client puts operator-typed text, with {} standing for the quoted value. The
// second column says how many literals carry the value.
struct Shape {
    const char *name;
    const char *sql;
    // Equals the number of {} placeholders in sql, since every placeholder gets the same value.
    int literals;
};

// The procedure shape has two placeholders, the second after N, so the value must come back once
// as a String and once as an NString literal.
const Shape shapes[] = {
    {"where", "select * from userinfo where username = {} and cardno = 1", 1},
    {"procedure arguments", "Execute @RC=tvk_Insopercode 5,{},N{}", 2},
    {"values", "insert into userinfo (username, note) values ({}, 'x')", 1},
    {"update", "update userinfo set username = {} where cardno = 1", 1},
};

// How the client writes a text value: in single quotes, embedded quotes doubled.
QString literalOf(const QString &value) {
    // Quotes are doubled inside single quotes: it's becomes 'it''s', and an empty value becomes
    // ''.
    return QLatin1Char('\'') + QString(value).replace(u'\'', QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Descends only through Binary nodes, which reach every literal in these shapes, such as both
// sides of the AND in the where shape.
void collectStrings(const Expr &e, QStringList &strings) {
    if (e.kind == ExprKind::Literal) {
        const auto &literal = e.as<Literal>();
        if (literal.literalKind == LiteralKind::String ||
            literal.literalKind == LiteralKind::NString)
            strings << literal.text;
    } else if (e.kind == ExprKind::Binary) {
        collectStrings(*e.as<Binary>().left, strings);
        collectStrings(*e.as<Binary>().right, strings);
    }
}

// The string literals of the statements above, in the order they were written.
QStringList stringsOf(const Statement &s) {
    // Statement kinds not listed below give an empty list.
    QStringList strings;
    switch (s.kind) {
    case StatementKind::Select:
        collectStrings(*s.as<SelectStatement>().where, strings);
        break;
    case StatementKind::Execute:
        for (const ExecArgument &argument : s.as<ExecuteStatement>().arguments)
            collectStrings(*argument.value, strings);
        break;
    case StatementKind::Insert:
        // Only the first VALUES row is read, the one row these inserts have.
        for (const ExprPtr &value : s.as<InsertStatement>().values.front())
            collectStrings(*value, strings);
        break;
    case StatementKind::Update:
        for (const Assignment &assignment : s.as<UpdateStatement>().assignments)
            collectStrings(*assignment.value, strings);
        break;
    default:
        break;
    }
    return strings;
}

} // namespace

class TestHostileLiterals : public QObject {
    Q_OBJECT

private slots:
    void staysOneLiteral_data();
    void staysOneLiteral();
};

void TestHostileLiterals::staysOneLiteral_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("literals");

    // 22 values across 4 shapes give 88 data rows; the long value of 5000 repetitions of x' is
    // 10000 characters and 15002 once quoted.
    const std::pair<const char *, QString> values[] = {
        {"always true", QStringLiteral("x' or '1'='1")},
        {"second statement", QStringLiteral("x'; drop table userinfo --")},
        {"statement after a line break", QStringLiteral("x'\rdelete operator\r--")},
        {"block comment", QStringLiteral("x/* */")},
        {"comment never closed", QStringLiteral("/* x")},
        {"line comment", QStringLiteral("--")},
        {"semicolon", QStringLiteral(";")},
        {"one quote", QStringLiteral("'")},
        {"two quotes", QStringLiteral("''")},
        {"quote at both ends", QStringLiteral("'x'")},
        {"CR, LF and CRLF", QStringLiteral("a\rb\nc\r\nd")},
        {"brackets", QStringLiteral("]x[")},
        {"double quote", QStringLiteral("\"")},
        {"N prefix", QStringLiteral("N'")},
        {"LIKE wildcards", QStringLiteral("%_[^]")},
        {"backslash at the end", QStringLiteral("x\\")},
        {"Chinese with a quote", QStringLiteral("张三'李四")},
        {"outside the BMP", QStringLiteral("\U0001F600")},
        {"NUL character", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"variables and calls", QStringLiteral("@@version'); exec xp_cmdshell 'dir")},
        {"empty", QString()},
        {"long", QStringLiteral("x'").repeated(5000)},
    };
    for (const Shape &shape : shapes) {
        for (const auto &[name, value] : values) {
            // Every {} is replaced, so both placeholders of the procedure shape receive the quoted
            // value.
            const QString sql =
                QString::fromUtf8(shape.sql).replace(QStringLiteral("{}"), literalOf(value));
            // Rows are named after value and shape, for example "semicolon in where".
            QTest::addRow("%s in %s", name, shape.name) << sql << value << shape.literals;
        }
    }
}

void TestHostileLiterals::staysOneLiteral() {
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(int, literals);

    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    // A single statement shows that no part of the value ended the statement or began another.
    QCOMPARE(batch->statements.size(), size_t(1));
    const QStringList strings = stringsOf(*batch->statements.front());
    // count matches whole literals only, so the 'x' in the values shape is not counted.
    QCOMPARE(strings.count(value), literals);

    // The printer quotes the value again, so a logged or re-sent statement does the same.
    const std::optional<Batch> reparsed = parseBatch(print(*batch), &error);
    QVERIFY2(reparsed, qPrintable(error));
    // Compares the reparsed tree with the first one, so the printer must quote the value back
    // exactly.
    QVERIFY(reparsed->equals(*batch));
}

// Creates a console application object without a GUI and runs the test slots.
QTEST_GUILESS_MAIN(TestHostileLiterals)
#include "tst_tsql_hostile_literals.moc"
