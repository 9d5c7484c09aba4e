/*
 * Builds the shared client data sets from one table, then sets their parameters, master/detail
 * links, persistent fields and event handlers before opening those marked to open at start. The
 * constructor's order matters: data sets must exist before linkDataSets and installHandlers reach
 * them through their members, and the connection must be open before openAtStart fetches rows.
 * query and execute reuse CDSQuery for ad-hoc SQL. The destructor reports the workstation's
 * address to the server through the GetClientIP call.
 */
#include "TDataModule12.h"

#include "ClientError.h"
#include "PersistentFields.h"
#include "UserPrompts.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace tvk::client {

namespace {

// The shared data sets in the order they are created and opened: masters before their
// details.
struct SharedDataSet {
    // Member pointers let createDataSets and openAtStart fill and reach each named member of
    // TDataModule12 from this one table.
    ClientDataSet *TDataModule12::*dataSet;
    const char *name;
    const char *provider;
    // When false, the data set stays closed until a screen opens it: CDSQuery, CDSUserquery and
    // CDSBoxHis.
    bool opensAtStart;
    DataSource *TDataModule12::*dataSource;
    const char *dataSourceName;
};

using M = TDataModule12;

// CDSClasstab comes before CDSjiemuquery, CDSUserinfo before CDSUserstatus and CDSOperator before
// CDSpower, matching the master links made in linkDataSets.
const SharedDataSet SharedDataSets[] = {
    {&M::CDSQuery, "CDSQuery", "DataSetProvider2", false, &M::DataSource2, "DataSource2"},
    {&M::CDSClasstab, "CDSClasstab", "Provider_ClassTab", true, &M::DataSource_ClassTab,
     "DataSource_ClassTab"},
    {&M::CDSUserquery, "CDSUserquery", "Provider_QueryUser", false, &M::DataSource_Userquery,
     "DataSource_Userquery"},
    {&M::CDSjiemuquery, "CDSjiemuquery", "Provider_jiemuqurey", true, &M::DataSource_jiemuquery,
     "DataSource_jiemuquery"},
    {&M::CDSJiemuTab, "CDSJiemuTab", "Provider_JiemuTab", true, &M::DataSource_JiemuTab,
     "DataSource_JiemuTab"},
    {&M::CDSOperator, "CDSOperator", "Provider_operator", true, &M::DataSource_operator,
     "DataSource_operator"},
    {&M::CDSChargeSort, "CDSChargeSort", "Provider_chargesort", true, &M::DataSource_chargesort,
     "DataSource_chargesort"},
    {&M::CDSreceiptreg, "CDSreceiptreg", "Provider_receiptreg", true, &M::DataSource_receiptreg,
     "DataSource_receiptreg"},
    {&M::CDSchargereg, "CDSchargereg", "Provider_chargereg", true, &M::DS_chargereg,
     "DS_chargereg"},
    {&M::CDSUserinfo, "CDSUserinfo", "DataSetProvider1", true, &M::DataSource1, "DataSource1"},
    {&M::CDSUserstatus, "CDSUserstatus", "Provider_Userstatus", true, &M::DataSource_Userstatus,
     "DataSource_Userstatus"},
    {&M::CDSservice, "CDSservice", "Provider_service", true, &M::DS_service, "DS_service"},
    {&M::CDSpower, "CDSpower", "Provider_power", true, &M::DS_power, "DS_power"},
    {&M::CDSBoxHis, "CDSBoxHis", "Provider_BoxHis", false, &M::DS_BoxHis, "DS_BoxHis"},
};

QString latin1(const char *text) {
    return QString::fromLatin1(text);
}

// The workstation's address on the network: its first IPv4 address that is not the loopback.
QString firstLocalAddress() {
    // Takes the first match in the order allAddresses lists them.
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace

TDataModule12::TDataModule12(UserPrompts &prompts, Options options, QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_options(std::move(options)) {
    createDataSets();
    linkDataSets();
    installHandlers();
    // Copied before open, so the very first attempt already runs the hook.
    m_connection.beforeConnect = m_options.beforeConnect;
    // open throws ClientError when the server cannot be reached, so construction fails before any
    // data set is opened.
    m_connection.open();
    openAtStart();
}

// The run is ending: a server that can no longer be told has nothing to learn from an error
// the operator could do nothing about, and a destructor must not throw.
TDataModule12::~TDataModule12() {
    // Without a live connection the call is skipped, since request would otherwise open a new
    // connection just to send it.
    if (!m_connection.isConnected())
        return;
    try {
        DataModuleDestroy();
    } catch (const ClientError &) {
    }
}

void TDataModule12::createDataSets() {
    for (const SharedDataSet &shared : SharedDataSets) {
        // Each data set gets the shared connection and its provider name; its data source is
        // created for it at once, and both are stored through the member pointers.
        auto *dataSet = new ClientDataSet(latin1(shared.name), this);
        dataSet->setConnection(&m_connection);
        dataSet->setProviderName(latin1(shared.provider));
        this->*shared.dataSet = dataSet;
        this->*shared.dataSource = new DataSource(latin1(shared.dataSourceName), dataSet, this);
    }
}

// Parameters with their initial values, indexes, master/detail links and persistent fields.
void TDataModule12::linkDataSets() {
    CDSUserquery->setIndexFieldNames({QStringLiteral("cardno")}, true);

    CDSjiemuquery->setParam(QStringLiteral("genus"), Value::integer(1));
    CDSjiemuquery->setIndexFieldNames({QStringLiteral("classid")});
    // CDSjiemuquery is tied to CDSClasstab through genus and classid, with its genus parameter
    // starting at 1.
    CDSjiemuquery->setMaster(CDSClasstab, QStringLiteral("genus"), QStringLiteral("classid"),
                             QStringLiteral("genus"));

    // The provider expects the parameter under this name, doubled "i" and all.
    CDSchargereg->setParam(QStringLiteral("receiptiid"),
                           Value::text(QStringLiteral("20050422000002")));
    CDSchargereg->setIndexFieldNames({QStringLiteral("receiptid")});

    // The one current subscriber.
    CDSUserinfo->setPacketRecords(1);

    CDSUserstatus->setParam(QStringLiteral("cardno"), Value::integer(0));
    CDSUserstatus->setIndexFieldNames({QStringLiteral("cardno")});
    CDSUserstatus->setMaster(CDSUserinfo, QStringLiteral("cardno"), QStringLiteral("cardno"),
                             QStringLiteral("cardno"));

    CDSpower->setParam(QStringLiteral("operatorid"), Value::integer(0));
    CDSpower->setIndexFieldNames({QStringLiteral("operid")});
    CDSpower->setMaster(CDSOperator, QStringLiteral("operatorid"), QStringLiteral("operid"),
                        QStringLiteral("operatorid"));

    CDSBoxHis->setParam(QStringLiteral("cardno"), Value::integer(1));

    CDSClasstab->setPersistentFields(PersistentFields::classtab());
    CDSChargeSort->setPersistentFields(PersistentFields::chargeSort());
    CDSUserstatus->setPersistentFields(PersistentFields::userstatus());
    CDSservice->setPersistentFields(PersistentFields::service());
    CDSBoxHis->setPersistentFields(PersistentFields::boxHistory());
}

void TDataModule12::installHandlers() {
    // One handler serves five data sets; it acts on whichever data set is refreshing, not on
    // CDSClasstab alone.
    const auto beforeRefresh = [this](ClientDataSet &dataSet) {
        CDSClasstabBeforeRefresh(dataSet);
    };
    for (ClientDataSet *dataSet :
         {CDSClasstab, CDSJiemuTab, CDSOperator, CDSChargeSort, CDSservice})
        dataSet->beforeRefresh = beforeRefresh;

    // Every post to CDSChargeSort is sent to the server at once, and the data set is then
    // refreshed.
    CDSChargeSort->afterPost = [this](ClientDataSet &dataSet) { CDSChargeSortAfterPost(dataSet); };

    const auto reconcile = [this](ClientDataSet &dataSet, ReconcileError &error) {
        return CDSUserinfoReconcileError(dataSet, error);
    };
    // Five data sets share one reconcile handler, which hands each conflict to the prompts and
    // returns the action they give back.
    for (ClientDataSet *dataSet :
         {CDSChargeSort, CDSreceiptreg, CDSUserinfo, CDSUserstatus, CDSservice})
        dataSet->onReconcileError = reconcile;
}

void TDataModule12::openAtStart() {
    // Opens in table order, so each master is already open when its detail opens.
    for (const SharedDataSet &shared : SharedDataSets)
        if (shared.opensAtStart)
            (this->*shared.dataSet)->open();
}

void TDataModule12::CDSClasstabBeforeRefresh(ClientDataSet &dataSet) {
    const int pending = dataSet.changeCount();
    // With no pending changes the refresh goes ahead without a question.
    if (pending == 0)
        return;
    const QString question =
        tr("当前有") + QString::number(pending) + tr("条被修改的记录尚未提交，是否立即提交?");
    if (m_prompts.askYesNo(question, tr("确定"))) {
        // A nonzero result from applyUpdates(0) counts as failure, and the operator is told;
        // answering no discards the pending changes instead.
        if (dataSet.applyUpdates(0) != 0)
            m_prompts.showMessage(tr("记录提交失败。"));
    } else {
        dataSet.cancelUpdates();
    }
}

void TDataModule12::CDSChargeSortAfterPost(ClientDataSet &dataSet) {
    if (dataSet.applyUpdates(0) != 0)
        m_prompts.showMessage(tr("记录修改提交失败。"));
    // The refresh runs even after a failed apply.
    dataSet.refresh();
}

ReconcileAction TDataModule12::CDSUserinfoReconcileError(ClientDataSet &dataSet,
                                                         ReconcileError &error) {
    return m_prompts.reconcile(dataSet, error);
}

void TDataModule12::DataModuleDestroy() {
    // The address goes as the call's single text argument, with a leading '-'.
    m_connection.call(QStringLiteral("GetClientIP"), u'-' + localAddress());
}

QString TDataModule12::localAddress() const {
    // The options may supply the address; otherwise the first non-loopback IPv4 address is looked
    // up.
    return m_options.localAddress ? m_options.localAddress() : firstLocalAddress();
}

ClientDataSet &TDataModule12::query(const QString &sql) {
    // CDSQuery is closed first so the new command text is used on open; the returned data set is
    // shared, and the next query or execute closes and reuses it.
    CDSQuery->close();
    CDSQuery->setCommandText(sql);
    CDSQuery->open();
    return *CDSQuery;
}

std::int64_t TDataModule12::execute(const QString &sql) {
    CDSQuery->close();
    CDSQuery->setCommandText(sql);
    return CDSQuery->execute();
}

} // namespace tvk::client
