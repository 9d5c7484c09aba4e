/*
 * Tests that the parser and printer agree: each sample batch is parsed, printed and parsed again,
 * and the two trees must be equal and print the same text. The statement count for each sample
 * catches a parser that merges or splits statements. A second table feeds pairs of batches that
 * differ in one detail, to prove Batch::equals does not treat different trees as equal. A last
 * test edits a clone, to show clone shares no nodes with its source. equals, clone and print are
 * the three tree operations every test here leans on.
 */
#include "AstPrinter.h"
#include "Parser.h"
#include "SyntaxTestSupport.h"

#include <QTest>

using namespace tvk::tsql;
using namespace tvk::tsql::test;

class TestRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void equalsTellsTreesApart_data();
    void equalsTellsTreesApart();
    void cloneIsIndependent();
};

void TestRoundTrip::roundTrip_data() {
    QTest::addColumn<QString>("sql");
    // statements is the number of top-level statements the first parse must produce.
    QTest::addColumn<int>("statements");

    // What the client sends.
    QTest::addRow("top 1 with leading zeros")
        << QStringLiteral("select top 1 * from userinfo where cardno =00123") << 1;
    // A doubled quote inside a string, and a scalar subquery passed as a function argument.
    QTest::addRow("pwdcompare with subquery")
        << QStringLiteral("select pwdcompare('pa''ss',(select password from operator where "
                          "operatorname='admin'))")
        << 1;
    QTest::addRow("pwdencrypt update")
        << QStringLiteral("update operator set password = pwdencrypt('new') where operatorid=5")
        << 1;
    // An INSERT whose column list is fed by a SELECT that mixes a literal with *.
    QTest::addRow("box history copy")
        << QStringLiteral("Insert into BoxHistory(sort,cardno,username,usertype,sfz,tele,linkman,"
                          "addr,Pclass,openday,operater,note) select '开户', * from userinfo "
                          "where cardno=5")
        << 1;
    // Unquoted words as procedure arguments; three lines give three statements.
    QTest::addRow("operation log call with bare words")
        << crLines({"declare @RC int", "Execute @RC=tvk_Insopercode 5,admin,开户", "select @RC"})
        << 3;
    // A DECLARE of two variables, and OUTPUT after a variable argument.
    QTest::addRow("charge call with output")
        << crLines({"declare @retstat int,@receiptid varchar(14)",
                    "Execute @retstat=tvk_usercharge '5WS1',@receiptid output",
                    "select @receiptid,@retstat"})
        << 3;
    QTest::addRow("service fee call")
        << crLines({"DECLARE @RC int", "DECLARE @receiptid varchar(14)",
                    "EXEC @RC = tvk_servicefee 5,3,30,'admin','安装',@receiptid OUTPUT",
                    "select @receiptid,@RC"})
        << 4;
    QTest::addRow("delete without FROM")
        << QStringLiteral("delete Tempcharge where chargeid='5WS1'") << 1;
    // 60.00 must come back as 60.00, because numbers compare as written: 00123 and 123 are told
    // apart below. The printer therefore has to keep trailing zeros.
    QTest::addRow("insert values")
        << QStringLiteral("insert into Tempcharge(chargeid,cardno,classid,money,monthfee,startdate,"
                          "enddate,operator) values('5WS1',5,2,60.00,20,'2005-06-08','2005-09-08',"
                          "'admin')")
        << 1;
    // A scalar subquery on the right of =, with AND conditions inside it.
    QTest::addRow("latest receipt")
        << QStringLiteral("select * from receiptreg where receiptid=(select max(receiptid) from "
                          "receiptreg where cardno=5 and logout=0 and chargetype=0)")
        << 1;
    // Two blanks in a row, and BETWEEN directly followed by a string with no blank, test the
    // lexer, along with LIKE on a non-ASCII pattern.
    QTest::addRow("subscriber query page")
        << QStringLiteral("select top 20 * from userinfo where 1=1  and cardno=5 and username like "
                          "'%张%' and usertype ='普通' and openday between'2005-06-08' and "
                          "'2005-06-09' and tele = '1'")
        << 1;
    QTest::addRow("min query")
        << QStringLiteral("select min(cardno) from userinfo where 1=1 and addr like '%x%'") << 1;
    QTest::addRow("max query with two blanks")
        << QStringLiteral("select max(id)  from opercode where 1=1 and operday>='2005-06-08' and "
                          "operday<'2005-06-09'")
        << 1;
    // DESC in upper case in ORDER BY.
    QTest::addRow("previous page")
        << QStringLiteral("select top 30 * from opercode where 1=1 and id<40 order by id DESC")
        << 1;
    // A trailing blank must not add an empty statement.
    QTest::addRow("trailing blank") << QStringLiteral("select  * from userinfo where 1=1 ") << 1;
    // Longer batches built by shared helpers; the counts pin how many statements each one parses
    // into.
    QTest::addRow("archive table") << archiveTableDdl() << 1;
    QTest::addRow("archive move batch") << archiveMoveBatch() << 6;
    // The bracketed [money] column and a three-part source name.
    QTest::addRow("restore from archive")
        << QStringLiteral(
               "insert into chargeReg(receiptid,cardno,classid,[money],monthfee,startdate,"
               "enddate,payday,operator) select receiptid,cardno,classid,[money],monthfee,"
               "startdate,enddate,payday,operator from TVKHistory.dbo.C_040101050630")
        << 1;
    QTest::addRow("drop archive") << QStringLiteral("Drop table TVKHistory.dbo.R_040101050630")
                                  << 1;
    // DELETE without FROM against a three-part name, with an OR condition.
    QTest::addRow("delete archive rows")
        << QStringLiteral("Delete TVKHistory.dbo.backfile where filename='R_1' or filename='C_1'")
        << 1;
    QTest::addRow("latest archive name")
        << QStringLiteral(
               "select max(filename) from TVKHistory.dbo.backfile where filename like 'R_%'")
        << 1;
    // USE, EXEC with two blanks, and a string whose parentheses and commas must stay inside the
    // literal. Then BACKUP to a device name; four lines give four statements.
    QTest::addRow("backup batch")
        << crLines({"use ruradoziz", "EXEC  sp_dropdevice 'TVKDB_1'",
                    "EXEC sp_addumpdevice 'disk', 'TVKDB_1', '/var/backups/20050608(14,30,05).bak'",
                    "backup DATABASE ruradoziz to TVKDB_1"})
        << 4;
    // count(*) and sum together, an IN list, and the <> comparison.
    QTest::addRow("settlement")
        << QStringLiteral("select count(*),sum(money) from receiptReg where payday "
                          "between'2005-07-29' and '2005-07-30' and chargetype in (0,3) and "
                          "logout<>1 and operator='x'")
        << 1;
    // AS aliases, and GROUP BY on a function call.
    QTest::addRow("chart by month")
        << QStringLiteral("select month(payday) as Xtime,sum([money]) as Ymoney from receiptreg "
                          "where year(payday)=2005 and chargetype in (0,1) and logout<>1 group by "
                          "month(payday)")
        << 1;
    QTest::addRow("expiring subscribers")
        << QStringLiteral("select * from userinfo where cardno in (select cardno from userstatus "
                          "where endday3>getdate())")
        << 1;
    QTest::addRow("server time") << QStringLiteral("select getdate()") << 1;
    QTest::addRow("database name") << QStringLiteral("select db_name()") << 1;
    // A SET option with an ON value.
    QTest::addRow("xact_abort") << QStringLiteral("set xact_abort on") << 1;

    // Names and literals that need quoting.
    QTest::addRow("reserved word as a name")
        << QStringLiteral("select [select] from [from] as [where]") << 1;
    // The doubled bracket must come back as a single ] inside the name.
    QTest::addRow("bracket inside a name") << QStringLiteral("select [a]]b] from t") << 1;
    QTest::addRow("blank inside a name") << QStringLiteral("select [my col] from [my table]") << 1;
    // Unbracketed non-ASCII names parse, but quoteIdentifier brackets such names. The reparsed
    // bracketed names must still equal the bare ones.
    QTest::addRow("Chinese names")
        << QStringLiteral("select 用户名 as 名字 from 用户表 where 卡号 = 1") << 1;
    // A double-quoted name with doubled inner quotes. Whatever quoting the printer uses, the
    // embedded quotes must survive as part of the name.
    QTest::addRow("double-quoted name") << QStringLiteral("select \"a \"\"b\"\"\" from t") << 1;
    // a$b is read as one name even though quoteIdentifier brackets it, and #temp names a temporary
    // table.
    QTest::addRow("names with $ and #") << QStringLiteral("select a$b from #temp") << 1;
    QTest::addRow("quote in a string") << QStringLiteral("select 'it''s'") << 1;
    // The lower-case n prefix must give the same kind of string as N.
    QTest::addRow("N string") << QStringLiteral("select N'中文', n'x'") << 1;
    QTest::addRow("empty string") << QStringLiteral("select ''") << 1;
    // Line breaks inside a literal, CR LF and a lone CR, must be printed as they are.
    QTest::addRow("line breaks in a string") << QStringLiteral("select 'a\r\nb\rc'") << 1;
    // If - -5 were printed without its blank as --5, the rest would be read as a comment and the
    // reparse would fail. -(-5) and 1 - -2 carry the same risk.
    QTest::addRow("negative numbers") << QStringLiteral("select -5, - -5, -(-5), +5, 1 - -2") << 1;
    // 0x alone is a binary literal with no digits, and .5 and 5. each lack one side of the point.
    QTest::addRow("number forms") << QStringLiteral("select .5, 5., 12.50, 1e5, 2.5E-3, 0x1F, 0x")
                                  << 1;
    QTest::addRow("nested parentheses") << QStringLiteral("select ((((1))) + ((2)))") << 1;
    // left, right, coalesce and nullif are keywords used as function names. [cast](x) and
    // [select](y) are bracketed names called as functions, so they must keep their brackets to
    // avoid being read as CAST or SELECT.
    QTest::addRow("keyword functions and bracketed calls")
        << QStringLiteral("select left(a, 3), right(a, 2), coalesce(a, 0), nullif(a, 0), "
                          "[cast](x), [select](y) from t")
        << 1;

    // Grouping the printer must keep.
    QTest::addRow("right-nested subtraction")
        << QStringLiteral("select a - (b - c), a - b - c") << 1;
    // NOT binds looser than =, so this is NOT (a = b). Printing it as (NOT a) = b would change the
    // tree.
    QTest::addRow("NOT over a comparison") << QStringLiteral("select 1 where NOT a = b") << 1;
    // AND binds tighter than OR, so a OR b AND c needs no parentheses when printed. The next two
    // rows show where parentheses are needed.
    QTest::addRow("AND binds before OR") << QStringLiteral("select 1 where a OR b AND c") << 1;
    QTest::addRow("OR grouped under AND") << QStringLiteral("select 1 where (a OR b) AND c") << 1;
    // OR groups from the left, so a OR (b OR c) is a different tree from a OR b OR c and must keep
    // its parentheses.
    QTest::addRow("right-nested OR") << QStringLiteral("select 1 where a OR (b OR c)") << 1;
    // Unary minus beside * on either side, in parentheses and without, and a negated sum.
    QTest::addRow("sign and product")
        << QStringLiteral("select -a * b, (-a) * b, a * -b, -(a + b)") << 1;
    // Bitwise operators mixed with ~, and % applied to a product that needs its parentheses.
    QTest::addRow("bitwise operators")
        << QStringLiteral("select ~a & b | c ^ d, ~(a + b), a % (b * c)") << 1;
    // Comparisons used as operands of =, and a negated group joined by OR.
    QTest::addRow("predicates as operands")
        << QStringLiteral("select 1 where (a = b) = (c = d) and not (x in (1) or y like 'z')") << 1;
    // Every negated predicate form, including !< and !>, plus LIKE with ESCAPE and IN and EXISTS
    // over subqueries.
    QTest::addRow("predicates")
        << QStringLiteral("select * from t where a not in (1, 2) and b not like 'x%' escape '!' "
                          "and c is not null and d is null and e not between 1 and 2 "
                          "and not exists (select 1 from s) and f in (select g from h) "
                          "and i not in (select j from k) and a !< 1 and b !> 2")
        << 1;
    // The AND inside BETWEEN belongs to the range, not to a logical AND, so arithmetic bounds must
    // not regroup across it.
    QTest::addRow("arithmetic in BETWEEN bounds")
        << QStringLiteral("select 1 where a + 1 between b - 1 and c * 2") << 1;

    // The rest of the subset.
    QTest::addRow("aliases") << QStringLiteral("select x = 5, 'y' = 6, z 'w', 1 v, u.* from t u")
                             << 1;
    // Every join kind, written with OUTER and without it.
    QTest::addRow("joins")
        << QStringLiteral(
               "select * from a inner join b on a.x = b.x left outer join c on c.y = a.y "
               "right join d on 1 = 1 full outer join e on 1 = 1 cross join f")
        << 1;
    // A parenthesised join on the right of another join; dropping the parentheses would attach the
    // ON clauses to different joins.
    QTest::addRow("join nested on the right")
        << QStringLiteral("select * from a join (b join c on b.x = c.x) on a.x = b.x") << 1;
    // Derived tables, with AS and without it.
    QTest::addRow("derived tables")
        << QStringLiteral("select * from (select a from t) as d, (select b from s) e") << 1;
    // Four-part names and an empty schema part between two dots must both survive printing.
    QTest::addRow("four-part and empty-schema names")
        << QStringLiteral("select db.dbo.t.c from s.db.dbo.t, TVKHistory..x") << 1;
    // A searched CASE with ELSE, and a simple CASE without it.
    QTest::addRow("case expressions")
        << QStringLiteral("select case when a = 1 then 'x' when a = 2 then 'y' else 'z' end, "
                          "case a when 1 then 2 end")
        << 1;
    // CONVERT with and without a style argument, and casts to sized types and to varchar(max).
    QTest::addRow("cast and convert")
        << QStringLiteral("select cast(a as varchar(10)), convert(varchar(10), getdate(), 120), "
                          "convert(numeric(10, 2), x), cast(b as varchar(max))")
        << 1;
    QTest::addRow("aggregates") << QStringLiteral(
                                       "select count(distinct a), count(all b), count(*)")
                                << 1;
    // One SELECT using every clause, to check the clauses are printed in an order the parser
    // accepts.
    QTest::addRow("every SELECT clause")
        << QStringLiteral("select distinct top 10 a, count(*) from t where a > 0 group by a, b "
                          "having count(*) > 1 order by a, b asc, c desc")
        << 1;
    QTest::addRow("top in parentheses") << QStringLiteral("select top (@n) * from t") << 1;
    QTest::addRow("system variables")
        << QStringLiteral("select @@error, @@rowcount, @@trancount, @@identity") << 1;
    // A multi-row VALUES list, DEFAULT VALUES, and a parenthesised SELECT as the insert source.
    QTest::addRow("insert forms") << crLines({"insert t values (1, 2), (3, 4)",
                                              "insert into t default values",
                                              "insert into t (a) (select b from s)"})
                                  << 3;
    // UPDATE with qualified SET targets and a FROM clause with a join.
    QTest::addRow("update with FROM")
        << QStringLiteral(
               "update t set t.a = 1, b = b + 1 from t join s on t.x = s.x where s.y = 2")
        << 1;
    // DECLARE with initial values, a negative decimal, and the optional AS.
    QTest::addRow("declare with values")
        << QStringLiteral(
               "declare @x int = 5, @y varchar(max), @z numeric(18, 2) = -1.5, @w as int")
        << 1;
    QTest::addRow("set variable and options")
        << crLines({"set @x = @x + 1", "set nocount off", "SET XACT_ABORT ON"}) << 3;
    // Every EXECUTE argument form: named, negative, N string, null, an OUTPUT variable, binary,
    // and a bare word.
    QTest::addRow("exec arguments")
        << QStringLiteral("exec p @a = 1, @b = -2.5, @c = N'x', @d = null, @e = @f out, 0x0A, "
                          "bare")
        << 1;
    QTest::addRow("exec without arguments") << crLines({"exec p", "execute dbo.q"}) << 2;
    // The abbreviations tran and work, named transactions, a variable as the name, and a bracketed
    // name; six lines give six statements.
    QTest::addRow("transactions") << crLines({"begin tran", "commit", "begin transaction t1",
                                              "rollback work", "rollback tran @name",
                                              "commit transaction [my tran]"})
                                  << 6;
    // An ELSE IF chain and a BEGIN ... END block containing a semicolon; the whole IF counts as
    // one statement.
    QTest::addRow("if, else if, blocks")
        << QStringLiteral("if exists (select 1 from t) print 'yes' else if 1 = 2 print 'no' else "
                          "begin select 1; select 2 end")
        << 1;
    // The else belongs to the inner if. The printed text must keep it there, or the reparse would
    // give a different tree.
    QTest::addRow("dangling else goes to the nearest if")
        << QStringLiteral("if a = 1 if b = 2 print 'x' else print 'y'") << 1;
    QTest::addRow("backup to disk")
        << QStringLiteral("backup database db to disk = 'C:\\x.bak'") << 1;
    // An identity with a negative seed, NONCLUSTERED, a table constraint with a column direction,
    // and a trailing comma before the closing parenthesis.
    QTest::addRow("create table variants")
        << QStringLiteral("create table t (id int identity(-5, 2) primary key nonclustered, "
                          "c varchar(10) null default 'x', d int constraint uq_d unique, "
                          "e int not null constraint pk_e primary key clustered, "
                          "constraint pk unique clustered (c desc, d), unique (e), )")
        << 1;
    QTest::addRow("drop several tables") << QStringLiteral("drop table a, b..c, [x y].z") << 1;
    // Empty statements between semicolons are not counted, so this batch holds two statements.
    QTest::addRow("semicolons") << QStringLiteral("select a from t where a = 1; ;select b from s;;")
                                << 2;
    QTest::addRow("comments") << crLines({"select 1 -- note", "/* block /* nested */ */ select 2"})
                              << 2;
    // Only blanks, line breaks and a comment: zero statements, and the printed empty batch must
    // parse back to zero.
    QTest::addRow("empty batch") << QStringLiteral(" \r-- only a comment\r") << 0;
}

// Parse, print, parse again: the trees are equal and printing is stable. A printer that
// drops parentheses or quotes, or a parser that misreads what the printer writes, fails here.
void TestRoundTrip::roundTrip() {
    QFETCH(QString, sql);
    QFETCH(int, statements);

    QString error;
    const std::optional<Batch> first = parseBatch(sql, &error);
    QVERIFY2(first, qPrintable(error));
    // size() is cast to int to match the column type that QCOMPARE compares against.
    QCOMPARE(int(first->statements.size()), statements);

    const QString printed = print(*first);
    const std::optional<Batch> second = parseBatch(printed, &error);
    // The printed text is added to the message, so a failure shows the output the parser rejected.
    QVERIFY2(second, qPrintable(error + QStringLiteral("\nprinted: ") + printed));
    QVERIFY2(second->equals(*first), qPrintable(QStringLiteral("printed: ") + printed));
    // Printing the reparsed tree must give the same text, so the text is stable after one pass.
    QCOMPARE(print(*second), printed);

    const Batch copy = first->clone();
    // A clone must equal its source and print the same; cloneIsIndependent checks that it is a
    // separate copy.
    QVERIFY(copy.equals(*first));
    QCOMPARE(print(copy), printed);
}

void TestRoundTrip::equalsTellsTreesApart_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // Each row is a pair that differs in one detail, which equals must notice.
    QTest::addRow("grouping") << QStringLiteral("select a - (b - c)")
                              << QStringLiteral("select a - b - c");
    QTest::addRow("operator") << QStringLiteral("select a < b") << QStringLiteral("select a <= b");
    QTest::addRow("sign") << QStringLiteral("select -a") << QStringLiteral("select +a");
    QTest::addRow("string kind") << QStringLiteral("select 'x'") << QStringLiteral("select N'x'");
    // Numbers compare as written, so the printer must keep leading zeros for a round trip to pass.
    QTest::addRow("number as written")
        << QStringLiteral("select 00123") << QStringLiteral("select 123");
    // 1.0 and 1e0 are different kinds of number literal, even though their values are equal.
    QTest::addRow("number kind") << QStringLiteral("select 1.0") << QStringLiteral("select 1e0");
    QTest::addRow("null and string")
        << QStringLiteral("select null") << QStringLiteral("select 'null'");
    QTest::addRow("qualified column") << QStringLiteral("select t.a") << QStringLiteral("select a");
    // Names compare with their case.
    QTest::addRow("name case") << QStringLiteral("select Cardno")
                               << QStringLiteral("select cardno");
    QTest::addRow("alias") << QStringLiteral("select a as x") << QStringLiteral("select a as y");
    QTest::addRow("top") << QStringLiteral("select top 1 a") << QStringLiteral("select top 2 a");
    QTest::addRow("distinct") << QStringLiteral("select distinct a") << QStringLiteral("select a");
    QTest::addRow("order direction") << QStringLiteral("select a from t order by a desc")
                                     << QStringLiteral("select a from t order by a");
    QTest::addRow("negated IN") << QStringLiteral("select 1 where a not in (1)")
                                << QStringLiteral("select 1 where a in (1)");
    QTest::addRow("IN items") << QStringLiteral("select 1 where a in (1, 2)")
                              << QStringLiteral("select 1 where a in (1)");
    QTest::addRow("LIKE escape") << QStringLiteral("select 1 where a like 'x' escape '!'")
                                 << QStringLiteral("select 1 where a like 'x'");
    QTest::addRow("join type") << QStringLiteral("select * from a left join b on 1 = 1")
                               << QStringLiteral("select * from a join b on 1 = 1");
    QTest::addRow("table alias") << QStringLiteral("select * from a x")
                                 << QStringLiteral("select * from a");
    QTest::addRow("subquery content")
        << QStringLiteral("select (select a from t)") << QStringLiteral("select (select b from t)");
    QTest::addRow("count distinct")
        << QStringLiteral("select count(distinct a)") << QStringLiteral("select count(a)");
    QTest::addRow("cast type") << QStringLiteral("select cast(a as varchar(10))")
                               << QStringLiteral("select cast(a as varchar(11))");
    QTest::addRow("case else") << QStringLiteral("select case when a = 1 then 2 else 3 end")
                               << QStringLiteral("select case when a = 1 then 2 end");
    QTest::addRow("insert columns") << QStringLiteral("insert into t (a) values (1)")
                                    << QStringLiteral("insert into t (b) values (1)");
    QTest::addRow("exec output flag")
        << QStringLiteral("exec p @x output") << QStringLiteral("exec p @x");
    QTest::addRow("exec return variable")
        << QStringLiteral("exec @rc = p") << QStringLiteral("exec p");
    QTest::addRow("transaction name")
        << QStringLiteral("begin tran a") << QStringLiteral("begin tran b");
    QTest::addRow("commit and rollback") << QStringLiteral("commit") << QStringLiteral("rollback");
    QTest::addRow("else branch") << QStringLiteral("if 1 = 1 print 'a' else print 'b'")
                                 << QStringLiteral("if 1 = 1 print 'a'");
    QTest::addRow("set option value")
        << QStringLiteral("set nocount on") << QStringLiteral("set nocount off");
    QTest::addRow("nullability") << QStringLiteral("create table t (a int null)")
                                 << QStringLiteral("create table t (a int not null)");
    QTest::addRow("clustering")
        << QStringLiteral("create table t (a int, primary key clustered (a))")
        << QStringLiteral("create table t (a int, primary key nonclustered (a))");
    QTest::addRow("key column direction")
        << QStringLiteral("create table t (a int, primary key (a desc))")
        << QStringLiteral("create table t (a int, primary key (a))");
    QTest::addRow("identity first value")
        << QStringLiteral("create table t (a int identity(1, 1))")
        << QStringLiteral("create table t (a int identity(2, 1))");
    QTest::addRow("default value") << QStringLiteral("create table t (a int default 0)")
                                   << QStringLiteral("create table t (a int default 1)");
    // A lone \r separates statements, so the left side holds two statements and the right side
    // one.
    QTest::addRow("statement count")
        << QStringLiteral("select 1\rselect 1") << QStringLiteral("select 1");
}

void TestRoundTrip::equalsTellsTreesApart() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QString error;
    const std::optional<Batch> a = parseBatch(left, &error);
    QVERIFY2(a, qPrintable(error));
    const std::optional<Batch> b = parseBatch(right, &error);
    QVERIFY2(b, qPrintable(error));
    // Comparing a tree with itself guards against an equals that is false for everything, which
    // would let the checks below pass without proving anything.
    QVERIFY(a->equals(*a));
    QVERIFY(!a->equals(*b));
    // Checking both directions catches a comparison that looks only at what one side has, such as
    // an ELSE branch or an ESCAPE present on just one side.
    QVERIFY(!b->equals(*a));
}

// A clone shares nothing with its original: changing one leaves the other as parsed.
void TestRoundTrip::cloneIsIndependent() {
    QString error;
    const std::optional<Batch> original =
        parseBatch(QStringLiteral("select a from t where b in (select c from s)"), &error);
    QVERIFY2(original, qPrintable(error));
    const QString before = print(*original);

    Batch copy = original->clone();
    auto &select = copy.statements.front()->as<SelectStatement>();
    // The WHERE clause is an IN over a subquery. Both the subquery's first select item and the
    // left operand are edited, so a node shared at either depth would show in the original.
    auto &in = select.where->as<InSubquery>();
    in.query->items.front().alias = QStringLiteral("changed");
    in.operand->as<ColumnRef>().parts = QStringList{QStringLiteral("other")};

    // The original still prints as it did before, so neither edited node was shared.
    QCOMPARE(print(*original), before);
    // This also proves the edits really changed the copy's tree.
    QVERIFY(!copy.equals(*original));
}

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_tsql_round_trip.moc"
