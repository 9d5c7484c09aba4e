// Client data sets against a real tvk-server with the demo data: opening providers with
// parameters and command text, the change log (apply with a tolerated error count, the
// reconcile actions, cancel, merge), refresh, master/detail fetching, packets, indexes, the
// cursor and editing. Each test gets a fresh server, so changes never leak between tests.

#include "ClientDataSet.h"
#include "ClientError.h"
#include "ServerConnection.h"
#include "TestPrinting.h"
#include "TestServer.h"

#include <QTest>

using namespace tvk;
using namespace tvk::client;
using tvk::test::TestServer;

// ReconcileAction is declared as a metatype so it can be a QTest data column in reconcileActions.
Q_DECLARE_METATYPE(tvk::client::ReconcileAction)

namespace {

// Every literal passes through fromUtf8, so the Chinese texts reach Value intact.
Value text(const char *utf8) {
    return Value::text(QString::fromUtf8(utf8));
}

// The given field of every visible row, in display form, joined by ",".
QString column(const ClientDataSet &dataSet, const QString &field) {
    // Null values come out as empty display text, so a NULL row adds an empty item between the
    // commas.
    QStringList values;
    const int index = dataSet.fieldIndex(field);
    for (int row = 0; row < dataSet.recordCount(); ++row)
        values << dataSet.fields()[std::size_t(index)].displayText(dataSet.valueAt(row, index));
    return values.join(u',');
}

// A local data set of names and numbers, in this order: b 2, A 1, 张 4, a 3, 李 1, C 1, NULL 5.
protocol::DataPacket namesPacket() {
    protocol::FieldInfo name;
    name.name = QStringLiteral("name");
    name.sqlType = QStringLiteral("varchar");
    name.valueType = Value::Type::Text;
    // Size 10 is the limit that typedTextThatDoesNotFit breaks with eleven letters.
    name.size = 10;
    protocol::FieldInfo number;
    number.name = QStringLiteral("n");
    number.sqlType = QStringLiteral("int");
    number.valueType = Value::Type::Integer;
    // Field n is marked as key even though the value 1 appears three times among the rows.
    number.key = true;
    protocol::DataPacket packet;
    packet.fields = {name, number};
    const std::vector<std::pair<const char *, int>> rows = {
        {"b", 2}, {"A", 1}, {"张", 4}, {"a", 3}, {"李", 1}, {"C", 1}, {nullptr, 5}};
    for (const auto &[n, k] : rows)
        packet.rows.push_back({n ? text(n) : Value::null(), Value::integer(k)});
    return packet;
}

} // namespace

class ClientDataSetTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openWithParameters_data();
    void openWithParameters();
    void requeryWithCommandText();
    void refusedStatementLeavesDataSetClosed();
    void executeReturnsRowsAffected();
    void packetRecords_data();
    void packetRecords();
    void applyEditInsertDelete();
    void reconcileActions_data();
    void reconcileActions();
    void abortStopsReconciling();
    void toleratedErrors_data();
    void toleratedErrors();
    void cancelAndMerge_data();
    void cancelAndMerge();
    void refreshWithPendingChanges_data();
    void refreshWithPendingChanges();
    void detailFetchesEachKeyOnce();
    void packetCopy();
    void indexOrder_data();
    void indexOrder();
    void indexOrdersServerRows();
    void cursorAndLocate();
    void editingStates();
    void typedTextThatDoesNotFit_data();
    void typedTextThatDoesNotFit();

private:
    std::unique_ptr<ClientDataSet> dataSet(const char *provider);
    // Opens classtab, makes the server change the note of genus 2 behind its back, and edits
    // the same note locally: applying it conflicts.
    std::unique_ptr<ClientDataSet> conflictingClassEdit();
    void editNote(ClientDataSet &dataSet, int genus, const Value &note);
    QString serverRows(const QString &sql) { return test::renderRows(m_server->query(sql)); }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ServerConnection> m_connection;
};

void ClientDataSetTest::init() {
    // Each test starts its own server, so edits applied by one test are gone for the next.
    // QVERIFY2 in init skips the test if the server does not start.
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_connection = std::make_unique<ServerConnection>();
    m_connection->setHost(QStringLiteral("127.0.0.1"));
    m_connection->setPort(m_server->port());
}

void ClientDataSetTest::cleanup() {
    // The connection is destroyed before the server it is connected to.
    m_connection.reset();
    m_server.reset();
}

std::unique_ptr<ClientDataSet> ClientDataSetTest::dataSet(const char *provider) {
    // The data set takes the provider name both as its own name and as the provider it opens.
    auto dataSet = std::make_unique<ClientDataSet>(QString::fromLatin1(provider));
    dataSet->setConnection(m_connection.get());
    dataSet->setProviderName(QString::fromLatin1(provider));
    return dataSet;
}

void ClientDataSetTest::editNote(ClientDataSet &dataSet, int genus, const Value &note) {
    // QVERIFY returns only from editNote on failure; the caller carries on with whatever row is
    // current.
    QVERIFY(dataSet.locate(QStringLiteral("genus"), Value::integer(genus)));
    dataSet.edit();
    dataSet.setValue(QStringLiteral("note"), note);
    dataSet.post();
}

std::unique_ptr<ClientDataSet> ClientDataSetTest::conflictingClassEdit() {
    auto classes = dataSet("Provider_ClassTab");
    // The data set is opened before the server-side update, so the row read locally still has no
    // note. The local edit then conflicts with the server's "server".
    classes->open();
    m_server->batch(QStringLiteral("update classtab set note = 'server' where genus = 2"));
    editNote(*classes, 2, text("local"));
    return classes;
}

void ClientDataSetTest::openWithParameters_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<int>("rows");

    // Each row names a provider, its parameter, the parameter value, and the field that must equal
    // that value in every returned row.
    QTest::addRow("programs of a class")
        << QStringLiteral("Provider_jiemuqurey") << QStringLiteral("genus") << Value::integer(2)
        << QStringLiteral("classid") << 4;
    QTest::addRow("status row of a subscriber")
        << QStringLiteral("Provider_Userstatus") << QStringLiteral("cardno")
        << Value::integer(10007) << QStringLiteral("cardno") << 1;
    // A card that does not exist gives an open but empty data set.
    QTest::addRow("status row of an unknown card")
        << QStringLiteral("Provider_Userstatus") << QStringLiteral("cardno")
        << Value::integer(99999999) << QStringLiteral("cardno") << 0;
    QTest::addRow("rights of the administrator")
        << QStringLiteral("Provider_power") << QStringLiteral("operatorid") << Value::integer(1)
        << QStringLiteral("operid") << 1;
    QTest::addRow("rights of an unknown operator")
        << QStringLiteral("Provider_power") << QStringLiteral("operatorid") << Value::integer(999)
        << QStringLiteral("operid") << 0;
    // The parameter name is used as the provider expects it, and this receipt number matches no
    // lines.
    QTest::addRow("lines of an old receipt")
        << QStringLiteral("Provider_chargereg") << QStringLiteral("receiptiid")
        << text("20050422000002") << QStringLiteral("receiptid") << 0;
}

void ClientDataSetTest::openWithParameters() {
    QFETCH(QString, provider);
    QFETCH(QString, parameter);
    QFETCH(Value, value);
    QFETCH(QString, keyField);
    QFETCH(int, rows);

    auto opened = dataSet(provider.toLatin1().constData());
    opened->setParam(parameter, value);
    opened->open();
    // Open leaves the data set in Browse with the cursor on the first row, so bof holds at once.
    // eof holds only when no rows came back.
    QCOMPARE(opened->state(), DataSetState::Browse);
    QCOMPARE(opened->recordCount(), rows);
    QCOMPARE(opened->isEmpty(), rows == 0);
    QVERIFY(opened->bof());
    QCOMPARE(opened->eof(), rows == 0);
    QVERIFY(opened->fieldIndex(keyField) >= 0);
    // The loop stops at eof, so an empty result checks nothing here, and recordCount already
    // covered that case.
    for (opened->first(); !opened->eof(); opened->next())
        QCOMPARE(opened->value(keyField), value);
}

void ClientDataSetTest::requeryWithCommandText() {
    auto subscribers = dataSet("DataSetProvider1");
    subscribers->setCommandText(QStringLiteral("select * from userinfo where cardno = 10005"));
    subscribers->open();
    QCOMPARE(column(*subscribers, QStringLiteral("cardno")), QStringLiteral("10005"));
    const FieldDef &sfz = subscribers->field(QStringLiteral("sfz"));
    // The server's column types map onto field kinds and sizes; sfz becomes fixed text of 18
    // characters.
    QCOMPARE(sfz.kind, FieldDef::Kind::FixedString);
    QCOMPARE(sfz.size, 18);
    QVERIFY(subscribers->field(QStringLiteral("cardno")).key);
    QCOMPARE(subscribers->field(QStringLiteral("openday")).kind, FieldDef::Kind::DateTime);
    QCOMPARE(subscribers->field(QStringLiteral("note")).kind, FieldDef::Kind::Memo);

    // Closing before changing the command text makes the next open run the new statement and
    // rebuild the field list.
    subscribers->close();
    QVERIFY(!subscribers->isActive());
    subscribers->setCommandText(
        QStringLiteral("select cardno, username from userinfo where cardno in (10002, 10001)"));
    subscribers->open();
    // The rows come back as 10001,10002, although the in list names 10002 first.
    QCOMPARE(column(*subscribers, QStringLiteral("cardno")), QStringLiteral("10001,10002"));
    // Only the two selected columns remain after reopening; the fields of the first query are
    // gone.
    QCOMPARE(int(subscribers->fields().size()), 2);
    // Unnamed columns, as a batch answers "select @receiptid,@RC": each keeps its own value.
    auto query = dataSet("DataSetProvider2");
    query->setCommandText(QStringLiteral(
        "declare @a int, @b varchar(5) set @a = 7 set @b = 'x' select @a, @b, 'third'"));
    // A ClientError is turned into a test failure that shows its message, not an uncaught
    // exception.
    try {
        query->open();
    } catch (const ClientError &error) {
        QFAIL(qPrintable(error.message()));
    }
    // Unnamed columns are reached by position; each of the three keeps its own value.
    QCOMPARE(query->value(0).toDisplayString(), QStringLiteral("7"));
    QCOMPARE(query->value(1).toDisplayString(), QStringLiteral("x"));
    QCOMPARE(query->value(2).toDisplayString(), QStringLiteral("third"));
}

void ClientDataSetTest::refusedStatementLeavesDataSetClosed() {
    auto query = dataSet("DataSetProvider2");
    query->setCommandText(QStringLiteral("select * from nosuchtable"));
    try {
        query->open();
        QFAIL("a statement on a missing table was accepted");
    } catch (const ClientError &error) {
        // The error text has to name the missing table, compared without regard to case.
        QVERIFY2(error.message().contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive),
                 qPrintable(error.message()));
    }
    // A refused open leaves the data set inactive.
    QVERIFY(!query->isActive());
    // A provider with rows of its own takes no command text.
    auto classes = dataSet("Provider_ClassTab");
    classes->setCommandText(QStringLiteral("select * from classtab"));
    // Provider_ClassTab rejects a command text of its own, and open throws.
    QVERIFY_THROWS_EXCEPTION(ClientError, classes->open());
}

void ClientDataSetTest::executeReturnsRowsAffected() {
    auto query = dataSet("DataSetProvider2");
    query->setCommandText(
        QStringLiteral("update userinfo set tele = '110' where cardno between 10001 and 10003"));
    // execute returns the affected row count, 3 for cards 10001 to 10003, and does not open the
    // data set.
    QCOMPARE(query->execute(), std::int64_t(3));
    QVERIFY(!query->isActive());
    QCOMPARE(serverRows(QStringLiteral("select count(*) from userinfo where tele = '110'")),
             QStringLiteral("3"));
}

void ClientDataSetTest::packetRecords_data() {
    QTest::addColumn<int>("packetRecords");
    QTest::addColumn<int>("rows");
    // A packet size of 1 fetches only the first row; -1 fetches all 50 subscribers.
    QTest::addRow("one row: the current subscriber") << 1 << 1;
    QTest::addRow("all rows") << -1 << 50;
}

void ClientDataSetTest::packetRecords() {
    QFETCH(int, packetRecords);
    QFETCH(int, rows);
    auto subscribers = dataSet("DataSetProvider1");
    subscribers->setPacketRecords(packetRecords);
    subscribers->setCommandText(QStringLiteral("select * from userinfo order by cardno"));
    subscribers->open();
    QCOMPARE(subscribers->recordCount(), rows);
    // The statement orders by card number, so in both cases the cursor starts on 10001.
    QCOMPARE(subscribers->value(QStringLiteral("cardno")), Value::integer(10001));
}

void ClientDataSetTest::applyEditInsertDelete() {
    auto classes = dataSet("Provider_ClassTab");
    classes->open();
    editNote(*classes, 2, text("edited"));
    // append switches to Insert. setText then parses "9" into the integer genus field.
    classes->append();
    QCOMPARE(classes->state(), DataSetState::Insert);
    classes->setText(QStringLiteral("genus"), QStringLiteral("9"));
    classes->setValue(QStringLiteral("classname"), text("新类"));
    classes->post();
    QVERIFY(classes->locate(QStringLiteral("genus"), Value::integer(8)));
    classes->remove();
    // Classtab starts with genera 1 to 8. One edit, one insert and one delete make 3 logged
    // changes and leave 8 rows.
    QCOMPARE(classes->changeCount(), 3);
    QCOMPARE(classes->recordCount(), 8);

    // applyUpdates returns the number of errors; 0 means all three changes were written and the
    // log is emptied.
    QCOMPARE(classes->applyUpdates(0), 0);
    QCOMPARE(classes->changeCount(), 0);
    // The server now holds the edited note on genus 2, has no genus 8, and has genus 9 with a NULL
    // note.
    QCOMPARE(serverRows(QStringLiteral("select genus, classname, note from classtab where genus "
                                       "in (2, 8, 9) order by genus")),
             QStringLiteral("2\t体育频道\tedited\n9\t新类\tNULL"));
    // Nothing is left to send.
    QCOMPARE(classes->applyUpdates(0), 0);
}

void ClientDataSetTest::reconcileActions_data() {
    QTest::addColumn<ReconcileAction>("action");
    QTest::addColumn<QString>("localNote");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("errorsWhenSentAgain");
    QTest::addColumn<QString>("serverNote");

    // The server holds "server" and the row was read with no note; we changed it to "local".
    QTest::addRow("skip") << ReconcileAction::Skip << "local" << 1 << 1 << "server";
    // Cancel drops the change and restores the original NULL note, which displays as empty.
    QTest::addRow("cancel") << ReconcileAction::Cancel << "" << 0 << 0 << "server";
    // Correct applies the values the handler wrote into the error to the local row. The row stays
    // pending and still conflicts when sent again.
    QTest::addRow("correct") << ReconcileAction::Correct << "corrected" << 1 << 1 << "server";
    // Refresh takes the server's row, so the local note becomes "server" and nothing is pending.
    QTest::addRow("refresh") << ReconcileAction::Refresh << "server" << 0 << 0 << "server";
    // Merge keeps the local note and the pending change, but sending it again succeeds and writes
    // "local" to the server.
    QTest::addRow("merge") << ReconcileAction::Merge << "local" << 1 << 0 << "local";
}

void ClientDataSetTest::reconcileActions() {
    QFETCH(ReconcileAction, action);
    QFETCH(QString, localNote);
    QFETCH(int, pending);
    QFETCH(int, errorsWhenSentAgain);
    QFETCH(QString, serverNote);

    auto classes = conflictingClassEdit();
    // Field positions index the error's value, original and changed arrays.
    const std::size_t note = std::size_t(classes->fieldIndex(QStringLiteral("note")));
    const std::size_t genus = std::size_t(classes->fieldIndex(QStringLiteral("genus")));
    std::vector<ReconcileError> seen;
    // Each error is copied before a Correct handler changes it, so the checks below see the values
    // as reported.
    classes->onReconcileError = [&](ClientDataSet &, ReconcileError &error) {
        seen.push_back(error);
        if (action == ReconcileAction::Correct)
            error.values[note] = text("corrected");
        return action;
    };
    QCOMPARE(classes->applyUpdates(0), 1);

    QCOMPARE(int(seen.size()), 1);
    const ReconcileError &error = seen.front();
    QCOMPARE(error.kind, protocol::ChangeKind::Modify);
    QVERIFY(!error.message.isEmpty());
    // The error carries the local values, the values as originally read, a flag per changed field,
    // and the conflicting row as the server now holds it.
    QCOMPARE(error.values[note], text("local"));
    QCOMPARE(error.original[note], Value::null());
    QVERIFY(error.changed[note]);
    QVERIFY(!error.changed[genus]);
    QVERIFY(error.conflicting);
    QCOMPARE((*error.conflicting)[note], text("server"));

    QVERIFY(classes->locate(QStringLiteral("genus"), Value::integer(2)));
    // After reconciling, the local row shows the outcome of the chosen action.
    QCOMPARE(classes->displayText(QStringLiteral("note")), localNote);
    QCOMPARE(classes->changeCount(), pending);

    classes->onReconcileError = nullptr; // skip
    QCOMPARE(classes->applyUpdates(0), errorsWhenSentAgain);
    QCOMPARE(serverRows(QStringLiteral("select note from classtab where genus = 2")), serverNote);
}

void ClientDataSetTest::abortStopsReconciling() {
    auto classes = dataSet("Provider_ClassTab");
    classes->open();
    // Both genera conflict, so two errors occur in one apply with any number tolerated.
    m_server->batch(QStringLiteral("update classtab set note = 'server' where genus in (2, 3)"));
    editNote(*classes, 2, text("local"));
    editNote(*classes, 3, text("local"));
    int calls = 0;
    classes->onReconcileError = [&](ClientDataSet &, ReconcileError &) {
        ++calls;
        return ReconcileAction::Abort;
    };
    // Abort ends the apply after the first handler call, yet both failed changes are counted. Both
    // stay in the log.
    QCOMPARE(classes->applyUpdates(-1), 2);
    QCOMPARE(calls, 1);
    QCOMPARE(classes->changeCount(), 2);
}

void ClientDataSetTest::toleratedErrors_data() {
    QTest::addColumn<int>("maxErrors");
    QTest::addColumn<int>("pending");
    QTest::addColumn<QString>("goodRowOnServer");
    // With no error tolerated, the one conflict rolls back the whole apply, so the valid genus 4
    // edit is not written either and both changes stay pending.
    QTest::addRow("none tolerated: the server keeps nothing") << 0 << 2 << "NULL";
    // Once the conflict is within the tolerated count, the good row is written and only the
    // conflicting change stays pending.
    QTest::addRow("one tolerated") << 1 << 1 << "good";
    QTest::addRow("any number tolerated") << -1 << 1 << "good";
}

void ClientDataSetTest::toleratedErrors() {
    QFETCH(int, maxErrors);
    QFETCH(int, pending);
    QFETCH(QString, goodRowOnServer);
    auto classes = conflictingClassEdit();
    editNote(*classes, 4, text("good"));
    // The returned count is 1 in every row, because only genus 2 conflicts.
    QCOMPARE(classes->applyUpdates(maxErrors), 1);
    QCOMPARE(classes->changeCount(), pending);
    QCOMPARE(serverRows(QStringLiteral("select note from classtab where genus = 4")),
             goodRowOnServer);
}

void ClientDataSetTest::cancelAndMerge_data() {
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QString>("genera");
    QTest::addColumn<QString>("noteOfTwo");
    QTest::addRow("cancel: back to what the server gave") << false << "1,2,3,4,5,6,7,8"
                                                          << "";
    QTest::addRow("merge: kept without sending") << true << "1,2,3,4,5,6,7,9"
                                                 << "x";
}

void ClientDataSetTest::cancelAndMerge() {
    QFETCH(bool, merge);
    QFETCH(QString, genera);
    QFETCH(QString, noteOfTwo);
    auto classes = dataSet("Provider_ClassTab");
    // Sorting on genus makes the column listing below independent of the order the server sent.
    classes->setIndexFieldNames({QStringLiteral("genus")});
    classes->open();
    editNote(*classes, 2, text("x"));
    QVERIFY(classes->locate(QStringLiteral("genus"), Value::integer(8)));
    classes->remove();
    classes->append();
    classes->setValue(QStringLiteral("genus"), Value::integer(9));
    classes->setValue(QStringLiteral("classname"), text("新类"));
    classes->post();
    QCOMPARE(classes->changeCount(), 3);

    // Merging takes the changes into the data as if they were read that way, without sending them.
    // Cancelling restores the rows as the server sent them.
    if (merge)
        classes->mergeChangeLog();
    else
        classes->cancelUpdates();
    QCOMPARE(classes->changeCount(), 0);
    QCOMPARE(column(*classes, QStringLiteral("genus")), genera);
    QVERIFY(classes->locate(QStringLiteral("genus"), Value::integer(2)));
    QCOMPARE(classes->displayText(QStringLiteral("note")), noteOfTwo);
    // After either call nothing is left to send, so the server still holds 8 rows and no notes.
    QCOMPARE(classes->applyUpdates(0), 0);
    QCOMPARE(serverRows(QStringLiteral("select count(*), count(note) from classtab")),
             QStringLiteral("8\t0"));
}

void ClientDataSetTest::refreshWithPendingChanges_data() {
    QTest::addColumn<QString>("beforeRefresh");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("noteAfter");
    // When the hook leaves the change pending, refresh throws and keeps the change.
    QTest::addRow("changes left pending") << "nothing" << true << "x";
    QTest::addRow("changes cancelled first") << "cancel" << false << "";
    QTest::addRow("changes applied first") << "apply" << false << "x";
}

void ClientDataSetTest::refreshWithPendingChanges() {
    QFETCH(QString, beforeRefresh);
    QFETCH(bool, refused);
    QFETCH(QString, noteAfter);
    auto classes = dataSet("Provider_ClassTab");
    classes->open();
    editNote(*classes, 2, text("x"));
    int calls = 0;
    // The beforeRefresh hook runs once before the refresh and can clear the change log itself.
    classes->beforeRefresh = [&](ClientDataSet &self) {
        ++calls;
        if (beforeRefresh == u"cancel")
            self.cancelUpdates();
        else if (beforeRefresh == u"apply")
            self.applyUpdates(0);
    };
    if (refused)
        QVERIFY_THROWS_EXCEPTION(ClientError, classes->refresh());
    else
        classes->refresh();
    QCOMPARE(calls, 1);
    // Only the refused refresh keeps the one pending change.
    QCOMPARE(classes->changeCount(), refused ? 1 : 0);
    // The cursor stays on the row it stood on.
    QCOMPARE(classes->value(QStringLiteral("genus")), Value::integer(2));
    // After a cancel the note shows the server's empty value. After an apply the refreshed row
    // shows the "x" that was written.
    QCOMPARE(classes->displayText(QStringLiteral("note")), noteAfter);
}

void ClientDataSetTest::detailFetchesEachKeyOnce() {
    int fetches = 0;
    // The hook counts only open requests for the detail provider, that is, real fetches of program
    // rows.
    m_connection->onRequest = [&](const protocol::Request &request) {
        if (const auto *open = std::get_if<protocol::OpenRequest>(&request))
            fetches += open->provider == u"Provider_jiemuqurey";
    };
    auto classes = dataSet("Provider_ClassTab");
    auto programs = dataSet("Provider_jiemuqurey");
    programs->setParam(QStringLiteral("genus"), Value::integer(1));
    // The detail follows the master's current genus; the initial parameter is 1, matching the
    // master's first row.
    programs->setMaster(classes.get(), QStringLiteral("genus"), QStringLiteral("classid"),
                        QStringLiteral("genus"));
    classes->open();
    programs->open();

    const auto expectPrograms = [&](int genus, int expectedFetches) {
        QCOMPARE(classes->value(QStringLiteral("genus")), Value::integer(genus));
        QCOMPARE(fetches, expectedFetches);
        QCOMPARE(programs->recordCount(), 4);
        QCOMPARE(column(*programs, QStringLiteral("classid")),
                 QStringList(4, QString::number(genus)).join(u','));
    };
    // Opening fetches genus 1. Moving to genus 2 fetches once more, while going back and forth
    // afterwards reuses the rows already held.
    expectPrograms(1, 1);
    classes->next();
    expectPrograms(2, 2);
    classes->prior();
    expectPrograms(1, 2);
    classes->next();
    expectPrograms(2, 2);
    // A refresh refetches the current key, making 3 fetches, so going back to genus 1 needs a
    // fourth fetch.
    programs->refresh(); // drops what it holds but the current key's rows
    expectPrograms(2, 3);
    classes->prior();
    expectPrograms(1, 4);

    // A master without rows leaves the detail empty.
    classes->close();
    // Closing the master leaves no current key, and the detail shows no rows.
    QVERIFY(programs->isEmpty());
}

void ClientDataSetTest::packetCopy() {
    auto source = dataSet("Provider_service");
    source->open();
    ClientDataSet copy(QStringLiteral("copy"));
    // setData alone makes an open, browsable data set with the source's rows and field
    // definitions, without a provider.
    copy.setData(source->data());
    QCOMPARE(copy.state(), DataSetState::Browse);
    QCOMPARE(copy.recordCount(), source->recordCount());
    QCOMPARE(int(copy.fields().size()), int(source->fields().size()));
    for (int row = 0; row < copy.recordCount(); ++row)
        for (int field = 0; field < int(copy.fields().size()); ++field)
            QCOMPARE(copy.valueAt(row, field), source->valueAt(row, field));
    QCOMPARE(copy.field(QStringLiteral("rate")).kind, FieldDef::Kind::Float);
    QVERIFY(copy.field(QStringLiteral("serid")).key);

    // The copy is a data set of its own.
    copy.edit();
    copy.setValue(QStringLiteral("rate"), Value::floating(1));
    copy.post();
    QCOMPARE(copy.changeCount(), 1);
    QCOMPARE(source->changeCount(), 0);
    QCOMPARE(source->value(QStringLiteral("rate")), Value::floating(100));
}

void ClientDataSetTest::indexOrder_data() {
    QTest::addColumn<QStringList>("index");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QString>("names");
    // An empty index keeps the order of the rows as read; the trailing comma is the NULL name.
    QTest::addRow("no index: as read") << QStringList() << false << "b,A,张,a,李,C,";
    // The expected order puts NULL first, capitals before small letters, and 李 before 张.
    QTest::addRow("text") << QStringList{"name"} << false << ",A,C,a,b,李,张";
    // Without case, A and a sit together, and C follows b.
    QTest::addRow("text without case") << QStringList{"name"} << true << ",A,a,b,C,李,张";
    // Rows sort by n first (1, 1, 1, 2, 3, 4, 5) and ties by name, which gives A, C, 李 for n = 1.
    QTest::addRow("two fields") << QStringList{"n", "name"} << false << "A,C,李,b,a,张,";
}

void ClientDataSetTest::indexOrder() {
    QFETCH(QStringList, index);
    QFETCH(bool, caseInsensitive);
    QFETCH(QString, names);
    ClientDataSet dataSet(QStringLiteral("names"));
    dataSet.setData(namesPacket());
    dataSet.setIndexFieldNames(index, caseInsensitive);
    QCOMPARE(column(dataSet, QStringLiteral("name")), names);
    // A new row takes its place in the order once posted.
    dataSet.setIndexFieldNames({QStringLiteral("n")});
    dataSet.append();
    dataSet.setValue(QStringLiteral("name"), text("new"));
    dataSet.setValue(QStringLiteral("n"), Value::integer(0));
    dataSet.post();
    // The new row with n = 0 sorts before every other row, and the cursor follows it to position
    // 0.
    QCOMPARE(dataSet.recNo(), 0);
    QCOMPARE(dataSet.value(QStringLiteral("name")), text("new"));
}

void ClientDataSetTest::indexOrdersServerRows() {
    auto subscribers = dataSet("Provider_QueryUser");
    // The index reorders rows the server sent in descending order into ascending card numbers.
    subscribers->setIndexFieldNames({QStringLiteral("cardno")}, true);
    subscribers->setCommandText(QStringLiteral(
        "select * from userinfo where cardno between 10001 and 10004 order by cardno desc"));
    subscribers->open();
    QCOMPARE(column(*subscribers, QStringLiteral("cardno")),
             QStringLiteral("10001,10002,10003,10004"));
}

void ClientDataSetTest::cursorAndLocate() {
    ClientDataSet dataSet(QStringLiteral("names"));
    dataSet.setData(namesPacket());
    QCOMPARE(dataSet.recNo(), 0);
    QVERIFY(dataSet.bof());
    // prior at the first row stays there and keeps bof set.
    dataSet.prior();
    QCOMPARE(dataSet.recNo(), 0);
    QVERIFY(dataSet.bof());
    dataSet.next();
    QCOMPARE(dataSet.value(QStringLiteral("name")), text("A"));
    QVERIFY(!dataSet.bof() && !dataSet.eof());
    // last sets eof even though the cursor stands on a row, and next there stays on row 6.
    dataSet.last();
    QVERIFY(dataSet.eof());
    dataSet.next();
    QCOMPARE(dataSet.recNo(), 6);
    QVERIFY(dataSet.eof());

    // The third argument makes the search ignore case, so "c" finds "C" at row 5.
    QVERIFY(dataSet.locate(QStringLiteral("name"), text("c"), true));
    QCOMPARE(dataSet.recNo(), 5);
    // A failed locate leaves the cursor where it was.
    QVERIFY(!dataSet.locate(QStringLiteral("name"), text("c")));
    QCOMPARE(dataSet.recNo(), 5);
    // The typed key is taken in the field's kind.
    QVERIFY(dataSet.locate(QStringLiteral("n"), text("4")));
    QCOMPARE(dataSet.value(QStringLiteral("name")), text("张"));
    // Locating on an unknown field throws instead of returning false.
    QVERIFY_THROWS_EXCEPTION(ClientError, dataSet.locate(QStringLiteral("nosuchfield"), text("x")));
}

void ClientDataSetTest::editingStates() {
    ClientDataSet dataSet(QStringLiteral("names"));
    dataSet.setData(namesPacket());
    // setValue outside Edit or Insert throws.
    QVERIFY_THROWS_EXCEPTION(ClientError, dataSet.setValue(QStringLiteral("name"), text("x")));

    dataSet.edit();
    QCOMPARE(dataSet.state(), DataSetState::Edit);
    dataSet.setValue(QStringLiteral("name"), text("x"));
    QCOMPARE(dataSet.value(QStringLiteral("name")), text("x"));
    // cancel puts back the value from before edit and logs nothing.
    dataSet.cancel();
    QCOMPARE(dataSet.value(QStringLiteral("name")), text("b"));
    QCOMPARE(dataSet.changeCount(), 0);

    // Moving posts the pending edit.
    dataSet.edit();
    dataSet.setValue(QStringLiteral("name"), text("x"));
    dataSet.next();
    QCOMPARE(dataSet.state(), DataSetState::Browse);
    QCOMPARE(dataSet.changeCount(), 1);

    // Changing a row back to what it was leaves nothing to send.
    dataSet.prior();
    dataSet.edit();
    dataSet.setValue(QStringLiteral("name"), text("b"));
    dataSet.post();
    // A row edited back to its read values drops out of the log, so the count goes from 1 to 0.
    QCOMPARE(dataSet.changeCount(), 0);

    // A row inserted and deleted again leaves nothing either.
    dataSet.append();
    dataSet.setValue(QStringLiteral("n"), Value::integer(6));
    dataSet.post();
    QCOMPARE(dataSet.recordCount(), 8);
    dataSet.remove();
    QCOMPARE(dataSet.recordCount(), 7);
    // An insert followed by a delete of the same row cancels out, and the log stays empty.
    QCOMPARE(dataSet.changeCount(), 0);

    int posts = 0;
    dataSet.afterPost = [&](ClientDataSet &) { ++posts; };
    // emptyDataSet removes the rows without logging deletions; afterwards the single insert is the
    // only change.
    dataSet.emptyDataSet();
    QVERIFY(dataSet.isEmpty());
    // edit on an empty data set goes to Insert, since there is no row to edit.
    dataSet.edit(); // an empty data set appends
    QCOMPARE(dataSet.state(), DataSetState::Insert);
    dataSet.setValue(QStringLiteral("n"), Value::integer(1));
    dataSet.post();
    // afterPost runs once for the post; it was set after the earlier posts, so those are not
    // counted.
    QCOMPARE(posts, 1);
    QCOMPARE(dataSet.recordCount(), 1);
    QCOMPARE(dataSet.changeCount(), 1);
}

void ClientDataSetTest::typedTextThatDoesNotFit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // "12a" cannot be parsed as an integer, and eleven letters exceed the field size of 10.
    QTest::addRow("letters in a number") << "n"
                                         << "12a";
    QTest::addRow("text too long") << "name"
                                   << "abcdefghijk";
    // A character that code page 936 cannot encode is refused for the text field.
    QTest::addRow("outside code page 936") << "name"
                                           << "😀";
}

void ClientDataSetTest::typedTextThatDoesNotFit() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    ClientDataSet dataSet(QStringLiteral("names"));
    dataSet.setData(namesPacket());
    dataSet.edit();
    try {
        dataSet.setText(field, typed);
        QFAIL("the typed text was taken");
    } catch (const ClientError &error) {
        // The error message must name the field that refused the text.
        QVERIFY2(error.message().contains(field), qPrintable(error.message()));
    }
    // A refused setText leaves the row's name unchanged.
    QCOMPARE(dataSet.value(QStringLiteral("name")), text("b"));
}

QTEST_GUILESS_MAIN(ClientDataSetTest)
#include "tst_clientdataset.moc"
