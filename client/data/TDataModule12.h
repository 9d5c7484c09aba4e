#pragma once

#include "ClientDataSet.h"
#include "DataSource.h"
#include "ServerConnection.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tvk::client {

class UserPrompts;

// The client's single store of data for the whole run: the connection to the server and the
// fourteen shared data sets (with their data sources) every screen works on. Constructing it
// connects (SocketConnection1BeforeConnect reads the address from the settings first) and
// opens the data sets marked to open at start; any failure throws ClientError, which the
// start-up loop treats alike.
class TDataModule12 : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Called before each connection attempt: sets host (and port) of the connection.
        std::function<void(ServerConnection &)> beforeConnect;
        // The workstation's local address, for GetClientIP at the end of the run.
        std::function<QString()> localAddress;
    };

    TDataModule12(UserPrompts &prompts, Options options, QObject *parent = nullptr);
    ~TDataModule12() override; // DataModuleDestroy: reports the client's departure

    ServerConnection &SocketConnection1() { return m_connection; }

    // The shared data sets, under their names.
    ClientDataSet *CDSQuery;
    ClientDataSet *CDSClasstab;
    ClientDataSet *CDSUserquery;
    ClientDataSet *CDSjiemuquery;
    ClientDataSet *CDSJiemuTab;
    ClientDataSet *CDSOperator;
    ClientDataSet *CDSChargeSort;
    ClientDataSet *CDSreceiptreg;
    ClientDataSet *CDSchargereg;
    ClientDataSet *CDSUserinfo;
    ClientDataSet *CDSUserstatus;
    ClientDataSet *CDSservice;
    ClientDataSet *CDSpower;
    ClientDataSet *CDSBoxHis;

    DataSource *DataSource2;
    DataSource *DataSource_ClassTab;
    DataSource *DataSource_Userquery;
    DataSource *DataSource_jiemuquery;
    DataSource *DataSource_JiemuTab;
    DataSource *DataSource_operator;
    DataSource *DataSource_chargesort;
    DataSource *DataSource_receiptreg;
    DataSource *DS_chargereg;
    DataSource *DataSource1;
    DataSource *DataSource_Userstatus;
    DataSource *DS_service;
    DataSource *DS_power;
    DataSource *DS_BoxHis;

    // The data module's handlers.
    void CDSClasstabBeforeRefresh(ClientDataSet &dataSet);
    void CDSChargeSortAfterPost(ClientDataSet &dataSet);
    ReconcileAction CDSUserinfoReconcileError(ClientDataSet &dataSet, ReconcileError &error);
    void DataModuleDestroy();

    // A scratch query on CDSQuery: close, set the command text, open.
    ClientDataSet &query(const QString &sql);
    // A statement without rows on CDSQuery.
    std::int64_t execute(const QString &sql);

private:
    void createDataSets();
    void linkDataSets();
    void installHandlers();
    void openAtStart();
    QString localAddress() const;

    UserPrompts &m_prompts;
    Options m_options;
    ServerConnection m_connection;
};

} // namespace tvk::client
