// The named providers against a real tvk-server with the demo data: opening each with its
// parameters, the field metadata, which providers take client SQL, and applying changes.

#include "TestPrinting.h"
#include "TestServer.h"

#include <QTest>
#include <bit>

using namespace tvk;
using namespace tvk::protocol;
using tvk::test::TestServer;

using Parameters = std::vector<Parameter>;
Q_DECLARE_METATYPE(Parameters)
Q_DECLARE_METATYPE(tvk::protocol::Row)
Q_DECLARE_METATYPE(tvk::protocol::Change)
Q_DECLARE_METATYPE(tvk::protocol::FieldInfo)

namespace tvk {

// QTest calls these toString overloads through argument-dependent lookup when a QCOMPARE on a Row
// fails, so both sides print readably; the qstrdup buffer is handed to QTest, which frees it. Each
// cell prints as its type name, a space and its display text, and the cells go comma-separated
// inside braces.
inline char *toString(const protocol::Row &row) {
    QStringList cells;
    for (const Value &value : row)
        cells << Value::typeName(value.type()) + u' ' + value.toDisplayString();
    return qstrdup(('{' + cells.join(QStringLiteral(", ")) + '}').toUtf8().constData());
}

namespace protocol {

// The first arg call fills %1 to %3 with the three strings, and each later arg fills the next
// lowest marker. Each flag string carries its own leading space and is empty when the flag is
// unset, so a field with no flags ends right after its scale.
inline char *toString(const FieldInfo &f) {
    return qstrdup(QStringLiteral("%1 %2 (%3) size %4 precision %5 scale %6%7%8%9%10")
                       .arg(f.name, f.sqlType, Value::typeName(f.valueType))
                       .arg(f.size)
                       .arg(f.precision)
                       .arg(f.scale)
                       .arg(f.required ? QStringLiteral(" required") : QString())
                       .arg(f.readOnly ? QStringLiteral(" read-only") : QString())
                       .arg(f.key ? QStringLiteral(" key") : QString())
                       .arg(f.autoIncrement ? QStringLiteral(" auto-increment") : QString())
                       .toUtf8()
                       .constData());
}

} // namespace protocol
} // namespace tvk

namespace {

// Every provider commandText runs against; the order only sets the order of its data rows.
const QStringList AllProviders = {
    QStringLiteral("DataSetProvider2"),    QStringLiteral("DataSetProvider1"),
    QStringLiteral("Provider_ClassTab"),   QStringLiteral("Provider_QueryUser"),
    QStringLiteral("Provider_jiemuqurey"), QStringLiteral("Provider_JiemuTab"),
    QStringLiteral("Provider_operator"),   QStringLiteral("Provider_chargesort"),
    QStringLiteral("Provider_receiptreg"), QStringLiteral("Provider_chargereg"),
    QStringLiteral("Provider_Userstatus"), QStringLiteral("Provider_service"),
    QStringLiteral("Provider_power"),      QStringLiteral("Provider_BoxHis")};

// The subset of AllProviders that accepts client SQL; commandText expects every other provider to
// refuse it.
const QStringList SqlProviders = {
    QStringLiteral("DataSetProvider2"), QStringLiteral("DataSetProvider1"),
    QStringLiteral("Provider_QueryUser"), QStringLiteral("Provider_receiptreg"),
    QStringLiteral("Provider_service")};

// Shorthand constructors for the Values in the data tables; text takes UTF-8 literals so the
// Chinese test strings can be written inline.
Value text(const char *utf8) {
    return Value::text(QString::fromUtf8(utf8));
}
Value integer(std::int64_t v) {
    return Value::integer(v);
}
// The literal must parse, because the parse result is dereferenced without a check.
Value money(const char *text) {
    return Value::money(*Money::parse(QString::fromLatin1(text)));
}
Value dateTime(const char *text) {
    return Value::dateTime(*SqlDateTime::parse(QString::fromLatin1(text)));
}

// Wraps one named value as a one-element Parameters list, the only form the data rows use.
Parameters parameter(const char *name, Value value) {
    return {Parameter{QString::fromLatin1(name), std::move(value)}};
}

// An insert carries only new values, a deletion only the original row, and a modification both;
// fields names their columns position by position.
Change insertOf(const QStringList &fields, Row values) {
    Change change;
    change.kind = ChangeKind::Insert;
    change.fields = fields;
    change.values = std::move(values);
    return change;
}

Change modifyOf(const QStringList &fields, Row values, Row original) {
    Change change;
    change.kind = ChangeKind::Modify;
    change.fields = fields;
    change.values = std::move(values);
    change.original = std::move(original);
    return change;
}

Change deleteOf(const QStringList &fields, Row original) {
    Change change;
    change.kind = ChangeKind::Delete;
    change.fields = fields;
    change.original = std::move(original);
    return change;
}

// Builds an expected FieldInfo with every flag off and precision and scale left at their defaults.
// The wrappers below each set one property on a copy, so they nest in any order; size 0 is for
// types without a width.
FieldInfo field(const char *name, const char *sqlType, Value::Type type, int size = 0) {
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.sqlType = QString::fromLatin1(sqlType);
    f.valueType = type;
    f.size = size;
    return f;
}

FieldInfo required(FieldInfo f) {
    f.required = true;
    return f;
}

FieldInfo key(FieldInfo f) {
    f.key = true;
    return f;
}

// An identity column: filled by the database, so neither required nor writable.
FieldInfo identity(FieldInfo f) {
    f.readOnly = true;
    f.autoIncrement = true;
    return f;
}

FieldInfo numeric(FieldInfo f, int precision, int scale) {
    f.precision = precision;
    f.scale = scale;
    return f;
}

// For an ErrorReply this returns the server's message, which openErrors and commandText compare
// exactly. For any other reply it returns that reply's toString rendering, so a failed QVERIFY2
// shows what actually came back. The unique_ptr frees the qstrdup'd text.
QString errorText(const Reply &reply) {
    if (const auto *error = std::get_if<ErrorReply>(&reply))
        return error->message;
    const std::unique_ptr<char[]> printed(toString(reply));
    return QStringLiteral("(no error: %1)").arg(QString::fromUtf8(printed.get()));
}

// The indexes of the failed changes of an apply.
QList<int> failedChanges(const ApplyReply &reply) {
    // Kept in the order the reply lists them, so comparing with an expected list also checks the
    // order.
    QList<int> indexes;
    for (const ApplyError &error : reply.errors)
        indexes << error.changeIndex;
    return indexes;
}

} // namespace

// QtTest runs these slots in declaration order, and each _data slot feeds the slot of the same
// name. Every test shares one server and one connection, so each test removes the rows it adds,
// keeping counts such as the 8 classtab rows valid for later tests.
class TestProviders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithItsParameters_data();
    void opensWithItsParameters();
    void openErrors_data();
    void openErrors();
    void operatorPasswordNeverLeaves();
    void fieldMetadata_data();
    void fieldMetadata();
    void commandText_data();
    void commandText();
    void maxRows_data();
    void maxRows();
    void applyRoundTrip_data();
    void applyRoundTrip();
    void newSubscriberGetsOpeningTimeAndStatus_data();
    void newSubscriberGetsOpeningTimeAndStatus();
    void newOperatorGetsNoRights();
    void failedModification_data();
    void failedModification();
    void rowErrors_data();
    void rowErrors();
    void widthIsEnforced_data();
    void widthIsEnforced();
    void toleratedErrors_data();
    void toleratedErrors();
    void textOutsideCodePage936_data();
    void textOutsideCodePage936();

private:
    // With no arguments beyond the provider, this sends no parameters, no command text and a
    // maxRows of -1.
    Reply open(const QString &provider, const Parameters &parameters = {},
               std::optional<QString> sql = std::nullopt, std::int64_t maxRows = -1);
    ApplyReply apply(const QString &provider, const std::vector<Change> &changes,
                     int maxErrors = -1);
    // Used to read back what an apply stored, through the server's own query path rather than the
    // connection under test.
    Row rowOf(const QString &query);
    // The demo-data server; besides hosting the connection, it runs the side queries and batches
    // used for setup, checks and cleanup.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
};

void TestProviders::initTestCase() {
    m_server = std::make_unique<TestServer>(TestServer::Data::Demo);
    // A failure here ends initTestCase, and QtTest then skips every other test.
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_connection = m_server->connect();
    QVERIFY(m_connection->isConnected());
}

Reply TestProviders::open(const QString &provider, const Parameters &parameters,
                          std::optional<QString> sql, std::int64_t maxRows) {
    return m_connection->request(OpenRequest{provider, parameters, std::move(sql), maxRows});
}

// Applies the changes on the test's connection; an error reply for the whole request is
// reported as a failure of the current test and comes back as an empty reply with -1 errors.
ApplyReply TestProviders::apply(const QString &provider, const std::vector<Change> &changes,
                                int maxErrors) {
    // The whole change list goes in one ApplyRequest, and maxErrors travels with it unchanged.
    const Reply reply = m_connection->request(ApplyRequest{provider, maxErrors, changes});
    if (const auto *applied = std::get_if<ApplyReply>(&reply))
        return *applied;
    // qFail records the failure but does not return from the caller. The -1 error count makes the
    // caller's errorCount comparison fail as well.
    QTest::qFail(qPrintable(QStringLiteral("apply failed as a whole: ") + errorText(reply)),
                 __FILE__, __LINE__);
    return ApplyReply{-1, {}};
}

// The first row of a query run on another connection; empty when there is none.
Row TestProviders::rowOf(const QString &query) {
    // Runs on the server's own query path, so it sees committed data independently of
    // m_connection.
    const DataPacket packet = m_server->query(query);
    return packet.rows.empty() ? Row{} : packet.rows.front();
}

void TestProviders::opensWithItsParameters_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("sql"); // empty: none
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("column"); // every row holds value in this column; empty: none
    QTest::addColumn<Value>("value");

    // A viewing-fee receipt of subscriber 10001 has one charge line per class he views.
    const Value receipt = m_server->scalar(QStringLiteral(
        "select top 1 receiptid from receiptreg where cardno = 10001 and chargetype = 0 "
        "order by receiptid"));
    // The receipt id is Text, so Provider_chargereg below gets a text parameter and its receiptid
    // column must compare equal to this Text value.
    QVERIFY(receipt.type() == Value::Type::Text);
    const Value classes =
        m_server->scalar(QStringLiteral("select Pclass from userinfo where cardno = 10001"));
    // One set bit of Pclass per class viewed. For example, a Pclass of 5 (binary 101) would mean
    // two charge lines.
    const int chargeLines = std::popcount(std::uint64_t(classes.asInteger()));

    // An empty QString marks both "no command text" and "no column to check".
    const QString none;
    // DataSetProvider2 has no rows of its own (see openErrors), so it is opened with command text;
    // 50 is the demo data's userinfo row count.
    QTest::addRow("DataSetProvider2") << "DataSetProvider2" << Parameters{}
                                      << "select cardno from userinfo" << 50 << none << Value();
    QTest::addRow("DataSetProvider1")
        << "DataSetProvider1" << Parameters{} << none << 0 << none << Value();
    QTest::addRow("Provider_ClassTab")
        << "Provider_ClassTab" << Parameters{} << none << 8 << none << Value();
    QTest::addRow("Provider_QueryUser")
        << "Provider_QueryUser" << Parameters{} << none << 0 << none << Value();
    // Every row returned for genus 1 must have a classid of 1.
    QTest::addRow("Provider_jiemuqurey") << "Provider_jiemuqurey" << parameter("genus", integer(1))
                                         << none << 4 << "classid" << integer(1);
    QTest::addRow("Provider_JiemuTab")
        << "Provider_JiemuTab" << Parameters{} << none << 32 << none << Value();
    QTest::addRow("Provider_operator")
        << "Provider_operator" << Parameters{} << none << 3 << none << Value();
    QTest::addRow("Provider_chargesort")
        << "Provider_chargesort" << Parameters{} << none << 4 << none << Value();
    QTest::addRow("Provider_receiptreg")
        << "Provider_receiptreg" << Parameters{} << none << 0 << none << Value();
    QTest::addRow("Provider_chargereg") << "Provider_chargereg" << parameter("receiptiid", receipt)
                                        << none << chargeLines << "receiptid" << receipt;
    QTest::addRow("Provider_Userstatus")
        << "Provider_Userstatus" << parameter("cardno", integer(10001)) << none << 1 << "cardno"
        << integer(10001);
    QTest::addRow("Provider_service")
        << "Provider_service" << Parameters{} << none << 7 << none << Value();
    QTest::addRow("Provider_power") << "Provider_power" << parameter("operatorid", integer(1))
                                    << none << 1 << "operid" << integer(1);
    QTest::addRow("Provider_BoxHis") << "Provider_BoxHis" << parameter("cardno", integer(10001))
                                     << none << 1 << "cardno" << integer(10001);
    // Both the provider name and the parameter name are given in a different case and must still
    // be matched.
    QTest::addRow("parameter name in other case")
        << "provider_userstatus" << parameter("CardNo", integer(10002)) << none << 1 << "cardno"
        << integer(10002);
}

void TestProviders::opensWithItsParameters() {
    QFETCH(QString, provider);
    QFETCH(Parameters, parameters);
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(QString, column);
    QFETCH(Value, value);

    // An empty sql cell becomes nullopt so that no command text is sent. std::optional(sql)
    // deduces optional<QString>.
    const Reply reply =
        open(provider, parameters, sql.isEmpty() ? std::nullopt : std::optional(sql));
    const auto *opened = std::get_if<OpenReply>(&reply);
    QVERIFY2(opened, qPrintable(errorText(reply)));
    const DataPacket &packet = opened->packet;
    QVERIFY(!packet.fields.empty());
    QCOMPARE(int(packet.rows.size()), rows);
    // The column is looked up case-insensitively, and the last match wins. When column is empty no
    // name matches, so the index stays -1 and the value check is skipped.
    int columnIndex = -1;
    for (int i = 0; i < int(packet.fields.size()); ++i)
        if (packet.fields[i].name.compare(column, Qt::CaseInsensitive) == 0)
            columnIndex = i;
    // A named column that the packet lacks fails here rather than passing silently.
    QVERIFY(column.isEmpty() || columnIndex >= 0);
    for (const Row &row : packet.rows) {
        // Every row must have exactly one value per announced field.
        QCOMPARE(row.size(), packet.fields.size());
        // Every value has the kind its field announces.
        for (std::size_t i = 0; i < row.size(); ++i)
            if (!row[i].isNull())
                QCOMPARE(Value::typeName(row[i].type()),
                         Value::typeName(packet.fields[i].valueType));
        if (columnIndex >= 0)
            QCOMPARE(row[std::size_t(columnIndex)], value);
    }
}

void TestProviders::openErrors_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("error");

    // The exact wording of each error is part of what is tested.
    QTest::addRow("no command text for a provider without rows of its own")
        << "DataSetProvider2" << Parameters{}
        << "DataSetProvider2 has no rows of its own; send command text.";
    QTest::addRow("missing parameter") << "Provider_Userstatus" << Parameters{}
                                       << "Provider_Userstatus needs the parameter 'cardno'.";
    QTest::addRow("unknown provider") << "Provider_Nothing" << Parameters{}
                                      << "The server has no provider named 'Provider_Nothing'.";
}

void TestProviders::openErrors() {
    QFETCH(QString, provider);
    QFETCH(Parameters, parameters);
    QFETCH(QString, error);

    QCOMPARE(errorText(open(provider, parameters)), error);
    // A refused open must leave the connection usable, because every later test shares it.
    QVERIFY(m_connection->isConnected());
}

void TestProviders::operatorPasswordNeverLeaves() {
    const Reply reply = open(QStringLiteral("Provider_operator"));
    const auto *opened = std::get_if<OpenReply>(&reply);
    QVERIFY2(opened, qPrintable(errorText(reply)));
    QStringList names;
    for (const FieldInfo &f : opened->packet.fields)
        names << f.name.toLower();
    // The comparison is exact and ordered, so any extra column, a password among them, makes it
    // fail.
    QCOMPARE(names, QStringList({QStringLiteral("operatorid"), QStringLiteral("operatorname"),
                                 QStringLiteral("operatorlevel"), QStringLiteral("tele")}));
}

// Each row checks one field by its exact name against a complete expected FieldInfo. Any property
// the helpers leave unset must therefore be off or zero in the server's metadata too.
void TestProviders::fieldMetadata_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("sql"); // empty: the provider's own rows
    QTest::addColumn<FieldInfo>("expected");

    using T = Value::Type;
    const Parameters none;
    const QString own;
    // Adds one data row; parameters and sql default to none, which opens the provider's own rows.
    const auto row = [&](const char *name, const char *provider, const FieldInfo &f,
                         const Parameters &parameters = {}, const QString &sql = {}) {
        QTest::addRow("%s", name) << QString::fromLatin1(provider) << parameters << sql << f;
    };
    row("userinfo key", "DataSetProvider1", required(key(field("cardno", "int", T::Integer))));
    row("varchar width", "DataSetProvider1", field("username", "varchar", T::Text, 20));
    row("char width", "DataSetProvider1", field("sfz", "char", T::Text, 18));
    row("datetime with a default", "DataSetProvider1", field("openday", "datetime", T::DateTime));
    row("identity key", "Provider_chargesort", key(identity(field("Fid", "int", T::Integer))));
    row("money", "Provider_chargesort", field("c1", "money", T::Money));
    row("bit as boolean", "Provider_service", field("valid", "bit", T::Boolean));
    row("float", "Provider_service", field("rate", "float", T::Float));
    row("smallint key", "Provider_ClassTab", required(key(field("genus", "smallint", T::Integer))));
    row("nvarchar width", "Provider_ClassTab",
        required(field("classname", "nvarchar", T::Text, 50)));
    row("numeric without decimals", "Provider_receiptreg",
        required(numeric(field("cardno", "numeric", T::Integer), 10, 0)));
    row("money without default", "Provider_receiptreg",
        required(field("money", "money", T::Money)));
    row("bit with a default", "Provider_receiptreg", field("logout", "bit", T::Boolean));
    // Provider_chargereg cannot open without receiptiid, so a text value is passed only to satisfy
    // that; the check concerns fields, not rows.
    row("numeric identity key", "Provider_chargereg",
        key(identity(numeric(field("streamno", "numeric", T::Integer), 18, 0))),
        parameter("receiptiid", text("none")));
    row("operator identity", "Provider_operator",
        key(identity(field("operatorid", "int", T::Integer))));
    row("right with a default", "Provider_power", field("UserService", "int", T::Integer),
        parameter("operatorid", integer(1)));
    // Metadata must still mark cardno as key and required when the rows come from client SQL
    // instead of the provider's own query.
    row("key through command text", "DataSetProvider2",
        required(key(field("cardno", "int", T::Integer))), none,
        QStringLiteral("select cardno, username from userinfo where cardno = 10001"));
}

void TestProviders::fieldMetadata() {
    QFETCH(QString, provider);
    QFETCH(Parameters, parameters);
    QFETCH(QString, sql);
    QFETCH(FieldInfo, expected);

    const Reply reply =
        open(provider, parameters, sql.isEmpty() ? std::nullopt : std::optional(sql));
    const auto *opened = std::get_if<OpenReply>(&reply);
    QVERIFY2(opened, qPrintable(errorText(reply)));
    const auto &fields = opened->packet.fields;
    // Unlike the column lookup in opensWithItsParameters, this match is case-sensitive, so
    // spellings like "Fid" and "UserService" must match exactly.
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const FieldInfo &f) { return f.name == expected.name; });
    QVERIFY2(found != fields.end(), qPrintable(expected.name));
    QCOMPARE(*found, expected);
}

void TestProviders::commandText_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("accepted");
    for (const QString &provider : AllProviders)
        QTest::addRow("%s", qPrintable(provider)) << provider << SqlProviders.contains(provider);
}

void TestProviders::commandText() {
    QFETCH(QString, provider);
    QFETCH(bool, accepted);

    // Every provider gets both a query and an ExecuteRequest, and each provider must either accept
    // both or refuse both.
    const Reply opened =
        open(provider, {}, QStringLiteral("select genus from classtab where genus = 2"));
    const Reply executed = m_connection->request(ExecuteRequest{
        provider, QStringLiteral("update classtab set note = null where genus = 0"), {}});
    if (accepted) {
        const auto *packet = std::get_if<OpenReply>(&opened);
        QVERIFY2(packet, qPrintable(errorText(opened)));
        // Only genus 2 may come back, as a single Integer cell.
        QCOMPARE(packet->packet.rows, std::vector<Row>{{integer(2)}});
        // The execute result is compared as a whole Reply, so an error reply or any other count
        // fails.
        QCOMPARE(executed, Reply(ExecuteReply{0}));
    } else {
        // The two refusals use different wordings, one for opening and one for executing.
        QCOMPARE(errorText(opened),
                 provider + QStringLiteral(" serves its own rows and takes no command text."));
        QCOMPARE(errorText(executed), provider + QStringLiteral(" takes no command text."));
    }
}

// The limit caps the rows returned. A limit of 0 returns the fields only, and a limit above the
// table size, 100 against ClassTab's 8 rows, returns them all.
void TestProviders::maxRows_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("rows");

    QTest::addRow("own rows, one") << "Provider_JiemuTab" << Parameters{} << QString() << 1 << 1;
    QTest::addRow("own rows with a parameter, two")
        << "Provider_jiemuqurey" << parameter("genus", integer(2)) << QString() << 2 << 2;
    QTest::addRow("command text, one")
        << "DataSetProvider2" << Parameters{} << "select * from userinfo" << 1 << 1;
    QTest::addRow("command text, none: the fields only")
        << "DataSetProvider2" << Parameters{} << "select * from userinfo" << 0 << 0;
    QTest::addRow("more than there are")
        << "Provider_ClassTab" << Parameters{} << QString() << 100 << 8;
}

void TestProviders::maxRows() {
    QFETCH(QString, provider);
    QFETCH(Parameters, parameters);
    QFETCH(QString, sql);
    QFETCH(int, maxRows);
    QFETCH(int, rows);

    const Reply reply =
        open(provider, parameters, sql.isEmpty() ? std::nullopt : std::optional(sql), maxRows);
    const auto *opened = std::get_if<OpenReply>(&reply);
    QVERIFY2(opened, qPrintable(errorText(reply)));
    QVERIFY(!opened->packet.fields.empty());
    QCOMPARE(int(opened->packet.rows.size()), rows);
}

// applyRoundTrip overwrites values[0] with the key it reads back and filters on fields[0], so the
// key must come first. modified is an index into both fields and values.
void TestProviders::applyRoundTrip_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields"); // the key first
    QTest::addColumn<Row>("values");         // a null key: the database gives one
    QTest::addColumn<QString>("keyQuery");   // finds the key of the inserted row
    QTest::addColumn<int>("modified");       // the field a modification changes
    QTest::addColumn<Value>("newValue");

    QTest::addRow("classtab") << "Provider_ClassTab"
                              << "classtab" << QStringList{"genus", "classname", "note"}
                              << Row{integer(40), text("测试类"), text("备注")}
                              << "select genus from classtab where genus = 40" << 1
                              << text("改名类");
    // The key is left null for the identity column to fill, and keyQuery finds the new row by its
    // unique Feestatic text instead. money("0.0001") checks that all four decimal places survive.
    QTest::addRow("ChargeSort with its identity key")
        << "Provider_chargesort"
        << "ChargeSort" << QStringList{"Fid", "Feestatic", "c1", "c2"}
        << Row{Value(), text("测试用户"), money("12.5"), money("0.0001")}
        << "select Fid from ChargeSort where Feestatic = '测试用户'" << 2 << money("99.9999");
    QTest::addRow("service") << "Provider_service"
                             << "service" << QStringList{"serid", "rate", "valid", "note"}
                             << Row{integer(8), Value::floating(12.5), Value::boolean(true),
                                    text("测试")}
                             << "select serid from service where serid = 8" << 2
                             << Value::boolean(false);
    // The milliseconds in openday must survive the round trip too, since the row read back must
    // equal what was sent.
    QTest::addRow("userinfo") << "DataSetProvider1"
                              << "userinfo"
                              << QStringList{"cardno", "username", "openday", "Pclass"}
                              << Row{integer(90001), text("王测试"),
                                     dateTime("2005-06-08 14:30:05.123"), integer(3)}
                              << "select cardno from userinfo where cardno = 90001" << 2
                              << dateTime("2006-01-01 00:00:00.000");
}

void TestProviders::applyRoundTrip() {
    QFETCH(QString, provider);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(Row, values);
    QFETCH(QString, keyQuery);
    QFETCH(int, modified);
    QFETCH(Value, newValue);

    // Sequence: insert, read back, modify, read back, delete, confirm the row is gone. Each step
    // is checked on the server's own path, not the connection under test.
    QCOMPARE(apply(provider, {insertOf(fields, values)}).errorCount, 0);
    // For explicit keys this just confirms the insert; for the identity column it supplies the
    // value the database chose.
    const Value key = m_server->scalar(keyQuery);
    // The key is pasted unquoted into the read-back query via toDisplayString, which only works
    // for an integer.
    QCOMPARE(key.type(), Value::Type::Integer);
    Row stored = values;
    stored[0] = key;
    // For the classtab row this builds "select genus, classname, note from classtab where genus =
    // 40".
    const QString readBack =
        QStringLiteral("select %1 from %2 where %3 = %4")
            .arg(fields.join(QStringLiteral(", ")), table, fields[0], key.toDisplayString());
    QCOMPARE(rowOf(readBack), stored);

    Row changed = stored;
    changed[std::size_t(modified)] = newValue;
    // The original is the row as stored, which is what the server checks for conflicts (see
    // failedModification).
    QCOMPARE(apply(provider, {modifyOf(fields, changed, stored)}).errorCount, 0);
    QCOMPARE(rowOf(readBack), changed);

    // The deletion's original is changed, because that is now the stored row.
    QCOMPARE(apply(provider, {deleteOf(fields, changed)}).errorCount, 0);
    // An empty Row means no match, and it also shows the table is back as it was for later tests.
    QCOMPARE(rowOf(readBack), Row{});
}

void TestProviders::newSubscriberGetsOpeningTimeAndStatus_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Row>("subscriber");

    // Both rows must get the same server-filled openday; the second sends openday explicitly as
    // null.
    QTest::addRow("opening day left out") << QStringList{"cardno", "username", "Pclass"}
                                          << Row{integer(90002), text("李新户"), integer(1)};
    // A client data set sends every field, the ones nobody filled in as null.
    QTest::addRow("opening day null") << QStringList{"cardno", "username", "Pclass", "openday"}
                                      << Row{integer(90002), text("李新户"), integer(1), Value()};
}

void TestProviders::newSubscriberGetsOpeningTimeAndStatus() {
    QFETCH(QStringList, fields);
    QFETCH(Row, subscriber);

    // Bracketing the apply with two clock readings proves openday is the moment of the insert, not
    // some fixed default.
    const SqlDateTime before = SqlDateTime::now();
    QCOMPARE(apply(QStringLiteral("DataSetProvider1"), {insertOf(fields, subscriber)}).errorCount,
             0);
    const SqlDateTime after = SqlDateTime::now();

    const Value openday =
        m_server->scalar(QStringLiteral("select openday from userinfo where cardno = 90002"));
    QCOMPARE(openday.type(), Value::Type::DateTime);
    QVERIFY2(openday.asDateTime() >= before && openday.asDateTime() <= after,
             qPrintable(openday.toDisplayString()));
    // The status row starts with every end date at the opening moment.
    QCOMPARE(rowOf(QStringLiteral("select count(*), min(endday1), max(endday16) from userstatus "
                                  "where cardno = 90002")),
             Row({integer(1), openday, openday}));

    // Deleting the subscriber must also remove his userstatus row, which the final count checks.
    QCOMPARE(apply(QStringLiteral("DataSetProvider1"), {deleteOf(fields, subscriber)}).errorCount,
             0);
    QCOMPARE(
        m_server->scalar(QStringLiteral("select count(*) from userstatus where cardno = 90002")),
        integer(0));
}

void TestProviders::newOperatorGetsNoRights() {
    // operatorid is left out because it is an identity column (see fieldMetadata).
    const QStringList fields = {QStringLiteral("operatorname"), QStringLiteral("operatorlevel"),
                                QStringLiteral("tele")};
    QCOMPARE(apply(QStringLiteral("Provider_operator"),
                   {insertOf(fields, {text("王新员"), text("操作员"), text("13800000000")})})
                 .errorCount,
             0);
    // The name is unique in the demo data, so it finds the inserted operator.
    const Value id = m_server->scalar(
        QStringLiteral("select operatorid from operator where operatorname = '王新员'"));
    QCOMPARE(id.type(), Value::Type::Integer);

    const DataPacket rights = m_server->query(
        QStringLiteral("select * from power where operid = %1").arg(id.asInteger()));
    // Exactly one rights row must be created, with every column but operid set to 0.
    QCOMPARE(rights.rows.size(), 1u);
    for (std::size_t i = 0; i < rights.fields.size(); ++i) {
        if (rights.fields[i].name.compare(u"operid", Qt::CaseInsensitive) != 0)
            QCOMPARE(rights.rows[0][i], integer(0));
    }
    // The deletion sends only the key as the original row.
    QCOMPARE(
        apply(QStringLiteral("Provider_operator"), {deleteOf({QStringLiteral("operatorid")}, {id})})
            .errorCount,
        0);
    // Deleting the operator must remove his rights row as well.
    QCOMPARE(
        m_server->scalar(
            QStringLiteral("select count(*) from power where operid = %1").arg(id.asInteger())),
        integer(0));
}

void TestProviders::failedModification_data() {
    // Two statements in one string, separated by a carriage return; genus 45 is a scratch row
    // removed after each case.
    QTest::addColumn<QString>("setup"); // run by another session before the change is applied
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("number"); // of the row's error; 0: the change is applied
    QTest::addColumn<QString>("message");
    QTest::addColumn<Row>("current"); // the row the server reports; empty: none
    QTest::addColumn<Row>("after");   // the row as stored afterwards; empty: none

    const QStringList fields = {QStringLiteral("genus"), QStringLiteral("classname"),
                                QStringLiteral("note")};
    const QString conflict = QStringLiteral(
        "The row was changed by another user since it was read; nothing was changed. The "
        "server's current values are shown.");
    const QString missing = QStringLiteral("The row no longer exists on the server.");

    // The other user changed classname, the field this change modifies. The stored value no longer
    // matches the original, so the change fails with 50010 and the server's current row is
    // returned.
    QTest::addRow("a changed field was changed by another user")
        << "insert into classtab values (45, '原名', null)\r"
           "update classtab set classname = '别人改的' where genus = 45"
        << modifyOf(fields, {integer(45), text("我改的"), Value()},
                    {integer(45), text("原名"), Value()})
        << 50010 << conflict << Row{integer(45), text("别人改的"), Value()}
        << Row{integer(45), text("别人改的"), Value()};
    // Only the note was changed by the other user, and this change sends note equal to its
    // original. The change is therefore applied, and the stored row keeps both the new classname
    // and the other user's note.
    QTest::addRow("another user changed a field this change leaves alone")
        << "insert into classtab values (45, '原名', '原注')\r"
           "update classtab set note = '别人的注' where genus = 45"
        << modifyOf(fields, {integer(45), text("我改的"), text("原注")},
                    {integer(45), text("原名"), text("原注")})
        << 0 << QString() << Row{} << Row{integer(45), text("我改的"), text("别人的注")};
    // Both the modification and the deletion of a row deleted in the meantime give 50011 with no
    // current row.
    QTest::addRow("modification of a deleted row")
        << "insert into classtab values (45, '原名', null)\rdelete from classtab where genus = 45"
        << modifyOf(fields, {integer(45), text("我改的"), Value()},
                    {integer(45), text("原名"), Value()})
        << 50011 << missing << Row{} << Row{};
    QTest::addRow("deletion of a deleted row")
        << "insert into classtab values (45, '原名', null)\rdelete from classtab where genus = 45"
        << deleteOf(fields, {integer(45), text("原名"), Value()}) << 50011 << missing << Row{}
        << Row{};
}

void TestProviders::failedModification() {
    QFETCH(QString, setup);
    QFETCH(Change, change);
    QFETCH(int, number);
    QFETCH(QString, message);
    QFETCH(Row, current);
    QFETCH(Row, after);

    // The setup must succeed, or the outcome below would say nothing about conflicts.
    const Reply prepared = m_server->batch(setup);
    QVERIFY2(std::holds_alternative<BatchReply>(prepared), qPrintable(errorText(prepared)));
    const ApplyReply reply = apply(QStringLiteral("Provider_ClassTab"), {change});
    // The stored row is read, and the scratch row deleted, before any check. A failing QCOMPARE
    // returns at once, so this order keeps genus 45 from leaking into later tests.
    const Row stored =
        rowOf(QStringLiteral("select genus, classname, note from classtab where genus = 45"));
    m_server->batch(QStringLiteral("delete from classtab where genus = 45"));
    if (number == 0) {
        QCOMPARE(reply.errorCount, 0);
    } else {
        QCOMPARE(reply.errorCount, 1);
        QCOMPARE(reply.errors.size(), 1u);
        const ApplyError &error = reply.errors.front();
        QCOMPARE(error.changeIndex, 0);
        QCOMPARE(error.errorNumber, number);
        QCOMPARE(error.message, message);
        // A current row is reported exactly when one is expected, and it comes as a packet of one
        // row.
        QCOMPARE(error.current.has_value(), !current.empty());
        if (error.current) {
            QCOMPARE(error.current->rows.size(), 1u);
            QCOMPARE(error.current->rows.front(), current);
        }
    }
    QCOMPARE(stored, after);
}

// A change the table cannot take fails on its own with the database's error; nothing of it
// is stored.
void TestProviders::rowErrors_data() {
    // The expected database error number; each row's name says which failure it should be.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("number");

    QTest::addRow("unknown column")
        << insertOf({"genus", "classname", "colour"}, {integer(48), text("类"), text("红")}) << 207;
    QTest::addRow("text for a number")
        << insertOf({"genus", "classname"}, {text("四十八"), text("类")}) << 245;
    QTest::addRow("duplicate key")
        << insertOf({"genus", "classname"}, {integer(1), text("类")}) << 2627;
    QTest::addRow("required field left out") << insertOf({"genus"}, {integer(48)}) << 515;
    // Without the key there is nothing to find the row by, so the server refuses it with its own
    // number.
    QTest::addRow("modification without the key")
        << modifyOf({"classname"}, {text("新")}, {text("基本节目")}) << 50000;
    QTest::addRow("number out of range for smallint")
        << insertOf({"genus", "classname"}, {integer(40000), text("类")}) << 8115;
}

void TestProviders::rowErrors() {
    QFETCH(Change, change);
    QFETCH(int, number);

    const ApplyReply reply = apply(QStringLiteral("Provider_ClassTab"), {change});
    QCOMPARE(reply.errorCount, 1);
    QCOMPARE(reply.errors.front().errorNumber, number);
    QVERIFY(!reply.errors.front().message.isEmpty());
    // After any failure classtab still holds its 8 demo rows, and genus 1, whose classname the
    // keyless modification names as its original, is unchanged.
    QCOMPARE(m_server->scalar(QStringLiteral("select count(*) from classtab")), integer(8));
    QCOMPARE(m_server->scalar(QStringLiteral("select classname from classtab where genus = 1")),
             text("基本节目"));
}

void TestProviders::widthIsEnforced_data() {
    // Code page 936 takes one byte for each ASCII character and two for each Chinese character
    // here. That makes 20 ASCII or 10 Chinese characters fit, while 9 Chinese plus 3 ASCII is 21
    // bytes and is refused.
    QTest::addColumn<QString>("username"); // into varchar(20): 20 bytes of code page 936
    QTest::addColumn<QString>("stored");   // null: refused

    const QString ascii20 = QStringLiteral("abcdefghijklmnopqrst");
    const QString chinese10 = QStringLiteral("一二三四五六七八九十");
    QTest::addRow("20 ASCII bytes") << ascii20 << ascii20;
    // The null QString from QString() marks a refusal; isNull, not isEmpty, is what the test
    // checks.
    QTest::addRow("21 ASCII bytes") << ascii20 + u'u' << QString();
    QTest::addRow("10 Chinese characters, 20 bytes") << chinese10 << chinese10;
    QTest::addRow("11 Chinese characters, 22 bytes") << chinese10 + u'零' << QString();
    QTest::addRow("9 Chinese characters and 3 ASCII, 21 bytes")
        << chinese10.left(9) + QStringLiteral("abc") << QString();
    // As T-SQL does, blanks beyond the width are cut rather than refused; those within it stay.
    QTest::addRow("trailing blanks beyond the width")
        << QStringLiteral("abc") + QString(30, u' ') << QStringLiteral("abc") + QString(17, u' ');
}

void TestProviders::widthIsEnforced() {
    QFETCH(QString, username);
    QFETCH(QString, stored);

    const QStringList fields = {QStringLiteral("cardno"), QStringLiteral("username")};
    // The name goes through Value::text directly, because these strings are QStrings rather than
    // UTF-8 literals.
    const ApplyReply reply = apply(QStringLiteral("DataSetProvider1"),
                                   {insertOf(fields, {integer(91001), Value::text(username)})});
    // One query returns both the stored name and the number of userstatus rows, so a single Row
    // comparison covers both.
    const Row row =
        rowOf(QStringLiteral("select username, (select count(*) from userstatus "
                             "where cardno = 91001) from userinfo where cardno = 91001"));
    // The cleanup runs before the checks so that a failure leaves no row behind.
    m_server->batch(QStringLiteral("delete from userinfo where cardno = 91001"));
    if (stored.isNull()) {
        QCOMPARE(reply.errorCount, 1);
        QCOMPARE(reply.errors.front().errorNumber, 8152);
        QVERIFY2(reply.errors.front().message.startsWith(QStringLiteral(
                     "String or binary data would be truncated in userinfo.username")),
                 qPrintable(reply.errors.front().message));
        // A refused insert must leave neither the subscriber nor the userstatus row an accepted
        // insert creates.
        QCOMPARE(row, Row{});
        QCOMPARE(m_server->scalar(
                     QStringLiteral("select count(*) from userstatus where cardno = 91001")),
                 integer(0));
    } else {
        QCOMPARE(reply.errorCount, 0);
        // An accepted insert stores the name as expected and creates exactly one status row.
        QCOMPARE(row, Row({Value::text(stored), integer(1)}));
    }
}

void TestProviders::toleratedErrors_data() {
    QTest::addColumn<int>("maxErrors");
    QTest::addColumn<bool>("kept");           // the good row stays
    QTest::addColumn<QList<int>>("failures"); // the changes reported as failed

    // Change 0 is good, change 1 repeats demo cardno 10001, and change 2 has a 15-character
    // Chinese name, 30 bytes against the width of 20. With 0 tolerated, only the first failure is
    // reported and nothing is kept.
    QTest::addRow("none tolerated") << 0 << false << QList<int>{1};
    // Two failures exceed the one tolerated, so both are reported and the good row is not kept.
    QTest::addRow("fewer tolerated than fail") << 1 << false << QList<int>{1, 2};
    QTest::addRow("as many tolerated as fail") << 2 << true << QList<int>{1, 2};
    QTest::addRow("any number tolerated") << -1 << true << QList<int>{1, 2};
}

void TestProviders::toleratedErrors() {
    QFETCH(int, maxErrors);
    QFETCH(bool, kept);
    QFETCH(QList<int>, failures);

    const QStringList fields = {QStringLiteral("cardno"), QStringLiteral("username")};
    const std::vector<Change> changes = {
        insertOf(fields, {integer(92001), text("好用户")}),
        insertOf(fields, {integer(10001), text("卡号重复")}),
        insertOf(fields, {integer(92002), text("名字太长了名字太长了名字太长了")}),
    };
    // All three changes go in one request, so whether the good row stays depends only on
    // maxErrors.
    const ApplyReply reply = apply(QStringLiteral("DataSetProvider1"), changes, maxErrors);
    // 92002 can never be stored, so only 92001 needs cleaning up; the cleanup runs before the
    // checks.
    const Value stored = m_server->scalar(
        QStringLiteral("select count(*) from userinfo where cardno in (92001, 92002)"));
    m_server->batch(QStringLiteral("delete from userinfo where cardno = 92001"));

    QCOMPARE(stored, integer(kept ? 1 : 0));
    QCOMPARE(failedChanges(reply), failures);
    QCOMPARE(reply.errorCount, int(failures.size()));
    // The duplicate key is always the first failure reported, and the too-long name, when it is
    // reported at all, comes second.
    QCOMPARE(reply.errors.front().errorNumber, 2627);
    if (reply.errors.size() > 1)
        QCOMPARE(reply.errors[1].errorNumber, 8152);
}

void TestProviders::textOutsideCodePage936_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("check"); // a query whose first value must be unchanged
    QTest::addColumn<Value>("unchanged");

    // The name ends in a character outside code page 936, so the server must refuse the value
    // before storing it; the message quotes the value and names table.column.
    QTest::addRow("a new subscriber's name")
        << "DataSetProvider1"
        << insertOf({QStringLiteral("cardno"), QStringLiteral("username")},
                    {integer(93001), text("张\xF0\x9F\x98\x80")})
        << QString::fromUtf8("The value '张\xF0\x9F\x98\x80' for userinfo.username contains "
                             "characters that the Chinese code page 936 cannot represent.")
        << "select count(*) from userinfo where cardno = 93001" << integer(0);
    // The original note is null, and after the refusal the note of genus 1 must still be null.
    QTest::addRow("a modified note")
        << "Provider_ClassTab"
        << modifyOf({QStringLiteral("genus"), QStringLiteral("note")},
                    {integer(1), text("好\xF0\x9F\x98\x80")}, {integer(1), Value()})
        << QString::fromUtf8("The value '好\xF0\x9F\x98\x80' for classtab.note contains "
                             "characters that the Chinese code page 936 cannot represent.")
        << "select note from classtab where genus = 1" << Value();
}

void TestProviders::textOutsideCodePage936() {
    QFETCH(QString, provider);
    QFETCH(Change, change);
    QFETCH(QString, message);
    QFETCH(QString, check);
    QFETCH(Value, unchanged);

    const ApplyReply reply = apply(provider, {change});
    QCOMPARE(reply.errorCount, 1);
    // Each case fails as one change with error number 50001 and the exact message.
    QCOMPARE(reply.errors.front().errorNumber, 50001);
    QCOMPARE(reply.errors.front().message, message);
    // The check query's first value proves nothing was written.
    QCOMPARE(m_server->scalar(check), unchanged);
}

// Runs the tests without creating a GUI application; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProviders)
#include "tst_providers.moc"
