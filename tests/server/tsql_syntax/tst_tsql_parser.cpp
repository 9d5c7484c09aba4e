/*
 * Exercises the T-SQL parser at three levels: single expressions through parseExpr, whole batches
 * through parseBatch, and the fields of the AST nodes these produce. Expression trees are compared
 * as the prefix strings returned by shape, and subqueries as print output in angle brackets. The
 * local describe overloads flatten table references, column definitions, EXEC arguments and simple
 * statements into one-line strings, so each row can list its expected results compactly. Nodes are
 * read through their kind field and the as<T>() accessor. The fixtures archiveMoveBatch and
 * archiveTableDdl supply multi-statement batches for the structure tests.
 */
#include "AstPrinter.h"
#include "Parser.h"
#include "SyntaxTestSupport.h"

#include <QTest>

using namespace tvk::tsql;
using namespace tvk::tsql::test;

namespace {

// Gives the enumerator name for each StatementKind, matching the kinds column of
// statementsWithoutSeparators. The "?" after the switch covers values outside the listed cases.
QString kindName(StatementKind kind) {
    switch (kind) {
    case StatementKind::Select:
        return QStringLiteral("Select");
    case StatementKind::Insert:
        return QStringLiteral("Insert");
    case StatementKind::Update:
        return QStringLiteral("Update");
    case StatementKind::Delete:
        return QStringLiteral("Delete");
    case StatementKind::Declare:
        return QStringLiteral("Declare");
    case StatementKind::SetVariable:
        return QStringLiteral("SetVariable");
    case StatementKind::SetOption:
        return QStringLiteral("SetOption");
    case StatementKind::Execute:
        return QStringLiteral("Execute");
    case StatementKind::BeginTransaction:
        return QStringLiteral("BeginTransaction");
    case StatementKind::Commit:
        return QStringLiteral("Commit");
    case StatementKind::Rollback:
        return QStringLiteral("Rollback");
    case StatementKind::If:
        return QStringLiteral("If");
    case StatementKind::Block:
        return QStringLiteral("Block");
    case StatementKind::Use:
        return QStringLiteral("Use");
    case StatementKind::Backup:
        return QStringLiteral("Backup");
    case StatementKind::CreateTable:
        return QStringLiteral("CreateTable");
    case StatementKind::DropTable:
        return QStringLiteral("DropTable");
    case StatementKind::Print:
        return QStringLiteral("Print");
    }
    return QStringLiteral("?");
}

// The names appear in upper case inside join descriptions. A plain JOIN shows as INNER and LEFT
// OUTER as LEFT (see tableSources).
QString joinName(JoinType type) {
    switch (type) {
    case JoinType::Inner:
        return QStringLiteral("INNER");
    case JoinType::Left:
        return QStringLiteral("LEFT");
    case JoinType::Right:
        return QStringLiteral("RIGHT");
    case JoinType::Full:
        return QStringLiteral("FULL");
    case JoinType::Cross:
        return QStringLiteral("CROSS");
    }
    return QStringLiteral("?");
}

// Flattens a FROM entry to text. A named table becomes its dotted name plus " AS alias", a derived
// table becomes its printed query in angle brackets plus its alias, and a join becomes a
// parenthesized triple built by recursing into both sides. A left-deep join chain therefore shows
// up as a run of opening parentheses.
QString describe(const TableRef &ref) {
    switch (ref.kind) {
    case TableRefKind::Named: {
        const auto &table = ref.as<NamedTable>();
        // An empty middle part joins to "..", so "TVKHistory..x" reads back as written.
        const QString name = table.name.parts.join(u'.');
        return table.alias.isEmpty() ? name : name + QStringLiteral(" AS ") + table.alias;
    }
    case TableRefKind::Derived: {
        const auto &derived = ref.as<DerivedTable>();
        return QLatin1Char('<') + print(*derived.query) + QStringLiteral("> AS ") + derived.alias;
    }
    case TableRefKind::Join: {
        const auto &join = ref.as<JoinRef>();
        QString text = QLatin1Char('(') + describe(*join.left) + u' ' + joinName(join.type) + u' ' +
                       describe(*join.right);
        // A CROSS join has no condition, so on is null and no ON part is written.
        if (join.on)
            text += QStringLiteral(" ON ") + shape(*join.on);
        return text + QLatin1Char(')');
    }
    }
    return QStringLiteral("?");
}

// "receiptid|varchar(15)|Chinese_PRC_CI_AS|NOT NULL|DF_x=0|key": the fields of a column
// definition in a fixed order, "-" where nothing was written.
QString describe(const ColumnDefinition &c) {
    QStringList fields{c.name, print(c.type),
                       c.collation.isEmpty() ? QStringLiteral("-") : c.collation};
    // nullable is an optional bool. Unset gives "-", true gives "NULL" and false gives "NOT NULL".
    fields << (!c.nullable   ? QStringLiteral("-")
               : *c.nullable ? QStringLiteral("NULL")
                             : QStringLiteral("NOT NULL"));
    // The seed and increment only appear when the column is an identity.
    fields << (c.identity
                   ? QStringLiteral("identity(%1,%2)").arg(c.identityStart).arg(c.identityIncrement)
                   : QStringLiteral("-"));
    // A default shows its constraint name, then "=" and the shape of its value, as in
    // "DF_R_040101050630_chargetype=0".
    fields << (c.defaultValue ? c.defaultConstraintName + u'=' + shape(*c.defaultValue)
                              : QStringLiteral("-"));
    // Primary takes precedence over unique if both are set. The constraint name and any clustered
    // flag are then appended to that field.
    QString key = c.primaryKey ? QStringLiteral("primary")
                  : c.unique   ? QStringLiteral("unique")
                               : QStringLiteral("-");
    if (!c.keyConstraintName.isEmpty())
        key += u' ' + c.keyConstraintName;
    // clustered is an optional bool, so an unset value adds nothing.
    if (c.clustered)
        key += *c.clustered ? QStringLiteral(" clustered") : QStringLiteral(" nonclustered");
    return (fields << key).join(u'|');
}

// Formats an argument as "name|value|output". A positional argument has an empty name, giving for
// example "|123|", and a named output one gives "@q|@v|output".
QString describe(const ExecArgument &argument) {
    return argument.parameterName + u'|' + shape(*argument.value) + u'|' +
           (argument.output ? QStringLiteral("output") : QString());
}

// Only kinds with a few plain fields get a detailed form. All other kinds fall back to their
// enumerator name.
QString describe(const Statement &s) {
    switch (s.kind) {
    case StatementKind::SetOption: {
        const auto &set = s.as<SetOptionStatement>();
        // The option name is stored in upper case, so "SET NoCount OFF" reads back as "option
        // NOCOUNT OFF".
        return QStringLiteral("option %1 %2").arg(set.option, set.on ? "ON" : "OFF");
    }
    case StatementKind::SetVariable: {
        const auto &set = s.as<SetVariableStatement>();
        return QStringLiteral("variable %1 = %2").arg(set.name, shape(*set.value));
    }
    case StatementKind::Use:
        return QStringLiteral("use ") + s.as<UseStatement>().database;
    case StatementKind::Backup: {
        const auto &backup = s.as<BackupStatement>();
        // Exactly one of device and diskPath is filled in these rows, and the other prints as ''.
        return QStringLiteral("backup %1 device '%2' disk '%3'")
            .arg(backup.database, backup.device, backup.diskPath);
    }
    case StatementKind::BeginTransaction:
        // Names are quoted so that a missing transaction name shows as ''.
        return QStringLiteral("begin '%1'").arg(s.as<BeginTransactionStatement>().name);
    case StatementKind::Commit:
        return QStringLiteral("commit '%1'").arg(s.as<CommitStatement>().name);
    case StatementKind::Rollback:
        return QStringLiteral("rollback '%1'").arg(s.as<RollbackStatement>().name);
    case StatementKind::Print:
        return QStringLiteral("print ") + shape(*s.as<PrintStatement>().value);
    default:
        return kindName(s.kind);
    }
}

} // namespace

class TestParser : public QObject {
    Q_OBJECT

private slots:
    void expressionShape_data();
    void expressionShape();
    void literals_data();
    void literals();
    void statementsWithoutSeparators_data();
    void statementsWithoutSeparators();
    void simpleStatements_data();
    void simpleStatements();
    void archiveMoveBatchStructure();
    void executeArguments_data();
    void executeArguments();
    void archiveTable();
    void selectItems_data();
    void selectItems();
    void tableSources_data();
    void tableSources();
    void objectNameParts();
    void topAndOrderBy();
    void declarations_data();
    void declarations();
    void insertForms();
    void updateAndDelete();
    void locations();
    void parseExpressionWantsOneExpression();
};

// shape writes a node as "(operator operands...)" and a leaf as its text. Each row fixes how
// precedence and associativity group the operands.
void TestParser::expressionShape_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // OR binds loosest, then AND, then NOT.
    QTest::addRow("AND before OR")
        << QStringLiteral("a OR b AND c") << QStringLiteral("(OR a (AND b c))");
    QTest::addRow("AND then OR") << QStringLiteral("a AND b OR c")
                                 << QStringLiteral("(OR (AND a b) c)");
    QTest::addRow("NOT over a comparison")
        << QStringLiteral("NOT a = b") << QStringLiteral("(NOT (= a b))");
    QTest::addRow("NOT before AND")
        << QStringLiteral("NOT a AND b") << QStringLiteral("(AND (NOT a) b)");
    // Operators at the same level group from the left: a - b - c is (a - b) - c.
    QTest::addRow("left to right")
        << QStringLiteral("a - b - c") << QStringLiteral("(- (- a b) c)");
    QTest::addRow("parentheses") << QStringLiteral("a - (b - c)")
                                 << QStringLiteral("(- a (- b c))");
    QTest::addRow("product first")
        << QStringLiteral("a + b * c") << QStringLiteral("(+ a (* b c))");
    QTest::addRow("product on the left")
        << QStringLiteral("a * b + c") << QStringLiteral("(+ (* a b) c)");
    // +, &, | and ^ share one level, so they group strictly from the left whatever the operator.
    QTest::addRow("bitwise and additive share a level")
        << QStringLiteral("a + b & c | d ^ e") << QStringLiteral("(^ (| (& (+ a b) c) d) e)");
    QTest::addRow("modulo with product")
        << QStringLiteral("a % b * c") << QStringLiteral("(* (% a b) c)");
    // A leading sign sits below * but above +. -a * b negates the whole product, while -a + b
    // negates only a.
    QTest::addRow("sign below product")
        << QStringLiteral("-a * b") << QStringLiteral("(neg (* a b))");
    QTest::addRow("sign above sum") << QStringLiteral("-a + b") << QStringLiteral("(+ (neg a) b)");
    QTest::addRow("sign after an operator")
        << QStringLiteral("a * -b") << QStringLiteral("(* a (neg b))");
    // ~ binds tighter than * and than a sign.
    QTest::addRow("bitwise not binds tightest")
        << QStringLiteral("~a * b") << QStringLiteral("(* (~ a) b)");
    QTest::addRow("bitwise not of a sign")
        << QStringLiteral("~-a") << QStringLiteral("(~ (neg a))");
    QTest::addRow("two signs") << QStringLiteral("- -a") << QStringLiteral("(neg (neg a))");
    QTest::addRow("comparison of sums")
        << QStringLiteral("a + b = c * d") << QStringLiteral("(= (+ a b) (* c d))");
    // BETWEEN consumes the AND between its bounds, so only the other two ANDs become logical
    // operators, and they chain from the left.
    QTest::addRow("BETWEEN keeps its AND")
        << QStringLiteral("a = 1 and b between 1 and 2 and c = 3")
        << QStringLiteral("(AND (AND (= a 1) (BETWEEN b 1 2)) (= c 3))");
    // NOT before BETWEEN, LIKE, IS NULL or IN is folded into a single node such as NOT-BETWEEN.
    // The bounds may themselves be sums.
    QTest::addRow("BETWEEN with sums") << QStringLiteral("a not between b + 1 and c")
                                       << QStringLiteral("(NOT-BETWEEN a (+ b 1) c)");
    QTest::addRow("LIKE with ESCAPE")
        << QStringLiteral("x not like 'a%' escape '!'") << QStringLiteral("(NOT-LIKE x 'a%' '!')");
    QTest::addRow("IS NULL") << QStringLiteral("x is not null or y is null")
                             << QStringLiteral("(OR (NOT-IS-NULL x) (IS-NULL y))");
    QTest::addRow("IN list") << QStringLiteral("a in (1, 2, 3)") << QStringLiteral("(IN a 1 2 3)");
    QTest::addRow("NOT IN subquery") << QStringLiteral("a not in (select b from t)")
                                     << QStringLiteral("(NOT-IN a <SELECT b FROM t>)");
    // NOT EXISTS stays a NOT node over an EXISTS node instead of being folded.
    QTest::addRow("NOT EXISTS") << QStringLiteral("not exists (select 1)")
                                << QStringLiteral("(NOT (EXISTS <SELECT 1>))");
    // Redundant parentheses leave no node of their own.
    QTest::addRow("redundant parentheses") << QStringLiteral("((1))") << QStringLiteral("1");
    // A parenthesized SELECT becomes a scalar subquery node, shown as its print output in angle
    // brackets.
    QTest::addRow("scalar subquery")
        << QStringLiteral("(select max(id) from t)") << QStringLiteral("<SELECT max(id) FROM t>");
    QTest::addRow("count(*)") << QStringLiteral("count(*)") << QStringLiteral("(count *)");
    QTest::addRow("count distinct")
        << QStringLiteral("count(distinct cardno)") << QStringLiteral("(count DISTINCT cardno)");
    QTest::addRow("no arguments") << QStringLiteral("getdate()") << QStringLiteral("(getdate)");
    QTest::addRow("pwdcompare with subquery")
        << QStringLiteral("pwdcompare('x', (select password from operator))")
        << QStringLiteral("(pwdcompare 'x' <SELECT password FROM operator>)");
    // LEFT is also a join keyword, yet it is accepted as a function name when a "(" follows.
    QTest::addRow("keyword function")
        << QStringLiteral("left(a, 3)") << QStringLiteral("(left a 3)");
    QTest::addRow("simple CASE") << QStringLiteral("case a when 1 then 'x' else 'y' end")
                                 << QStringLiteral("(CASE a (WHEN 1 'x') (ELSE 'y'))");
    QTest::addRow("searched CASE") << QStringLiteral("case when a > 1 then 2 end")
                                   << QStringLiteral("(CASE (WHEN (> a 1) 2))");
    QTest::addRow("CAST") << QStringLiteral("cast(a as varchar(10))")
                          << QStringLiteral("(CAST a varchar(10))");
    // The target type comes first and the style value is kept as a third operand.
    QTest::addRow("CONVERT with style") << QStringLiteral("convert(varchar(10), d, 120)")
                                        << QStringLiteral("(CONVERT varchar(10) d 120)");
    // "!=" parses to the same operator as "<>" and is shown as "<>".
    QTest::addRow("system variable")
        << QStringLiteral("@@error != 0") << QStringLiteral("(<> @@error 0)");
    QTest::addRow("not less") << QStringLiteral("a !< b") << QStringLiteral("(!< a b)");
    // Quotes and brackets are removed from names, so t.[my col] shows as "t.my col". A
    // double-quoted "x" is a name, not a string.
    QTest::addRow("quoted names") << QStringLiteral("t.[my col] + [开户] + \"x\"")
                                  << QStringLiteral("(+ (+ t.my col 开户) x)");
}

// parseExpr returns null and fills error when the text is not exactly one expression.
void TestParser::expressionShape() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QString error;
    const ExprPtr expr = parseExpr(sql, &error);
    QVERIFY2(expr, qPrintable(error));
    QCOMPARE(shape(*expr), expected);
}

// The kind column holds the LiteralKind as an int, so the enum needs no metatype registration for
// Qt Test data. Number literals keep their text as written, strings are unescaped without their
// prefix, and NULL has empty text.
void TestParser::literals_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    QTest::addRow("leading zeros kept")
        << QStringLiteral("00123") << int(LiteralKind::Integer) << QStringLiteral("00123");
    QTest::addRow("decimal") << QStringLiteral("12.50") << int(LiteralKind::Decimal)
                             << QStringLiteral("12.50");
    QTest::addRow("point first") << QStringLiteral(".5") << int(LiteralKind::Decimal)
                                 << QStringLiteral(".5");
    QTest::addRow("point last") << QStringLiteral("5.") << int(LiteralKind::Decimal)
                                << QStringLiteral("5.");
    QTest::addRow("exponent") << QStringLiteral("1e5") << int(LiteralKind::Float)
                              << QStringLiteral("1e5");
    QTest::addRow("negative exponent")
        << QStringLiteral("2.5E-3") << int(LiteralKind::Float) << QStringLiteral("2.5E-3");
    QTest::addRow("string") << QStringLiteral("'it''s'") << int(LiteralKind::String)
                            << QStringLiteral("it's");
    QTest::addRow("empty string") << QStringLiteral("''") << int(LiteralKind::String) << QString();
    QTest::addRow("N string") << QStringLiteral("N'中文'") << int(LiteralKind::NString)
                              << QStringLiteral("中文");
    QTest::addRow("binary") << QStringLiteral("0x1F") << int(LiteralKind::Binary)
                            << QStringLiteral("0x1F");
    QTest::addRow("NULL") << QStringLiteral("null") << int(LiteralKind::Null) << QString();
}

void TestParser::literals() {
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QString error;
    const ExprPtr expr = parseExpr(sql, &error);
    QVERIFY2(expr, qPrintable(error));
    QCOMPARE(int(expr->kind), int(ExprKind::Literal));
    QCOMPARE(int(expr->as<Literal>().literalKind), kind);
    QCOMPARE(expr->as<Literal>().text, text);
}

// A statement ends where the next one begins; nothing may swallow the next statement's
// first word (an alias, an EXEC argument, a transaction name).
void TestParser::statementsWithoutSeparators_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("kinds");

    // archiveMoveBatch has six statements. archiveMoveBatchStructure looks inside them.
    QTest::addRow("archive move batch")
        << archiveMoveBatch()
        << QStringList{"BeginTransaction", "Insert", "Delete", "Insert", "Delete", "If"};
    // BEGIN followed by TRAN or TRANSACTION starts a transaction, and only a bare BEGIN opens a
    // block.
    QTest::addRow("begin tran is not a block")
        << crLines({"begin tran", "select 1", "commit"})
        << QStringList{"BeginTransaction", "Select", "Commit"};
    QTest::addRow("begin end is a block")
        << crLines({"begin", "select 1", "end"}) << QStringList{"Block"};
    QTest::addRow("transaction then block")
        << crLines({"begin transaction", "begin", "select 1", "end", "commit transaction"})
        << QStringList{"BeginTransaction", "Block", "Commit"};
    // The argument list "5,admin,开户" ends at the line break, so the next SELECT is not read as
    // another bare-word argument.
    QTest::addRow("procedure call between")
        << crLines({"declare @RC int", "Execute @RC=p 5,admin,开户", "select @RC"})
        << QStringList{"Declare", "Execute", "Select"};
    QTest::addRow("procedure without arguments")
        << crLines({"exec p", "select 1"}) << QStringList{"Execute", "Select"};
    QTest::addRow("selects") << crLines({"select a from t", "select b"})
                             << QStringList{"Select", "Select"};
    QTest::addRow("set forms") << crLines({"set xact_abort on", "set @a = 1"})
                               << QStringList{"SetOption", "SetVariable"};
    QTest::addRow("backup batch") << crLines({"use db", "backup database db to dev", "print 'x'"})
                                  << QStringList{"Use", "Backup", "Print"};
    QTest::addRow("data changes") << crLines(
                                         {"update t set a = 1", "delete t", "insert t values (1)"})
                                  << QStringList{"Update", "Delete", "Insert"};
    QTest::addRow("table definitions") << crLines({"create table t (a int)", "drop table t"})
                                       << QStringList{"CreateTable", "DropTable"};
    // With no separators or line breaks, each statement keyword still starts a new statement.
    QTest::addRow("all on one line") << QStringLiteral("declare @a int set @a = 1 select @a")
                                     << QStringList{"Declare", "SetVariable", "Select"};
}

// parseBatch returns no batch and fills error on failure. Only the kinds of the top-level
// statements are compared.
void TestParser::statementsWithoutSeparators() {
    QFETCH(QString, sql);
    QFETCH(QStringList, kinds);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QStringList parsedKinds;
    for (const StatementPtr &s : batch->statements)
        parsedKinds << kindName(s->kind);
    QCOMPARE(parsedKinds, kinds);
}

// Each row parses to exactly one statement, described by the local describe.
void TestParser::simpleStatements_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::addRow("xact_abort") << QStringLiteral("set xact_abort on")
                                << QStringLiteral("option XACT_ABORT ON");
    QTest::addRow("option in mixed case")
        << QStringLiteral("SET NoCount OFF") << QStringLiteral("option NOCOUNT OFF");
    QTest::addRow("variable") << QStringLiteral("set @a = 1 + 2")
                              << QStringLiteral("variable @a = (+ 1 2)");
    QTest::addRow("use") << QStringLiteral("use [my db]") << QStringLiteral("use my db");
    // A bare name after TO is a backup device. "disk = N'...'" fills the disk path without the N
    // prefix.
    QTest::addRow("backup to a device")
        << QStringLiteral("backup DATABASE ruradoziz to TVKDB_1")
        << QStringLiteral("backup ruradoziz device 'TVKDB_1' disk ''");
    QTest::addRow("backup to disk") << QStringLiteral("backup database db to disk = N'/var/x.bak'")
                                    << QStringLiteral("backup db device '' disk '/var/x.bak'");
    // A transaction name can be a plain word, a variable (kept with its @) or a bracketed name.
    // WORK or TRANSACTION after COMMIT is not taken as a name.
    QTest::addRow("named transaction")
        << QStringLiteral("BEGIN TRAN MyTran") << QStringLiteral("begin 'MyTran'");
    QTest::addRow("transaction in a variable")
        << QStringLiteral("begin transaction @t") << QStringLiteral("begin '@t'");
    QTest::addRow("bare commit") << QStringLiteral("commit") << QStringLiteral("commit ''");
    QTest::addRow("commit work") << QStringLiteral("commit work") << QStringLiteral("commit ''");
    QTest::addRow("rollback with name")
        << QStringLiteral("Rollback TRANSACTION [My Tran]") << QStringLiteral("rollback 'My Tran'");
    QTest::addRow("print") << QStringLiteral("print 'x' + 'y'")
                           << QStringLiteral("print (+ 'x' 'y')");
}

void TestParser::simpleStatements() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QCOMPARE(batch->statements.size(), size_t(1));
    QCOMPARE(describe(*batch->statements.front()), expected);
}

// Reads inside the fixture batch: the transaction name of statement 0, the first DELETE's subquery
// condition, and the final IF.
void TestParser::archiveMoveBatchStructure() {
    QString error;
    const std::optional<Batch> batch = parseBatch(archiveMoveBatch(), &error);
    QVERIFY2(batch, qPrintable(error));
    QCOMPARE(batch->statements.size(), size_t(6));
    QCOMPARE(batch->statements[0]->as<BeginTransactionStatement>().name, QStringLiteral("MyTran"));

    // Index 2 is the first Delete, by the kinds listed for this batch in
    // statementsWithoutSeparators.
    const auto &remove = batch->statements[2]->as<DeleteStatement>();
    QCOMPARE(remove.table.parts, QStringList{QStringLiteral("receiptreg")});
    QCOMPARE(
        shape(*remove.where),
        QStringLiteral("(IN receiptid <SELECT receiptid FROM TVKHistory.dbo.R_040101050630>)"));

    const auto &check = batch->statements[5]->as<IfStatement>();
    QCOMPARE(shape(*check.condition), QStringLiteral("(<> @@error 0)"));
    // The then branch is a BEGIN ... END block holding one ROLLBACK. The else branch is a single
    // COMMIT statement, not a block.
    const auto &block = check.thenBranch->as<BlockStatement>();
    QCOMPARE(block.statements.size(), size_t(1));
    QCOMPARE(describe(*block.statements.front()), QStringLiteral("rollback 'MyTran'"));
    // Checked before the dereference on the next line.
    QVERIFY(check.elseBranch);
    QCOMPARE(describe(*check.elseBranch), QStringLiteral("commit 'MyTran'"));
}

// Each argument is written through the local describe. Bare words become strings ('admin'), OUTPUT
// and OUT set the output flag in any case, and a missing return variable gives an empty string.
void TestParser::executeArguments_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("returnVariable");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("arguments");

    QTest::addRow("bare words are strings")
        << QStringLiteral("Execute @RC=tvk_Insopercode 123,admin,开户") << QStringLiteral("@RC")
        << QStringLiteral("tvk_Insopercode") << QStringList{"|123|", "|'admin'|", "|'开户'|"};
    // The quoted '5WS1' stays one string argument, and @receiptid output is a positional output
    // argument.
    QTest::addRow("output in lower case")
        << QStringLiteral("Execute @retstat=tvk_usercharge '5WS1',@receiptid output")
        << QStringLiteral("@retstat") << QStringLiteral("tvk_usercharge")
        << QStringList{"|'5WS1'|", "|@receiptid|output"};
    QTest::addRow("six arguments")
        << QStringLiteral("EXEC @RC = tvk_servicefee 5,3,30,'admin','安装',@receiptid OUTPUT")
        << QStringLiteral("@RC") << QStringLiteral("tvk_servicefee")
        << QStringList{"|5|", "|3|", "|30|", "|'admin'|", "|'安装'|", "|@receiptid|output"};
    // A signed number keeps its sign as a unary node, (neg 5) or (pos 1.5). null becomes the NULL
    // literal, and named and positional arguments may be mixed.
    QTest::addRow("named, signed, OUT, NULL")
        << QStringLiteral("exec dbo.p @p = -5, @q = @v out, @r = null, N'x', +1.5") << QString()
        << QStringLiteral("dbo.p")
        << QStringList{"@p|(neg 5)|", "@q|@v|output", "@r|NULL|", "|N'x'|", "|(pos 1.5)|"};
    // Commas and parentheses inside a quoted argument do not split it.
    QTest::addRow("system procedure")
        << QStringLiteral(
               "EXEC sp_addumpdevice 'disk', 'TVKDB_1', '/var/backups/20050608(14,30,05).bak'")
        << QString() << QStringLiteral("sp_addumpdevice")
        << QStringList{"|'disk'|", "|'TVKDB_1'|", "|'/var/backups/20050608(14,30,05).bak'|"};
}

void TestParser::executeArguments() {
    QFETCH(QString, sql);
    QFETCH(QString, returnVariable);
    QFETCH(QString, procedure);
    QFETCH(QStringList, arguments);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QCOMPARE(batch->statements.size(), size_t(1));
    const auto &exec = batch->statements.front()->as<ExecuteStatement>();
    QCOMPARE(exec.returnVariable, returnVariable);
    QCOMPARE(exec.procedure.parts.join(u'.'), procedure);
    QStringList parsedArguments;
    for (const ExecArgument &argument : exec.arguments)
        parsedArguments << describe(argument);
    QCOMPARE(parsedArguments, arguments);
}

// archiveTableDdl defines a table with a three-part name and a file group. The test checks every
// column through the local describe, then the single table-level primary key.
void TestParser::archiveTable() {
    QString error;
    const std::optional<Batch> batch = parseBatch(archiveTableDdl(), &error);
    QVERIFY2(batch, qPrintable(error));
    const auto &create = batch->statements.front()->as<CreateTableStatement>();
    QCOMPARE(create.table.parts, (QStringList{"TVKHistory", "dbo", "R_040101050630"}));
    QCOMPARE(create.onFileGroup, QStringLiteral("PRIMARY"));

    QStringList columns;
    for (const ColumnDefinition &c : create.columns)
        columns << describe(c);
    // Collation appears only on the varchar columns, and defaults carry their constraint names.
    // numeric's precision and scale print as "(10, 0)".
    const QStringList expected{
        "receiptid|varchar(15)|Chinese_PRC_CI_AS|NOT NULL|-|-|-",
        "cardno|numeric(10, 0)|-|NOT NULL|-|-|-",
        "chargetype|int|-|NOT NULL|-|DF_R_040101050630_chargetype=0|-",
        "money|money|-|NOT NULL|-|-|-",
        "payday|datetime|-|NOT NULL|-|DF_R_040101050630_payday=(getdate)|-",
        "operator|varchar(30)|Chinese_PRC_CI_AS|NOT NULL|-|-|-",
        "remark|varchar(355)|Chinese_PRC_CI_AS|NULL|-|-|-",
        "logout|bit|-|NOT NULL|-|DF_R_040101050630_printed=0|-",
    };
    QCOMPARE(columns, expected);

    QCOMPARE(create.constraints.size(), size_t(1));
    const TableConstraint &key = create.constraints.front();
    QCOMPARE(key.name, QStringLiteral("PK_R_040101050630"));
    QCOMPARE(int(key.kind), int(TableConstraintKind::PrimaryKey));
    // The key is explicitly clustered, and both the table and the key name the PRIMARY file group.
    QCOMPARE(key.clustered, std::optional<bool>(true));
    QCOMPARE(key.columns, QStringList{QStringLiteral("receiptid")});
    QVERIFY(key.descending.empty());
    QCOMPARE(key.onFileGroup, QStringLiteral("PRIMARY"));
}

// Each item reads "alias=shape", with an empty alias when none is given. The alias forms are AS, a
// bare following word, "name = expr", "'str' = expr", a trailing string and a bracketed name.
void TestParser::selectItems_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("items");

    QTest::addRow("string then star")
        << QStringLiteral("select '开户', * from userinfo") << QStringList{"='开户'", "=*"};
    QTest::addRow("alias forms")
        << QStringLiteral("select a as x, b y, z = c, 'lbl' = d, e 'str', [my col] = f")
        << QStringList{"x=a", "y=b", "z=c", "lbl=d", "str=e", "my col=f"};
    // A qualified star keeps its qualifier, without brackets, as the shape of the item.
    QTest::addRow("qualified stars") << QStringLiteral("select u.*, dbo.t.*, [x y].*")
                                     << QStringList{"=u.*", "=dbo.t.*", "=x y.*"};
    QTest::addRow("aggregates with aliases")
        << QStringLiteral("select count(*) n, sum([money]) as Ymoney")
        << QStringList{"n=(count *)", "Ymoney=(sum money)"};
    QTest::addRow("variables") << QStringLiteral("select @receiptid,@RC")
                               << QStringList{"=@receiptid", "=@RC"};
}

// Reads the items of the first statement, which must be a SELECT.
void TestParser::selectItems() {
    QFETCH(QString, sql);
    QFETCH(QStringList, items);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QStringList parsedItems;
    for (const SelectItem &item : batch->statements.front()->as<SelectStatement>().items)
        parsedItems << item.alias + u'=' + shape(*item.expr);
    QCOMPARE(parsedItems, items);
}

// Each comma-separated FROM entry is one list item, while joins fold into a single entry.
void TestParser::tableSources_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("sources");

    QTest::addRow("one table") << QStringLiteral("select * from userinfo")
                               << QStringList{"userinfo"};
    QTest::addRow("comma list with aliases")
        << QStringLiteral("select * from TVKHistory.dbo.backfile b, TVKHistory..x as y")
        << QStringList{"TVKHistory.dbo.backfile AS b", "TVKHistory..x AS y"};
    // Each join takes everything before it as its left side, so five joins nest five deep on the
    // left.
    QTest::addRow("joins chain to the left")
        << QStringLiteral("select * from a join b on a.x = b.x left outer join c on c.y = a.y "
                          "right join d on 1 = 1 full join e on 2 = 2 cross join f")
        << QStringList{"(((((a INNER b ON (= a.x b.x)) LEFT c ON (= c.y a.y)) RIGHT d ON (= 1 1)) "
                       "FULL e ON (= 2 2)) CROSS f)"};
    // Parentheses let a join be the right operand of another.
    QTest::addRow("parenthesized join on the right")
        << QStringLiteral("select * from a inner join (b join c on 1 = 1) on 2 = 2")
        << QStringList{"(a INNER (b INNER c ON (= 1 1)) ON (= 2 2))"};
    QTest::addRow("derived table") << QStringLiteral("select * from (select a from t) d")
                                   << QStringList{"<SELECT a FROM t> AS d"};
    // A bracketed alias can follow a bracketed name without AS.
    QTest::addRow("bracketed names")
        << QStringLiteral("select * from [my table] [t 1]") << QStringList{"my table AS t 1"};
}

void TestParser::tableSources() {
    QFETCH(QString, sql);
    QFETCH(QStringList, sources);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QStringList parsedSources;
    for (const TableRefPtr &ref : batch->statements.front()->as<SelectStatement>().from)
        parsedSources << describe(*ref);
    QCOMPARE(parsedSources, sources);
}

// database(), schema() and name() read the parts of an ObjectName. An omitted schema between ".."
// stays as an empty part, and a one-part name has no database.
void TestParser::objectNameParts() {
    QString error;
    const std::optional<Batch> batch =
        parseBatch(crLines({"Delete TVKHistory.dbo.backfile where filename='R_1'",
                            "delete from [TVKHistory]..[x]", "delete userinfo"}),
                   &error);
    QVERIFY2(batch, qPrintable(error));
    // DELETE works with or without FROM, and the bracketed parts lose their brackets.
    const ObjectName &full = batch->statements[0]->as<DeleteStatement>().table;
    QCOMPARE(full.database(), QStringLiteral("TVKHistory"));
    QCOMPARE(full.schema(), QStringLiteral("dbo"));
    QCOMPARE(full.name(), QStringLiteral("backfile"));
    const ObjectName &noSchema = batch->statements[1]->as<DeleteStatement>().table;
    QCOMPARE(noSchema.parts, (QStringList{"TVKHistory", "", "x"}));
    // The empty schema part compares equal to QString(), since Qt treats null and empty strings as
    // equal.
    QCOMPARE(noSchema.schema(), QString());
    const ObjectName &bare = batch->statements[2]->as<DeleteStatement>().table;
    QCOMPARE(bare.parts, QStringList{QStringLiteral("userinfo")});
    QCOMPARE(bare.database(), QString());
}

// TOP accepts a number or a parenthesized expression, and top is null when TOP is absent. ORDER BY
// items only record whether they are DESC, so ASC and no direction look the same.
void TestParser::topAndOrderBy() {
    QString error;
    const std::optional<Batch> batch = parseBatch(
        crLines({"select top 30 * from opercode where 1=1 and id<40 order by id DESC, x, y asc",
                 "select top (@n + 1) a from t", "select a from t"}),
        &error);
    QVERIFY2(batch, qPrintable(error));
    const auto &page = batch->statements[0]->as<SelectStatement>();
    QCOMPARE(shape(*page.top), QStringLiteral("30"));
    QStringList order;
    for (const OrderItem &item : page.orderBy)
        order << shape(*item.expr) + (item.descending ? QStringLiteral(" DESC") : QString());
    QCOMPARE(order, (QStringList{"id DESC", "x", "y"}));
    QCOMPARE(shape(*batch->statements[1]->as<SelectStatement>().top), QStringLiteral("(+ @n 1)"));
    QVERIFY(!batch->statements[2]->as<SelectStatement>().top);
}

// Types are printed in lower case without brackets. A blank may separate a type from its length,
// max is a valid length, AS may precede the type, and "=" gives an initial value.
void TestParser::declarations_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("variables");

    QTest::addRow("two variables") << QStringLiteral("declare @retstat int,@receiptid varchar(14)")
                                   << QStringList{"@retstat int", "@receiptid varchar(14)"};
    QTest::addRow("bracketed type with a blank and a value")
        << QStringLiteral("DECLARE @x [VarChar] (15) = 'a'") << QStringList{"@x varchar(15) = 'a'"};
    QTest::addRow("max and precision")
        << QStringLiteral("declare @m varchar(max), @n numeric(10, 0)")
        << QStringList{"@m varchar(max)", "@n numeric(10, 0)"};
    QTest::addRow("AS before the type")
        << QStringLiteral("declare @a as int = -1") << QStringList{"@a int = (neg 1)"};
}

void TestParser::declarations() {
    QFETCH(QString, sql);
    QFETCH(QStringList, variables);
    QString error;
    const std::optional<Batch> batch = parseBatch(sql, &error);
    QVERIFY2(batch, qPrintable(error));
    QStringList parsedVariables;
    for (const VariableDeclaration &v :
         batch->statements.front()->as<DeclareStatement>().variables) {
        QString text = v.name + u' ' + print(v.type);
        if (v.initialValue)
            text += QStringLiteral(" = ") + shape(*v.initialValue);
        parsedVariables << text;
    }
    QCOMPARE(parsedVariables, variables);
}

// Three INSERT forms: a column list with multi-row VALUES, DEFAULT VALUES, and INSERT ... SELECT.
// Each fills only its own part of the statement.
void TestParser::insertForms() {
    QString error;
    const std::optional<Batch> batch = parseBatch(
        crLines(
            {"insert into chargeReg(receiptid,[money]) values ('a', 1), ('b', -2)",
             "insert t default values",
             "Insert into BoxHistory(sort,cardno) select '开户', * from userinfo where cardno=5"}),
        &error);
    QVERIFY2(batch, qPrintable(error));

    const auto &values = batch->statements[0]->as<InsertStatement>();
    QCOMPARE(values.columns, (QStringList{"receiptid", "money"}));
    QCOMPARE(values.values.size(), size_t(2));
    // values[1][1] is the second column of the second row, -2, which parses as (neg 2).
    QCOMPARE(shape(*values.values[1][1]), QStringLiteral("(neg 2)"));
    QVERIFY(!values.select);
    QVERIFY(!values.defaultValues);

    const auto &defaults = batch->statements[1]->as<InsertStatement>();
    QVERIFY(defaults.defaultValues);
    QVERIFY(defaults.columns.isEmpty());
    QVERIFY(defaults.values.empty());

    // The SELECT source keeps its own WHERE clause.
    const auto &copy = batch->statements[2]->as<InsertStatement>();
    QCOMPARE(copy.table.parts, QStringList{QStringLiteral("BoxHistory")});
    QCOMPARE(copy.columns, (QStringList{"sort", "cardno"}));
    QVERIFY(copy.select);
    QCOMPARE(shape(*copy.select->where), QStringLiteral("(= cardno 5)"));
}

// An assignment keeps only the last part of a qualified column, so u.a is stored as "a". where is
// null when there is no WHERE clause.
void TestParser::updateAndDelete() {
    QString error;
    const std::optional<Batch> batch =
        parseBatch(crLines({"update operator set password = pwdencrypt('new') where operatorid=5",
                            "update u set u.a = 1, b = b + 1", "delete from t"}),
                   &error);
    QVERIFY2(batch, qPrintable(error));

    const auto &password = batch->statements[0]->as<UpdateStatement>();
    QCOMPARE(password.table.parts, QStringList{QStringLiteral("operator")});
    QCOMPARE(password.assignments.size(), size_t(1));
    QCOMPARE(password.assignments[0].column, QStringLiteral("password"));
    QCOMPARE(shape(*password.assignments[0].value), QStringLiteral("(pwdencrypt 'new')"));
    QCOMPARE(shape(*password.where), QStringLiteral("(= operatorid 5)"));

    const auto &qualified = batch->statements[1]->as<UpdateStatement>();
    QCOMPARE(qualified.assignments[0].column, QStringLiteral("a"));
    QCOMPARE(shape(*qualified.assignments[1].value), QStringLiteral("(+ b 1)"));
    QVERIFY(!qualified.where);

    QVERIFY(!batch->statements[2]->as<DeleteStatement>().where);
}

// Nodes keep where they start: line and column count CR, LF and CRLF as one line end each.
void TestParser::locations() {
    QString error;
    const std::optional<Batch> batch =
        parseBatch(QStringLiteral("select 1\r  select a,\r\n  b + c from t\nwhere x = 1"), &error);
    QVERIFY2(batch, qPrintable(error));
    QCOMPARE(batch->statements.size(), size_t(2));
    const auto &second = batch->statements[1]->as<SelectStatement>();
    QCOMPARE(second.location.line, 2);
    QCOMPARE(second.location.column, 3);
    QCOMPARE(second.location.offset, 11);

    const Expr &sum = *second.items[1].expr;
    QCOMPARE(sum.location.line, 3);
    QCOMPARE(sum.location.column, 3);
    QCOMPARE(sum.as<Binary>().right->location.column, 7);
    // The table t is at column 14 of that line.
    QCOMPARE(second.from.front()->location.column, 14);
    QCOMPARE(second.where->location.line, 4);
    QCOMPARE(second.where->location.column, 7);
}

// parseExpr must consume its whole input. Trailing "from t" fails with a message naming the
// keyword, and empty input fails too.
void TestParser::parseExpressionWantsOneExpression() {
    QString error;
    QVERIFY(parseExpr(QStringLiteral("getdate()"), &error));
    QVERIFY(!parseExpr(QStringLiteral("a + 1 from t"), &error));
    QVERIFY2(error.contains(QStringLiteral("the keyword 'from'")), qPrintable(error));
    QVERIFY(!parseExpr(QString(), &error));
}

QTEST_GUILESS_MAIN(TestParser)
#include "tst_tsql_parser.moc"
