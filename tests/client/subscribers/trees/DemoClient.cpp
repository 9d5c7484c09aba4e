/*
 * Runs a TestServer of its own and a TDataModule12 connected to it over the loopback address, and
 * gives the subscriber tests the helpers they share. The scripted message service is installed in
 * the constructor, before anything can report. start must succeed before data() or context() are
 * used, since both dereference pointers that only start sets.
 */
#include "DemoClient.h"

#include "ClientError.h"
#include "ServerConnection.h"
#include "SqlLiteral.h"

namespace tvk::test {

using namespace tvk::client;

DemoClient::DemoClient()
    : m_settings(std::make_unique<AppSettings>(m_dir.filePath(QStringLiteral("tvk.ini"))))
    , m_server(std::make_unique<TestServer>()) {
    MessageService::install(&m_messages);
}

// The data module reports the client's departure to the server, so it goes first.
DemoClient::~DemoClient() {
    // The context refers to the data module, so it is dropped before it.
    m_context.reset();
    m_data.reset();
    m_server.reset();
}

bool DemoClient::start() {
    if (!m_server->start()) {
        m_error = m_server->errorString();
        return false;
    }
    TDataModule12::Options options;
    // The port is captured when start runs, so the connection reaches this client's own server.
    options.beforeConnect = [port = m_server->port()](ServerConnection &connection) {
        connection.setHost(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
    };
    options.localAddress = [] { return QStringLiteral("127.0.0.1"); };
    try {
        m_data = std::make_unique<TDataModule12>(m_messages, options);
    } catch (const ClientError &error) {
        m_error = error.message();
        return false;
    }
    m_context.reset(
        new ScreenContext{*m_data, m_messages, *m_settings, m_currentOperator, m_login, nullptr});
    return true;
}

bool DemoClient::runOnServer(const QString &sql) {
    // Any reply other than a BatchReply counts as refused.
    return std::holds_alternative<protocol::BatchReply>(m_server->batch(sql));
}

bool DemoClient::loadSubscriber(qint64 cardNumber) {
    ClientDataSet &subscriber = *m_data->CDSUserinfo;
    subscriber.close();
    subscriber.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                              SqlLiteral::integer(cardNumber));
    subscriber.open();
    // An empty result means no subscriber has that card number.
    return !subscriber.isEmpty();
}

bool DemoClient::selectFeeRowOfSubscriber() {
    // Finds the ChargeSort row whose Feestatic equals the current subscriber's usertype.
    return m_data->CDSChargeSort->locate(QStringLiteral("Feestatic"),
                                         m_data->CDSUserinfo->value(QStringLiteral("usertype")));
}

} // namespace tvk::test
