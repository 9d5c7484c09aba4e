// The data module against a real tvk-server with the demo data: what constructing it opens,
// its handlers (the question before a refresh, the fee table sent after each post, the
// update-error dialog), detail data sets following their masters, the departure report, and
// what happens when the server cannot be reached or goes away.

#include "ClientError.h"
#include "ScriptedPrompts.h"
#include "TDataModule12.h"
#include "TestPrinting.h"
#include "TestServer.h"

#include <QElapsedTimer>
#include <QTest>

using namespace tvk;
using namespace tvk::client;
using tvk::client::test::ScriptedPrompts;
using tvk::test::TestServer;

// Registers the deque type with Qt's meta-type system, so that QTest::addColumn and QFETCH in the
// fee-row test can carry a script of yes/no answers as a data column.
Q_DECLARE_METATYPE(std::deque<bool>)

namespace {

// Wraps a UTF-8 literal in a text Value; fromUtf8 keeps non-ASCII literals intact, although the
// notes written here are plain letters.
Value text(const char *utf8) {
    return Value::text(QString::fromUtf8(utf8));
}

// The address the module is told is its own, through options.localAddress; departureReported looks
// for exactly this text in the server's log.
const QString LocalAddress = QStringLiteral("10.1.2.3");

} // namespace

// Each slot gets a freshly started TestServer from init, builds its own module with makeModule,
// and reads what the module asked or showed from the ScriptedPrompts it was given.
class DataModuleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensSharedDataSets_data();
    void opensSharedDataSets();
    void persistentFieldsShowValues_data();
    void persistentFieldsShowValues();
    void unreachableServerThrows();
    void serverGoingAwayFailsQuickly();
    void beforeRefreshAsksToSend_data();
    void beforeRefreshAsksToSend();
    void feeRowSentAfterPost_data();
    void feeRowSentAfterPost();
    void statusFollowsSubscriber_data();
    void statusFollowsSubscriber();
    void rightsFollowOperator_data();
    void rightsFollowOperator();
    void departureReported();

private:
    // The port parameter lets unreachableServerThrows aim the module at a port where nothing
    // listens; every other test uses the running server's port through the overload below.
    std::unique_ptr<TDataModule12> makeModule(quint16 port);
    std::unique_ptr<TDataModule12> makeModule() { return makeModule(m_server->port()); }
    // Reads straight from the server, not through the module, so a test can tell what was really
    // sent; as the expected values show, rows come out joined by newlines and a null prints as
    // NULL.
    QString serverRows(const QString &sql) { return tvk::test::renderRows(m_server->query(sql)); }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Counts calls of the beforeConnect hook; reset in init so each test sees only the connects of
    // its own module.
    int m_connectAttempts = 0;
};

// A new server per test, so an update or delete made by one test never reaches the next; QVERIFY2
// stops the test with the server's own error text if it cannot start.
void DataModuleTest::init() {
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_connectAttempts = 0;
}

// The modules are locals of the test functions and are already destroyed here, so the prompts they
// refer to can safely go too.
void DataModuleTest::cleanup() {
    m_server.reset();
    m_prompts.reset();
}

std::unique_ptr<TDataModule12> DataModuleTest::makeModule(quint16 port) {
    TDataModule12::Options options;
    // Runs each time the module connects and points it at the local test server;
    // opensSharedDataSets shows that constructing the module calls it exactly once.
    options.beforeConnect = [this, port](ServerConnection &connection) {
        ++m_connectAttempts;
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
    };
    options.localAddress = [] { return LocalAddress; };
    // The module keeps a reference to the prompts object, so m_prompts must outlive it; it does,
    // since cleanup runs after each test's module is gone.
    return std::make_unique<TDataModule12>(*m_prompts, options);
}

// One row per data set the module owns, with the data source that must show it; the counts are
// those of the demo data just after construction.
void DataModuleTest::opensSharedDataSets_data() {
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<int>("rows"); // -1: not opened at start

    QTest::addRow("scratch query") << "CDSQuery"
                                   << "DataSource2" << -1;
    QTest::addRow("classes") << "CDSClasstab"
                             << "DataSource_ClassTab" << 8;
    QTest::addRow("subscriber query") << "CDSUserquery"
                                      << "DataSource_Userquery" << -1;
    // A detail set: after construction it holds only the four programs of the class the class
    // table's cursor stands on.
    QTest::addRow("programs of the first class") << "CDSjiemuquery"
                                                 << "DataSource_jiemuquery" << 4;
    QTest::addRow("programs") << "CDSJiemuTab"
                              << "DataSource_JiemuTab" << 32;
    QTest::addRow("operators") << "CDSOperator"
                               << "DataSource_operator" << 3;
    QTest::addRow("fee table") << "CDSChargeSort"
                               << "DataSource_chargesort" << 4;
    QTest::addRow("receipts: none by default") << "CDSreceiptreg"
                                               << "DataSource_receiptreg" << 0;
    // Zero because the receipt set opens empty, so the lines following its current receipt are
    // empty too.
    QTest::addRow("lines of the initial receipt") << "CDSchargereg"
                                                  << "DS_chargereg" << 0;
    QTest::addRow("current subscriber: none yet") << "CDSUserinfo"
                                                  << "DataSource1" << 0;
    QTest::addRow("status of no subscriber") << "CDSUserstatus"
                                             << "DataSource_Userstatus" << 0;
    QTest::addRow("service items") << "CDSservice"
                                   << "DS_service" << 7;
    // Follows the operator set: the one rights row of the operator on which the cursor first
    // stands.
    QTest::addRow("rights of the first operator") << "CDSpower"
                                                  << "DS_power" << 1;
    QTest::addRow("set-top box history") << "CDSBoxHis"
                                         << "DS_BoxHis" << -1;
}

// Constructing the module must connect once, find every named data set, open exactly those with a
// row count, and wire each data source to its set.
void DataModuleTest::opensSharedDataSets() {
    QFETCH(QString, dataSet);
    QFETCH(QString, dataSource);
    QFETCH(int, rows);
    const auto module = makeModule();
    QCOMPARE(m_connectAttempts, 1);
    auto *opened = module->findChild<ClientDataSet *>(dataSet);
    QVERIFY(opened);
    // A row count of -1 stands for a set that exists but stays closed until a screen opens it.
    QCOMPARE(opened->isActive(), rows >= 0);
    if (rows >= 0)
        QCOMPARE(opened->recordCount(), rows);
    auto *source = module->findChild<DataSource *>(dataSource);
    QVERIFY(source);
    QCOMPARE(source->dataSet(), opened);
}

// Checks the text each persistent field shows rather than its raw value: money fields render with
// the ￥ sign and two decimals, so c1, stored as 20, shows as ￥20.00.
void DataModuleTest::persistentFieldsShowValues_data() {
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addRow("monthly fee") << "CDSChargeSort"
                                 << "c1"
                                 << "￥20.00";
    QTest::addRow("fee of an unused class") << "CDSChargeSort"
                                            << "c16"
                                            << "￥0.00";
    QTest::addRow("service fee, a float") << "CDSservice"
                                          << "rate"
                                          << "￥100.00";
    // items is char(100) on the server; the client holds 50 bytes, padded.
    QTest::addRow("service item, 50 bytes")
        << "CDSservice"
        << "items" << QString::fromUtf8("开户费") + QString(44, u' ');
    QTest::addRow("class name") << "CDSClasstab"
                                << "classname"
                                << "基本节目";
}

void DataModuleTest::persistentFieldsShowValues() {
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const auto module = makeModule();
    auto *opened = module->findChild<ClientDataSet *>(dataSet);
    QCOMPARE(opened->displayText(field), expected);
}

// No server listens on the free port, so construction itself must throw ClientError; the count of
// 1 shows the module connected once and did not try again.
void DataModuleTest::unreachableServerThrows() {
    QVERIFY_THROWS_EXCEPTION(ClientError, makeModule(TestServer::freePort()));
    QCOMPARE(m_connectAttempts, 1);
}

// After the server stops, a query through an existing module must fail with a ClientError that
// mentions the server, and must do so in under five seconds rather than waiting out a long
// timeout.
void DataModuleTest::serverGoingAwayFailsQuickly() {
    const auto module = makeModule();
    m_server->stop();
    QElapsedTimer timer;
    timer.start();
    try {
        module->query(QStringLiteral("select getdate()"));
        // Reached only if the query returned normally from a server that no longer runs.
        QFAIL("a query reached a stopped server");
    } catch (const ClientError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("server")), qPrintable(error.message()));
    }
    // The timer spans the whole failing query, including the exception, so its elapsed time is
    // what an operator would wait.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void DataModuleTest::beforeRefreshAsksToSend_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("notes"); // of classes 1 and 2, locally and on the server
    // Answering yes sends both pending notes, so the server and the reloaded set show a and b;
    // answering no drops them and both go back to the demo's null notes.
    QTest::addRow("yes: sent") << true << "a\nb";
    QTest::addRow("no: discarded") << false << "NULL\nNULL";
}

void DataModuleTest::beforeRefreshAsksToSend() {
    QFETCH(bool, answer);
    QFETCH(QString, notes);
    const auto module = makeModule();
    ClientDataSet &classes = *module->CDSClasstab;
    // Each post here only records the change in the set; the question's count of 2 shows both
    // edits still wait to be sent when refresh is called.
    for (const auto &[genus, note] : {std::pair(1, "a"), std::pair(2, "b")}) {
        QVERIFY(classes.locate(QStringLiteral("genus"), Value::integer(genus)));
        classes.edit();
        classes.setValue(QStringLiteral("note"), text(note));
        classes.post();
    }
    // Exactly one answer is scripted, and the check below proves the refresh asked exactly one
    // question.
    m_prompts->answers = {answer};
    classes.refresh();

    QCOMPARE(int(m_prompts->questions.size()), 1);
    QCOMPARE(m_prompts->questions[0].text,
             QStringLiteral("当前有2条被修改的记录尚未提交，是否立即提交?"));
    QCOMPARE(m_prompts->questions[0].caption, QStringLiteral("确定"));
    QCOMPARE(m_prompts->messages, QStringList());
    // Whatever the answer, nothing stays pending after the refresh: the changes were either
    // applied or dropped.
    QCOMPARE(classes.changeCount(), 0);
    QCOMPARE(serverRows(QStringLiteral("select note from classtab where genus in (1, 2) order by "
                                       "genus")),
             notes);
    // Read back after the refresh, the local notes must equal the server's, proving the set
    // reloaded from it.
    QStringList local;
    for (int genus : {1, 2}) {
        QVERIFY(classes.locate(QStringLiteral("genus"), Value::integer(genus)));
        local << classes.value(QStringLiteral("note")).toDisplayString();
    }
    QCOMPARE(local.join(u'\n'), notes);
}

void DataModuleTest::feeRowSentAfterPost_data() {
    // changedBehind sets c1 to 30 on the server after the module has read it, so the update sent
    // for the edit no longer matches the row and the server refuses it.
    QTest::addColumn<bool>("changedBehind"); // another user changed the row since it was read
    QTest::addColumn<std::deque<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("reconcileDialogs");
    QTest::addColumn<bool>("postFails");
    QTest::addColumn<QString>("feeOnServer");

    // Accepted: no dialog, no message, no question, and the server holds the typed 25.
    QTest::addRow("accepted") << false << std::deque<bool>{} << QStringList() << 0 << false << "25";
    // Refused once: one update-error dialog, one message, then the refresh question answered no,
    // so the edit is dropped and the server keeps the 30 written behind the module.
    QTest::addRow("refused, then discarded")
        << true << std::deque<bool>{false} << QStringList{"记录修改提交失败。"} << 1 << false
        << "30";
    // Sent again before the refresh, refused again: the refresh itself is refused.
    QTest::addRow("refused, then sent again")
        << true << std::deque<bool>{true} << QStringList{"记录修改提交失败。", "记录提交失败。"}
        << 2 << true << "30";
}

// The after-post handling sends the row at once; on refusal it shows the update-error dialog, a
// message, and then the question that comes before its refresh.
void DataModuleTest::feeRowSentAfterPost() {
    QFETCH(bool, changedBehind);
    QFETCH(std::deque<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, reconcileDialogs);
    QFETCH(bool, postFails);
    QFETCH(QString, feeOnServer);

    const auto module = makeModule();
    ClientDataSet &fees = *module->CDSChargeSort;
    // Runs directly on the server, behind the module, after the module has loaded the fee table.
    if (changedBehind)
        m_server->batch(QStringLiteral("update ChargeSort set c1 = 30 where Fid = 1"));
    m_prompts->answers = answers;
    QVERIFY(fees.locate(QStringLiteral("Fid"), Value::integer(1)));
    fees.edit();
    // Typed as text, as the grid's editor would hand it over, so the field's own text conversion
    // applies.
    fees.setText(QStringLiteral("c1"), QStringLiteral("25"));
    if (postFails)
        QVERIFY_THROWS_EXCEPTION(ClientError, fees.post());
    else
        fees.post();

    QCOMPARE(m_prompts->messages, messages);
    QCOMPARE(int(m_prompts->reconcileErrors.size()), reconcileDialogs);
    // Each scripted answer must be used by exactly one question, no more and no fewer.
    QCOMPARE(m_prompts->questions.size(), answers.size());
    // Only when the second send fails does the change stay pending, which is why post throws in
    // that case.
    QCOMPARE(fees.changeCount(), postFails ? 1 : 0);
    QCOMPARE(serverRows(QStringLiteral("select c1 from ChargeSort where Fid = 1")), feeOnServer);
    if (!postFails) // refreshed: the data set shows what the server holds
        QCOMPARE(fees.displayText(QStringLiteral("c1")),
                 QStringLiteral("￥") + feeOnServer + QStringLiteral(".00"));
}

void DataModuleTest::statusFollowsSubscriber_data() {
    QTest::addColumn<int>("cardno");
    QTest::addColumn<bool>("statusRowRemoved");
    // The demo subscriber 10003 keeps its status row; for 10004 the row is deleted before the
    // module is built, so the detail set must come up empty.
    QTest::addRow("subscriber with a status row") << 10003 << false;
    QTest::addRow("subscriber without one") << 10004 << true;
}

// The status set is a detail of the subscriber set: reopening the subscriber with another
// statement must bring exactly that card's status row, or none.
void DataModuleTest::statusFollowsSubscriber() {
    QFETCH(int, cardno);
    QFETCH(bool, statusRowRemoved);
    if (statusRowRemoved)
        m_server->batch(QStringLiteral("delete from userstatus where cardno = %1").arg(cardno));
    const auto module = makeModule();
    ClientDataSet &subscriber = *module->CDSUserinfo;
    // Closed first so that the open below runs the new statement.
    subscriber.close();
    subscriber.setCommandText(
        QStringLiteral("select * from userinfo where cardno = %1").arg(cardno));
    subscriber.open();
    QCOMPARE(subscriber.recordCount(), 1);
    ClientDataSet &status = *module->CDSUserstatus;
    QCOMPARE(status.recordCount(), statusRowRemoved ? 0 : 1);
    if (!statusRowRemoved) {
        QCOMPARE(status.value(QStringLiteral("cardno")), Value::integer(cardno));
        // endday1 must arrive as a date-time field, not as text.
        QCOMPARE(status.field(QStringLiteral("endday1")).kind, FieldDef::Kind::DateTime);
    }
}

void DataModuleTest::rightsFollowOperator_data() {
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<int>("rights");
    // The first row names an operator the demo gives one rights row; the second names the operator
    // inserted below, whose rights rows are deleted.
    QTest::addRow("operator with rights") << "李强" << 1;
    QTest::addRow("operator without a rights row") << "王五" << 0;
}

void DataModuleTest::rightsFollowOperator() {
    QFETCH(QString, operatorName);
    QFETCH(int, rights);
    // Two statements in one batch, separated by a carriage return: add an operator, then delete
    // the rights rows of the operator with the highest id, on which the expected 0 for the new
    // operator depends.
    m_server->batch(QStringLiteral("insert into operator(operatorname, operatorlevel) values "
                                   "('王五', '操作员')\rdelete from power where operid = (select "
                                   "max(operatorid) from operator)"));
    const auto module = makeModule();
    // Moving the master cursor is what makes CDSpower follow; the test reads the rights set only
    // after locate.
    QVERIFY(module->CDSOperator->locate(QStringLiteral("operatorname"), Value::text(operatorName)));
    QCOMPARE(module->CDSpower->recordCount(), rights);
    if (rights > 0)
        QCOMPARE(module->CDSpower->value(QStringLiteral("operid")),
                 module->CDSOperator->value(QStringLiteral("operatorid")));
}

// The module lives only inside the inner braces; its destruction must make the server log the
// departure of the client at LocalAddress.
void DataModuleTest::departureReported() {
    { const auto module = makeModule(); }
    // QTRY_VERIFY2 keeps processing events and retries until its timeout, since the log line can
    // arrive after the destructor returns; on failure it prints the whole log.
    QTRY_VERIFY2(m_server->log().contains(QStringLiteral("client %1 leaves").arg(LocalAddress)),
                 qPrintable(m_server->log()));
}

// Runs the tests with a core application only, since this test drives data sets and no widgets.
QTEST_GUILESS_MAIN(DataModuleTest)
#include "tst_datamodule.moc"
