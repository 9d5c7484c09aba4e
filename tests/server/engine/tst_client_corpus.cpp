// Every distinct statement text the client sends, with sample values, run in order through a
// real server on a fresh store, each with the effect the client relies on. The rows build on
// each other (a subscriber is opened, charged, cancelled, archived, restored, backed up), so
// they run in the order written; {name} stands for a value an earlier row captured.

#include "TestServer.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tvk;
using namespace tvk::protocol;
using tvk::test::renderRows;
using tvk::test::TestServer;

namespace {

// One step of the scripted client session. statement_data turns each entry into a data row named
// after name, and the array order is the run order.
struct CorpusCase {
    const char *name;
    const char *batch;           // statements joined by \r, as the client joins them
    // A null expected means the result sets are not inspected; the batch only has to avoid
    // refusal. Expected text is substituted before its first character is examined.
    const char *expected;        // first result set (rows by \n, cells by \t); "~" = a pattern;
                                 // "!" = the batch is refused with a message containing the rest
    const char *check = nullptr; // a query run afterwards to see the effect
    // Substituted and compared the same way as expected, so it may also be a ~ pattern.
    const char *checkExpected = nullptr; // its first result set, as expected
    // The first cell of the first row is stored as display text before expected is compared. Later
    // rows then write {name} to reuse it, for example a receipt number the server generated.
    const char *capture = nullptr;       // keeps the batch's first value under this name
};

// The store starts empty but for the administrator; the first rows lay down a small fixture.
const CorpusCase Corpus[] = {
    // ---- fixture, through the same engine -------------------------------------------
    {"fixture: fee table",
     "insert into ChargeSort(Feestatic,c1,c2,c3) values('普通用户',20,10,15)\r"
     "insert into ChargeSort(Feestatic,c1,c2,c3) values('低保用户',10,5,7.5)",
     nullptr, "select Fid,Feestatic,c1,c3 from ChargeSort",
     "1\t普通用户\t20\t15\n2\t低保用户\t10\t7.5", nullptr},
    {"fixture: classes and programs",
     "insert into classtab(genus,classname) values(1,'基本节目')\r"
     "insert into classtab(genus,classname) values(2,'体育频道')\r"
     "insert into classtab(genus,classname) values(3,'电影频道')\r"
     "insert into jiemutab(pid,classid,pname) values(101,1,'综合频道')\r"
     "insert into jiemutab(pid,classid,pname) values(102,1,'新闻频道')\r"
     "insert into jiemutab(pid,classid,pname) values(201,2,'足球频道')",
     nullptr, "select count(*) from jiemutab", "3", nullptr},
    {"fixture: service items",
     "insert into service(serid,items,rate,valid) values(1,'开户费',100,1)\r"
     "insert into service(serid,items,rate,valid) values(2,'补卡费',30,1)\r"
     "insert into service(serid,items,rate,valid) values(3,'迁移费',60,0)",
     nullptr, "select serid, rate, valid from service", "1\t100\t1\n2\t30\t1\n3\t60\t0", nullptr},
    {"fixture: subscribers",
     "insert into userinfo(cardno,username,usertype,sfz,tele,linkman,addr,Pclass,openday,operater) "
     "values(1001,'张三','普通用户','440101199001011234','13800000001','张三','城关区人民路1号',5,"
     "'2005-06-08 10:00:00','admin')\r"
     "insert into userinfo(cardno,username,usertype,sfz,tele,linkman,addr,Pclass,openday,operater) "
     "values(1002,'李四','低保用户','440101199002021234','13800000002','李四','城关区人民路2号',1,"
     "'2005-06-09','admin')\r"
     "insert into userinfo(cardno,username,usertype,sfz,tele,linkman,addr,Pclass,openday,operater) "
     "values(1003,'王五','普通用户','440101199003031234','0731-1234567','王小五','新城区解放路3号',"
     "2,"
     "'2005-07-01 09:30:00','admin')\r"
     "insert into userinfo(cardno,username,usertype,Pclass,operater) "
     "values(1004,'abc','普通用户',0,'admin')",
     nullptr, "select count(*) from userstatus", "4", nullptr},
    {"fixture: a counter operator",
     "insert into operator(operatorname,operatorlevel,tele) values('张敏','操作员','1')", nullptr,
     "select operatorid, operatorlevel from operator where operatorname='张敏'", "2\t操作员",
     nullptr},

    // ---- login, lock and password ---------------------------------------------------
    {"login: password row", "select password from operator where operatorname='admin'",
     "~\\$argon2id\\$.*", nullptr, nullptr},
    {"login: no such operator", "select password from operator where operatorname='nobody'", "",
     nullptr, nullptr},
    {"login: right password",
     "select pwdcompare('test-admin-password',(select password from operator where "
     "operatorname='admin'))",
     "1", nullptr, nullptr},
    {"login: wrong password",
     "select pwdcompare('Test-admin-password',(select password from operator where "
     "operatorname='admin'))",
     "0", nullptr, nullptr},
    {"login: operator without a password never matches",
     "select pwdcompare('',(select password from operator where operatorname='张敏'))", "0",
     nullptr, nullptr},
    {"password: current operator", "select operatorname from operator where operatorid=1", "admin",
     nullptr, nullptr},
    {"password: change",
     "update operator set password = pwdencrypt('新 密码''1') where operatorid=2", nullptr,
     "select pwdcompare('新 密码''1',(select password from operator where operatorid=2))", "1",
     nullptr},

    // ---- main window preparations ---------------------------------------------------
    {"types list", "select Feestatic from ChargeSort", "普通用户\n低保用户", nullptr, nullptr},
    {"server time", "select getdate()", "~\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}",
     nullptr, nullptr},
    {"operator names", "select operatorname from Operator", "admin\n张敏", nullptr, nullptr},
    {"archive list (none yet)", "select * from TVKHistory.dbo.backfile", "", nullptr, nullptr},
    {"viewing counts", "select * from UserofClass", "1\t0\n2\t0\n3\t0", nullptr, nullptr},
    {"offered service items", "select * from service where valid=1",
     "~1\t开户费 {94}\t100\t1\tNULL\n2\t补卡费 {94}\t30\t1\tNULL", nullptr, nullptr},
    {"all service items", "select count(*) from service", "3", nullptr, nullptr},
    {"database name", "select db_name()", "ruradoziz", nullptr, nullptr},

    // ---- lookup, new subscriber, details, transfer, closing -------------------------
    {"lookup with leading zeros", "select top 1 * from userinfo where cardno =0001001",
     "~1001\t张三\t普通用户\t440101199001011234\t.*", nullptr, nullptr},
    {"lookup of an unknown card", "select top 1 * from userinfo where cardno =999", "", nullptr,
     nullptr},
    {"recommended card number", "select max(cardno) from userinfo", "1004", nullptr, nullptr},
    {"card number taken", "select cardno from userinfo where cardno=1003", "1003", nullptr,
     nullptr},
    {"opening history",
     "Insert into BoxHistory(sort,cardno,username,usertype,sfz,tele,linkman,addr,Pclass,openday,"
     "operater,note) select '开户', * from userinfo where cardno=1001",
     nullptr, "select sort, cardno, username, Pclass, openday from BoxHistory",
     "开户\t1001\t张三\t5\t2005-06-08 10:00:00.000", nullptr},
    {"opening log, unquoted arguments",
     "declare @RC int\rExecute @RC=tvk_Insopercode 1001,admin,开户\rselect @RC", "0",
     "select cardno, operdo, operator from opercode", "1001\t开户\tadmin", nullptr},
    {"reload the saved subscriber", "select * from userinfo where cardno=1004",
     "~1004\tabc\t普通用户\tNULL\tNULL\tNULL\tNULL\t0\t\\d{4}-.*\tadmin\tNULL", nullptr, nullptr},
    {"details change log",
     "declare @RC int\rExecute @RC=tvk_Insopercode 1001,admin,修改用户信息\rselect @RC", "0",
     nullptr, nullptr},
    {"transfer history",
     "Insert into BoxHistory(sort,cardno,username,usertype,sfz,tele,linkman,addr,Pclass,openday,"
     "operater,note) select '过户', * from userinfo where cardno=1003",
     nullptr, "select count(*) from BoxHistory where cardno=1003 and sort='过户'", "1", nullptr},
    {"transfer log, quoted arguments",
     "declare @RC int\rExecute @RC=tvk_Insopercode 1003,'admin','过户:从王五过户到王小五'\rselect "
     "@RC",
     "0", nullptr, nullptr},
    {"text compares without case", "select cardno from userinfo where username='ABC '", "1004",
     nullptr, nullptr},
    {"close an account", "declare @RC int\rExecute @RC=tvk_BoxHistory 1004\rselect @RC", "0",
     "select username from userinfo where cardno=1004", "已退户", nullptr},
    {"close it again", "declare @RC int\rExecute @RC=tvk_BoxHistory 1004\rselect @RC", "2", nullptr,
     nullptr},

    // ---- subscriber query and its pages ---------------------------------------------
    {"query count", "select count(*) from userinfo where 1=1 and username like '%张%'", "1",
     nullptr, nullptr},
    {"query page, every condition",
     "select top 20 * from userinfo where 1=1  and cardno=1001 and username like '%张%' and "
     "usertype ='普通用户' and openday between'2005-06-08' and '2005-06-09' and sfz like '%1234%' "
     "and tele = '13800000001' and linkman like '%张%' and addr like '%人民路%'",
     "~1001\t.*", nullptr, nullptr},
    {"opening day includes midnight of the next day",
     "select cardno from userinfo where 1=1  and openday between'2005-06-08' and '2005-06-09'",
     "1001\n1002", nullptr, nullptr},
    {"first page minimum", "select min(cardno) from userinfo where 1=1 ", "1001", nullptr, nullptr},
    {"first page", "select top 20 * from userinfo where 1=1  and cardno>=1001",
     "~1001\t.*\n1002\t.*\n1003\t.*\n1004\t.*", nullptr, nullptr},
    {"next page", "select top 2 * from userinfo where 1=1  and cardno>1002", "~1003\t.*\n1004\t.*",
     nullptr, nullptr},
    {"previous page (descending)",
     "select top 2 * from userinfo where 1=1  and cardno<1004 order by cardno DESC",
     "~1003\t.*\n1002\t.*", nullptr, nullptr},
    {"last page maximum", "select max(cardno) from userinfo where 1=1  and usertype ='普通用户'",
     "1004", nullptr, nullptr},
    {"last page", "select top 2 * from userinfo where 1=1  and cardno<=1004 order by cardno DESC",
     "~1004\t.*\n1003\t.*", nullptr, nullptr},
    {"print all (TOP removed)", "select  * from userinfo where 1=1  and usertype ='低保用户'",
     "~1002\t李四\t.*", nullptr, nullptr},

    // ---- classes and programs ---------------------------------------------------------
    {"class number taken", "select genus from classtab where genus=3", "3", nullptr, nullptr},
    {"program number free", "select pid from jiemutab where pid=999", "", nullptr, nullptr},

    // ---- viewing charge, receipt, cancellation ---------------------------------------
    {"staging: clear", "delete Tempcharge where chargeid='1001WS-COUNTER-1'", nullptr,
     "select count(*) from Tempcharge", "0", nullptr},
    {"staging: lines",
     "insert into Tempcharge(chargeid,cardno,classid,money,monthfee,startdate,enddate,operator) "
     "values('1001WS-COUNTER-1',1001,1,60.00,20,'{today}','{today+3m}','admin')\r"
     "insert into Tempcharge(chargeid,cardno,classid,money,monthfee,startdate,enddate,operator) "
     "values('1001WS-COUNTER-1',1001,3,45.00,15,'{today}','{today+3m}','admin')",
     nullptr, "select classid, money, monthfee from Tempcharge order by classid",
     "1\t60\t20\n3\t45\t15", nullptr},
    {"booking",
     "declare @retstat int,@receiptid varchar(14)\rExecute @retstat=tvk_usercharge "
     "'1001WS-COUNTER-1',@receiptid output\rselect @receiptid,@retstat",
     "~{yyyymmdd}\\d{6}\t0", nullptr, nullptr, "receipt"},
    {"booking moved the end dates",
     "select endday1, endday2, endday3 from userstatus where cardno=1001",
     "{today+3m} 00:00:00.000\t2005-06-08 10:00:00.000\t{today+3m} 00:00:00.000", nullptr, nullptr},
    {"booking consumed the staged lines", "select count(*) from Tempcharge", "0", nullptr, nullptr},
    {"the new receipt", "select * from receiptreg where receiptid='{receipt}'",
     "~{receipt}\t1001\t0\t105\t.*\tadmin\t.*\t0", nullptr, nullptr},
    {"its money as the log reads it", "select Money from receiptreg where receiptid='{receipt}'",
     "105", nullptr, nullptr},
    {"charge log",
     "declare @RC int\rExecute @RC=tvk_Insopercode "
     "1001,'admin','收视费:￥105发票编号:{receipt}'\rselect @RC",
     "0", nullptr, nullptr},
    {"the same lines again are stale",
     "insert into Tempcharge(chargeid,cardno,classid,money,monthfee,startdate,enddate,operator) "
     "values('1001WS-COUNTER-2',1001,1,60.00,20,'{today}','{today+3m}','admin')\r"
     "declare @retstat int,@receiptid varchar(14)\rExecute @retstat=tvk_usercharge "
     "'1001WS-COUNTER-2',@receiptid output\rselect @receiptid,@retstat",
     "NULL\t6", "select count(*) from receiptreg", "1", nullptr},
    {"latest valid viewing receipt",
     "select * from receiptreg where receiptid=(select max(receiptid) from receiptreg where "
     "cardno=1001 and logout=0 and chargetype=0)",
     "~{receipt}\t1001\t.*", nullptr, nullptr},
    {"its lines (provider query)",
     "select classid, money, startdate from chargereg where receiptid='{receipt}'",
     "1\t60\t{today} 00:00:00.000\n3\t45\t{today} 00:00:00.000", nullptr, nullptr},
    {"cancel the receipt",
     "declare @retstat int,@receiptid varchar(14)\rExecute @retstat=tvk_delcharge "
     "'{receipt}',1001\r"
     "select @retstat",
     "0",
     "select logout, (select endday1 from userstatus where cardno=1001) from receiptreg where "
     "receiptid='{receipt}'",
     "1\t{today-1} 00:00:00.000", nullptr},
    {"cancel it twice",
     "declare @retstat int,@receiptid varchar(14)\rExecute @retstat=tvk_delcharge "
     "'{receipt}',1001\r"
     "select @retstat",
     "1", nullptr, nullptr},
    {"cancellation log",
     "declare @RC int\rExecute @RC=tvk_Insopercode "
     "1001,'admin','错款注销;收据编号:{receipt}'\rselect @RC",
     "0", nullptr, nullptr},
    {"book again for the statistics",
     "delete Tempcharge where chargeid='1002WS'\r"
     "insert into Tempcharge(chargeid,cardno,classid,money,monthfee,startdate,enddate,operator) "
     "values('1002WS',1002,2,15.00,5,'{today}','{today+3m}','admin')\r"
     "declare @retstat int,@receiptid varchar(14)\rExecute @retstat=tvk_usercharge '1002WS',"
     "@receiptid output\rselect @receiptid,@retstat",
     "~{yyyymmdd}\\d{6}\t0", nullptr, nullptr, "receipt2"},

    // ---- stop and reopen write userstatus through its provider; item deletion guard --
    {"item in use", "select count(*) from receiptreg where chargetype=1", "0", nullptr, nullptr},

    // ---- custom service charge and its cancellation -----------------------------------
    {"service charge",
     "DECLARE @RC int\rDECLARE @receiptid varchar(14)\rEXEC @RC = tvk_servicefee 1001,1,100,"
     "'admin','开户费',@receiptid OUTPUT\rselect @receiptid,@RC",
     "~{yyyymmdd}\\d{6}\t0", nullptr, nullptr, "service"},
    {"service log",
     "declare @RC int\rExecute @RC=tvk_Insopercode "
     "1001,'admin','服务收费:开户费;收据编号:{service}'\rselect @RC",
     "0", nullptr, nullptr},
    {"valid service receipts",
     "select * from receiptreg where cardno=1001 and logout=0 and chargetype<>0",
     "~{service}\t1001\t1\t100\t.*\tadmin\t开户费\t0", nullptr, nullptr},
    {"card written log",
     "declare @RC int\rExecute @RC=tvk_Insopercode 1001,'admin','WriteCard'\rselect @RC", "0",
     nullptr, nullptr},

    // ---- operation log query and its pages --------------------------------------------
    {"log query",
     "select top 30 * from opercode where 1=1 and operday>='{today}' and operday<'{today+1}' and "
     "operator='admin' and cardno=1001",
     "~1\t1001\t.*\t开户\tadmin\n2\t1001\t.*\n.*", nullptr, nullptr},
    {"log first page minimum", "select min(id)  from opercode where 1=1 and operday>='{today}'",
     "1", nullptr, nullptr},
    {"log last page", "select max(id)  from opercode where 1=1 and cardno=1003", "3", nullptr,
     nullptr},
    {"log previous page", "select top 30 * from opercode where 1=1 and id<3 order by id DESC",
     "~2\t.*\n1\t.*", nullptr, nullptr},

    // ---- settlement, query, reprint -----------------------------------------------------
    {"day sums",
     "select count(*),sum(money) from receiptReg where payday between'{today}' and '{today+1}' "
     "and chargetype in (0,1) and logout<>1",
     "2\t115", nullptr, nullptr},
    {"day rows with operator",
     "select * from receiptReg where payday between'{today}' and '{today+1}' and chargetype in "
     "(0) and logout<>1 and operator='admin'",
     "~{receipt2}\t1002\t0\t15\t.*", nullptr, nullptr},
    {"cancelled only",
     "select count(*),sum(money) from receiptReg where payday between'{today}' and "
     "'{today+1}' and logout=1",
     "1\t105", nullptr, nullptr},
    {"year sums",
     "select count(*),sum(money) from receiptReg where year(payday)={yyyy} and logout<>1", "2\t115",
     nullptr, nullptr},
    {"receipt query",
     "select count(*),sum(money) from receiptReg where 1=1 and receiptid='{service}' and logout<>1",
     "1\t100", nullptr, nullptr},
    {"nothing found sums to NULL",
     "select count(*),sum(money) from receiptReg where 1=1 and cardno=99 and logout<>1", "0\tNULL",
     nullptr, nullptr},
    {"reprint: holder", "select username,addr from userinfo where cardno=1001",
     "张三\t城关区人民路1号", nullptr, nullptr},

    // ---- charts --------------------------------------------------------------------------
    {"by month",
     "select month(payday) as Xtime,sum([money]) as Ymoney from receiptreg where "
     "year(payday)={yyyy} "
     "and chargetype in (0,1) and logout<>1 group by month(payday)",
     "{m}\t115", nullptr, nullptr},
    {"by year",
     "select year(payday) as Xtime,sum([money]) as Ymoney from receiptreg where 1=1 and chargetype "
     "in (0) and logout<>1 group by year(payday)",
     "{yyyy}\t15", nullptr, nullptr},
    {"by class",
     "select classid as XClass,sum(money) as Ymoney from ChargeReg where payday between'{today}' "
     "and "
     "'{today+1}' group by classid",
     "1\t60\n2\t15\n3\t45", nullptr, nullptr},
    {"by charge item",
     "select ChargeType as XType,sum(money) as Ymoney from ReceiptReg where logout<>1 and "
     "year(payday)={yyyy} group by ChargeType",
     "0\t15\n1\t100", nullptr, nullptr},
    {"a month chart without a year is refused",
     "select month(payday) as Xtime,sum([money]) as Ymoney from receiptreg where year(payday)= and "
     "chargetype in (0) and logout<>1 group by month(payday)",
     "!Incorrect syntax", nullptr, nullptr},

    // ---- viewing statistics --------------------------------------------------------------
    {"viewers per class", "select * from UserofClass", "1\t0\n2\t1\n3\t0", nullptr, nullptr},
    {"viewers of class 2",
     "select * from userinfo where cardno in (select cardno from userstatus where "
     "endday2>getdate())",
     "~1002\t李四\t.*", nullptr, nullptr},

    // ---- archives: create, browse, restore ------------------------------------------------
    {"archive range", "select min(payday),max(payday) from receiptreg",
     "~{today} \\d\\d:.*\t{today} \\d\\d:.*", nullptr, nullptr},
    {"log range", "select min(operday),max(operday) from opercode", "~{today} .*\t{today} .*",
     nullptr, nullptr},
    {"create receipt archive",
     "CREATE TABLE TVKHistory.dbo.[R_{yymmdd}{yymmdd}] (\r"
     "[receiptid] [varchar] (15) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r"
     "[cardno] [numeric](10, 0) NOT NULL ,\r"
     "[chargetype] [int] NOT NULL CONSTRAINT [DF_R_{yymmdd}{yymmdd}_chargetype] DEFAULT (0),\r"
     "[money] [money] NOT NULL ,\r"
     "[payday] [datetime] NOT NULL CONSTRAINT [DF_R_{yymmdd}{yymmdd}_payday] DEFAULT (getdate()),\r"
     "[operator] [varchar] (30) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r"
     "[remark] [varchar] (355) COLLATE Chinese_PRC_CI_AS NULL ,\r"
     "[logout] [bit] NOT NULL CONSTRAINT [DF_R_{yymmdd}{yymmdd}_printed] DEFAULT (0),\r"
     "CONSTRAINT [PK_R_{yymmdd}{yymmdd}] PRIMARY KEY  CLUSTERED\r(\r [receiptid]\r)  ON [PRIMARY]\r"
     ") ON [PRIMARY]",
     nullptr, "select count(*) from TVKHistory.dbo.R_{yymmdd}{yymmdd}", "0", nullptr},
    {"create charge line archive",
     "CREATE TABLE TVKHistory.dbo.[C_{yymmdd}{yymmdd}] (\r"
     "  [streamno] [numeric](18, 0) NOT NULL ,\r"
     "  [receiptid] [varchar] (15) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r"
     "  [cardno] [numeric](18, 0) NOT NULL ,\r"
     "  [classid] [int] NOT NULL ,\r"
     "  [money] [money] NOT NULL ,\r"
     "  [monthfee] [money] NULL ,\r"
     "  [startdate] [datetime] NULL ,\r"
     "  [enddate] [datetime] NULL ,\r"
     "  [payday] [datetime] NOT NULL CONSTRAINT [DF_C_{yymmdd}{yymmdd}_payday_1] DEFAULT "
     "(getdate()),\r"
     "  [operator] [varchar] (20) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r"
     "  CONSTRAINT [PK_C_{yymmdd}{yymmdd}] PRIMARY KEY  CLUSTERED\r  (\r    [streamno]\r  )  ON "
     "[PRIMARY]\r"
     ") ON [PRIMARY]",
     nullptr, "select count(*) from TVKHistory.dbo.C_{yymmdd}{yymmdd}", "0", nullptr},
    {"creating it twice fails",
     "CREATE TABLE TVKHistory.dbo.[C_{yymmdd}{yymmdd}] ( [streamno] [numeric](18, 0) NOT NULL )",
     "!There is already an object named", nullptr, nullptr},
    {"move receipts",
     "set xact_abort on\rBEGIN TRANSACTION MyTran\r"
     "insert into TVKHistory.dbo.R_{yymmdd}{yymmdd} select * from receiptreg where payday<'{today} "
     "23:59:59.999'\r"
     "Delete receiptreg where receiptid in (select receiptid from "
     "TVKHistory.dbo.R_{yymmdd}{yymmdd})\r"
     "insert into TVKHistory.dbo.C_{yymmdd}{yymmdd} select * from chargereg where receiptid in "
     "(select receiptid from TVKHistory.dbo.R_{yymmdd}{yymmdd})\r"
     "Delete chargereg where receiptid in (select receiptid from "
     "TVKHistory.dbo.R_{yymmdd}{yymmdd})\r"
     "if @@error!=0\rbegin\rRollback TRANSACTION MyTran\rend else Commit TRANSACTION MyTran",
     nullptr,
     "select (select count(*) from receiptreg), (select count(*) from chargereg), "
     "(select count(*) from TVKHistory.dbo.R_{yymmdd}{yymmdd}), (select count(*) from "
     "TVKHistory.dbo.C_{yymmdd}{yymmdd})",
     "0\t0\t3\t3", nullptr},
    {"archive count", "select count(*) from TVKHistory.dbo.R_{yymmdd}{yymmdd}", "3", nullptr,
     nullptr},
    {"register archive",
     "insert into TVKHistory.dbo.backfile(filename,type,startdate,enddate,records) values("
     "'R_{yymmdd}{yymmdd}','收费记录','{today}','{today}',3)",
     nullptr, "select * from TVKHistory.dbo.backfile",
     "R_{yymmdd}{yymmdd}\t收费记录\t{today}\t{today}\t3", nullptr},
    {"newest receipt archive",
     "select max(filename) from TVKHistory.dbo.backfile where filename like 'R_%'",
     "R_{yymmdd}{yymmdd}", nullptr, nullptr},
    {"browse archive",
     "select top 20 * from TVKHistory.dbo.R_{yymmdd}{yymmdd} where 1=1 and payday>='{today}' and "
     "payday<'{today+1}' and receiptid = '{service}' and cardno=1001",
     "~{service}\t1001\t1\t100\t.*", nullptr, nullptr},
    {"archive first page minimum",
     "select min(receiptid)  from TVKHistory.dbo.R_{yymmdd}{yymmdd} where 1=1", "{receipt}",
     nullptr, nullptr},
    {"archive next page",
     "select top 20 * from TVKHistory.dbo.R_{yymmdd}{yymmdd} where 1=1 and receiptid>'{receipt}'",
     "~{receipt2}\t.*\n{service}\t.*", nullptr, nullptr},
    {"archive last page",
     "select top 2 * from TVKHistory.dbo.R_{yymmdd}{yymmdd} where 1=1 and receiptid<='{service}' "
     "order by receiptid DESC",
     "~{service}\t.*\n.*", nullptr, nullptr},
    {"restore receipts",
     "set xact_abort on\rBEGIN TRANSACTION MyTran\r"
     "insert into receiptReg select * from TVKHistory.dbo.R_{yymmdd}{yymmdd}\r"
     "insert into chargeReg(receiptid,cardno,classid,[money],monthfee,startdate,enddate,payday,"
     "operator) select receiptid,cardno,classid,[money],monthfee,startdate,enddate,payday,operator "
     "from TVKHistory.dbo.C_{yymmdd}{yymmdd}\r"
     "Drop table TVKHistory.dbo.R_{yymmdd}{yymmdd}\r"
     "Drop table TVKHistory.dbo.C_{yymmdd}{yymmdd}\r"
     "Delete TVKHistory.dbo.backfile where filename='R_{yymmdd}{yymmdd}' or "
     "filename='C_{yymmdd}{yymmdd}'\r"
     "if @@error!=0\rbegin\rRollback TRANSACTION MyTran\rend else Commit TRANSACTION MyTran",
     nullptr,
     "select (select count(*) from receiptreg), (select count(*) from chargereg), (select count(*) "
     "from TVKHistory.dbo.backfile)",
     "3\t3\t0", nullptr},
    {"restored archive is gone", "select count(*) from TVKHistory.dbo.R_{yymmdd}{yymmdd}",
     "!Invalid object name", nullptr, nullptr},
    {"log archive and its move",
     "CREATE TABLE TVKHistory.dbo.[O_{yymmdd}{yymmdd}] (\r  [id] [int] NOT NULL ,\r"
     "  [cardno] [int] NOT NULL ,\r"
     "  [operday] [datetime] NOT NULL CONSTRAINT [DF_O_{yymmdd}{yymmdd}_operday] DEFAULT "
     "(getdate()),\r"
     "  [operdo] [varchar] (255) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r"
     "  [operator] [varchar] (10) COLLATE Chinese_PRC_CI_AS NOT NULL ,\r"
     "  CONSTRAINT [PK_O_{yymmdd}{yymmdd}] PRIMARY KEY  CLUSTERED\r  (\r    [id]\r  )  ON "
     "[PRIMARY]\r"
     ") ON [PRIMARY]",
     nullptr, "select count(*) from TVKHistory.dbo.O_{yymmdd}{yymmdd}", "0", nullptr},
    {"move log lines",
     "set xact_abort on\rBEGIN TRANSACTION MyTran\r"
     "insert into TVKHistory.dbo.O_{yymmdd}{yymmdd} select * from opercode where operday<'{today} "
     "23:59:59.999'\r"
     "Delete opercode where id in (select id from TVKHistory.dbo.O_{yymmdd}{yymmdd})\r"
     "if @@error!=0\rbegin\rRollback TRANSACTION MyTran\rend else Commit TRANSACTION MyTran",
     nullptr, "select count(*) from opercode", "0", nullptr},
    {"browse log archive",
     "select top 20 * from TVKHistory.dbo.O_{yymmdd}{yymmdd} where 1=1 and operday>='{today}' and "
     "operday<'{today+1}' and operator='admin' and cardno=1003",
     "~3\t1003\t.*\t过户:从王五过户到王小五\tadmin", nullptr, nullptr},
    {"restore log lines",
     "set xact_abort on\rBEGIN TRANSACTION MyTran\r"
     "insert into opercode(cardno,operday,operdo,operator) select cardno,operday,operdo,operator "
     "from TVKHistory.dbo.O_{yymmdd}{yymmdd}\r"
     "Drop table TVKHistory.dbo.O_{yymmdd}{yymmdd}\r"
     "Delete TVKHistory.dbo.backfile where filename='O_{yymmdd}{yymmdd}'\r"
     "if @@error!=0\rbegin\rRollback TRANSACTION MyTran\rend else Commit TRANSACTION MyTran",
     nullptr, "select min(id), count(*) from opercode", "~\\d+\t7", nullptr},

    // ---- backup ------------------------------------------------------------------------
    {"backup batch",
     "use {db}\rEXEC  sp_dropdevice 'TVKDB_1'\rEXEC sp_addumpdevice 'disk', 'TVKDB_1', "
     "'{backupdir}/20050608(14,30,05).bak'\rbackup DATABASE {db} to TVKDB_1",
     nullptr, nullptr, nullptr, nullptr},
    {"backup of an unknown database is refused",
     "use ruradoziz\rbackup DATABASE tvkdbtest to TVKDB_1", "!Database 'tvkdbtest' does not exist",
     nullptr, nullptr},
    {"use of an unknown database is refused", "use tvkdbtest\rselect 1", "!Database 'tvkdbtest'",
     nullptr, nullptr},

    // ---- statements outside the subset are refused, the session goes on ----------------
    {"MERGE is refused", "MERGE INTO userinfo USING classtab ON 1=1 WHEN MATCHED THEN DELETE;",
     "!MERGE", nullptr, nullptr},
    {"the session goes on", "select count(*) from userinfo", "4", nullptr, nullptr},
};

} // namespace

// Drives the whole corpus through one server and one client connection that live for the entire
// run, so each row sees the store exactly as earlier rows left it. QTest calls initTestCase first,
// then statement once per data row in order, then backupWroteACopy, which reads a file a statement
// row wrote, and finally cleanupTestCase.
class ClientCorpus : public QObject {
    Q_OBJECT

private:
    // Started in initTestCase on a store holding only the administrator.
    std::unique_ptr<TestServer> m_server;
    // The single session; each batch goes over it one at a time.
    std::unique_ptr<ClientConnection> m_client;
    // Placeholder values keyed without their braces. It holds the date forms and paths set in
    // initTestCase, plus values captured by rows such as receipt, receipt2 and service.
    QHash<QString, QString> m_values;
    // Created with the test object and removed with it. The backup row writes its file here
    // through {backupdir}, and backupWroteACopy reads it back.
    QTemporaryDir m_backupDir;

    // Replaces each {key} known in m_values. Braces that name no key are left untouched, which
    // keeps regex quantifiers such as \d{6} or {94} in patterns intact. Keys are matched with
    // their braces, so replacing {today} never touches {today+1}, whatever order the hash yields.
    QString substitute(QString text) const {
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            text.replace(u'{' + it.key() + u'}', it.value());
        return text;
    }

    // Sends the whole text, with statements separated by \r, as one batch. The reply holds either
    // an ErrorReply or a BatchReply.
    Reply run(const QString &text) { return m_client->request(BatchRequest{text}); }

    // context is the statement text, printed on failure so the failing row can be found.
    void compare(const QString &got, const QString &expected, const QString &context) {
        // A leading ~ marks a regular expression; any other expected text is compared as it is.
        if (expected.startsWith(u'~')) {
            // anchoredPattern requires the whole rendered result to match.
            // DotMatchesEverythingOption lets .* run across the \n between rows, so ~1001\t.*
            // covers a first row starting with 1001 and every row after it.
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected.mid(1)),
                                             QRegularExpression::DotMatchesEverythingOption);
            // The failure message shows the context, the rendered result and the pattern without
            // its ~.
            if (!pattern.match(got).hasMatch())
                QFAIL(qPrintable(QStringLiteral("%1\n got: %2\n want (pattern): %3")
                                     .arg(context, got, expected.mid(1))));
        } else {
            // Plain expected text must equal the rendered rows exactly, including the empty string
            // when a query returns no rows.
            QCOMPARE(got, expected);
        }
    }

private slots:
    // The placeholder dates are taken once here from the local date, so every row in the run uses
    // the same day.
    void initTestCase() {
        m_server = std::make_unique<TestServer>(TestServer::Data::Empty);
        // A failed start prints errorString, so a server that cannot come up explains why.
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        // Every row goes through this one connection, so a failed connection stops the run here.
        m_client = m_server->connect();
        QVERIFY(m_client->isConnected());
        const QDate today = QDate::currentDate();
        // The yyyy-MM-dd form serves both as a date literal sent in batches and as the date part
        // of datetimes in results, such as {today} 00:00:00.000.
        m_values.insert(QStringLiteral("today"), today.toString(u"yyyy-MM-dd"));
        m_values.insert(QStringLiteral("today+1"), today.addDays(1).toString(u"yyyy-MM-dd"));
        // Cancelling a receipt is expected to move endday1 back to this day.
        m_values.insert(QStringLiteral("today-1"), today.addDays(-1).toString(u"yyyy-MM-dd"));
        // addMonths keeps the day of the month where it exists and clamps to the month's last day
        // otherwise. The booking rows expect the end dates this gives.
        m_values.insert(QStringLiteral("today+3m"), today.addMonths(3).toString(u"yyyy-MM-dd"));
        // Receipt numbers begin with this eight-digit day, followed by six digits, as the
        // ~{yyyymmdd}\d{6} patterns require.
        m_values.insert(QStringLiteral("yyyymmdd"), today.toString(u"yyyyMMdd"));
        // Archive table names repeat it twice, as the first and last day covered, and both are
        // today here.
        m_values.insert(QStringLiteral("yymmdd"), today.toString(u"yyMMdd"));
        // The four-digit year is compared against year(payday) in the yearly sums and charts.
        m_values.insert(QStringLiteral("yyyy"), QString::number(today.year()));
        // No leading zero, because month(payday) comes back as a number.
        m_values.insert(QStringLiteral("m"), QString::number(today.month()));
        // The same name the db_name() row expects. The backup batch uses it through {db}.
        m_values.insert(QStringLiteral("db"), QStringLiteral("ruradoziz"));
        // The rows embed this path in the backup device's file name.
        m_values.insert(QStringLiteral("backupdir"), m_backupDir.path());
    }

    // The connection is dropped before the server it talks to.
    void cleanupTestCase() {
        m_client.reset();
        m_server.reset();
    }

    // Each row carries only an index, and statement reads the entry from Corpus. Row names come
    // from the entries, and QTest runs the rows in the order they are added.
    void statement_data() {
        QTest::addColumn<int>("index");
        // The int cast keeps the loop signed, matching the int index column.
        for (int i = 0; i < int(std::size(Corpus)); ++i)
            QTest::newRow(Corpus[i].name) << i;
    }

    void statement() {
        QFETCH(int, index);
        // A reference into the static array; the entry is only read.
        const CorpusCase &c = Corpus[index];
        // Substitution happens just before sending, so values captured by earlier rows are already
        // in m_values.
        const QString batch = substitute(QString::fromUtf8(c.batch));
        const Reply reply = run(batch);
        // A null expected stays a null QString and is detected through c.expected, not through
        // emptiness, because "" is a real expectation meaning no rows.
        const QString expected = c.expected ? substitute(QString::fromUtf8(c.expected)) : QString();
        // A ! row passes only if the batch was refused with a message containing the rest of the
        // text. Its check, if any, is not run.
        if (c.expected && expected.startsWith(u'!')) {
            // get_if yields null unless the reply is an ErrorReply, which makes the verify fail
            // with the stated reason.
            const auto *error = std::get_if<ErrorReply>(&reply);
            QVERIFY2(error, "the statement should have been refused");
            // contains, not equality, because only a fragment such as Incorrect syntax is given.
            // On failure the full message is shown.
            QVERIFY2(error->message.contains(expected.mid(1)), qPrintable(error->message));
            return;
        }
        // Any refusal the row did not expect fails it, printing the server's message and the
        // substituted batch.
        if (const auto *error = std::get_if<ErrorReply>(&reply))
            QFAIL(qPrintable(QStringLiteral("refused: %1\n%2").arg(error->message, batch)));
        // std::get throws if the reply holds another alternative. Past the error branch, the reply
        // is taken to be a BatchReply.
        const auto &result = std::get<BatchReply>(reply);
        if (c.capture) {
            // Capturing needs at least one row; an empty result fails here instead of storing
            // nothing.
            QVERIFY(!result.resultSets.empty() && !result.resultSets[0].rows.empty());
            // The capture names in the corpus are ASCII, so the Latin-1 conversion keeps them as
            // written.
            m_values.insert(QString::fromLatin1(c.capture),
                            result.resultSets[0].rows[0][0].toDisplayString());
        }
        // Only the first result set is checked. renderRows gives rows joined by \n and cells by
        // \t, the form the corpus writes.
        if (c.expected) {
            QVERIFY2(!result.resultSets.empty(), "no result set");
            // The batch text is passed as context for a failing comparison.
            compare(renderRows(result.resultSets[0]), expected, batch);
        }
        if (c.check) {
            // Check text may name captured values, such as the receipt the batch before it booked.
            const QString checkText = substitute(QString::fromUtf8(c.check));
            const Reply checked = run(checkText);
            // A refused check leaves rows null and fails the verify, showing the check text.
            const auto *rows = std::get_if<BatchReply>(&checked);
            QVERIFY2(rows && !rows->resultSets.empty(), qPrintable(checkText));
            // checkExpected is substituted too, so expectations such as {today-1} 00:00:00.000 are
            // resolved before matching.
            compare(renderRows(rows->resultSets[0]), substitute(QString::fromUtf8(c.checkExpected)),
                    checkText);
        }
    }

    // The backup batch above wrote a consistent copy that opens on its own.
    void backupWroteACopy() {
        // This is the literal file name written in the backup batch, not one built from the date
        // placeholders.
        QFile file(m_backupDir.filePath(QStringLiteral("20050608(14,30,05).bak")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Every SQLite database file begins with this 16-byte header, so the backup is a database
        // file and not some other dump.
        QCOMPARE(file.read(16), QByteArray("SQLite format 3\0", 16));
        // No file with a .part suffix may remain beside the finished backup.
        QVERIFY(!QFile::exists(file.fileName() + QStringLiteral(".part")));
        // Restored into a server of its own, it holds the subscribers and receipts.
        TestServer restored(TestServer::Data::Empty);
        // QFile::copy does not overwrite an existing file, so the fresh store must be removed
        // first.
        QFile::remove(restored.storePath());
        QVERIFY(QFile::copy(file.fileName(), restored.storePath()));
        // Starting proves the copy opens on its own, without the server that wrote it.
        QVERIFY2(restored.start(), qPrintable(restored.errorString()));
        // Four subscribers: the closed account 1004 keeps its row, renamed, and is not deleted.
        QCOMPARE(restored.scalar(QStringLiteral("select count(*) from userinfo")),
                 Value::integer(4));
        // Three receipts: the two viewing bookings and the service charge. The stale booking
        // created none, and the archive round trip put all three back before the backup ran.
        QCOMPARE(restored.scalar(QStringLiteral("select count(*) from receiptreg")),
                 Value::integer(3));
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ClientCorpus)
#include "tst_client_corpus.moc"
