#pragma once

#include "ClientConnection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tvk::test {

// A real tvk-server process on a free loopback port with a fresh store in a temporary
// folder, for tests that speak the protocol. Creating a store (hashing the administrator's
// password, loading demo data) is done once per test program and copied for each server.
class TestServer {
public:
    enum class Data { Empty, Demo };
    static constexpr const char *AdminName = "admin";
    static constexpr const char *AdminPassword = "test-admin-password";

    explicit TestServer(Data data = Data::Demo, QStringList extraArguments = {});
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Starts the process and waits until it accepts connections; false with a message in
    // errorString() otherwise.
    bool start();
    void stop(); // SIGTERM, and wait
    void kill(); // SIGKILL: a crash
    bool isRunning() const;
    quint16 port() const { return m_port; }
    QString dataDirectory() const { return m_dir.path(); }
    QString storePath() const;
    QString errorString() const { return m_error; }
    QString log() const; // what the server wrote to standard error so far

    // A connected client; fails the current test when it cannot connect.
    std::unique_ptr<protocol::ClientConnection> connect();

    // Runs a batch on a fresh connection and returns its reply.
    protocol::Reply batch(const QString &text);
    // The first result set of a batch (fails the current test on an error).
    protocol::DataPacket query(const QString &text);
    // The single value of a query's first row and column.
    Value scalar(const QString &text);

    static QString serverBinary();
    static quint16 freePort();

private:
    static QString templateStore(Data data);
    QTemporaryDir m_dir;
    QStringList m_extraArguments;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
    mutable QByteArray m_log;
};

// A result set's rows as text: rows joined by "\n", values by "\t", in their display form
// (NULL, money with its shortest decimals, datetimes as yyyy-MM-dd hh:mm:ss.zzz).
QString renderRows(const protocol::DataPacket &packet);

} // namespace tvk::test
