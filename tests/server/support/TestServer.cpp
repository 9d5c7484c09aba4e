/*
 * Runs the real server binary as a child process for protocol tests and talks to it over loopback.
 * templateStore runs the binary once per Data kind with --init and caches the resulting database
 * file in function-level statics; each TestServer then copies that file into its own temporary
 * folder m_dir. start picks a port, launches the server on m_dir, and polls until a TCP connection
 * succeeds; stop, kill and the destructor end it. connect, batch, query and scalar stack on one
 * another, each batch using a fresh connection. Standard error is collected into m_log so failures
 * can report it.
 */
#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <csignal>

namespace tvk::test {

using namespace protocol;

QString TestServer::serverBinary() {
    return QStringLiteral(TVK_SERVER_BINARY);
}

// Listening on port 0 lets the system choose an unused loopback port; the probe closes when it
// leaves scope, so the number was only known to be free at that moment.
quint16 TestServer::freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString TestServer::templateStore(Data data) {
    // One store per kind per test program, created by the real server's --init.
    static QTemporaryDir templates;
    // Keyed by int(data): a second call for the same kind returns the cached path without running
    // the binary again, so the costly initialisation happens once per test program.
    static QHash<int, QString> made;
    if (made.contains(int(data)))
        return made.value(int(data));
    const QString dir =
        templates.filePath(data == Data::Demo ? QStringLiteral("demo") : QStringLiteral("empty"));
    QProcess init;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The administrator password reaches --init through the environment, while the name is a
    // command-line argument.
    env.insert(QStringLiteral("TVK_ADMIN_PASSWORD"), QString::fromLatin1(AdminPassword));
    init.setProcessEnvironment(env);
    QStringList arguments = {QStringLiteral("--data"), dir, QStringLiteral("--init"),
                             QStringLiteral("--admin-name"), QString::fromLatin1(AdminName)};
    if (data == Data::Demo)
        arguments << QStringLiteral("--demo");
    init.start(serverBinary(), arguments);
    // Allows 120000 ms; a timeout or a non-zero exit stops the whole test program through qFatal,
    // with the server's standard error in the message.
    if (!init.waitForFinished(120000) || init.exitCode() != 0)
        qFatal("tvk-server --init failed: %s", init.readAllStandardError().constData());
    made.insert(int(data), QDir(dir).filePath(QStringLiteral("tvk.sqlite")));
    return made.value(int(data));
}

TestServer::TestServer(Data data, QStringList extraArguments)
    : m_extraArguments(std::move(extraArguments)) {
    // m_dir is a new empty temporary folder, so the copy lands as tvk.sqlite there and later
    // writes by this server never touch the shared template.
    QFile::copy(templateStore(data), storePath());
}

TestServer::~TestServer() {
    stop();
}

QString TestServer::storePath() const {
    return m_dir.filePath(QStringLiteral("tvk.sqlite"));
}

bool TestServer::start() {
    // Each start makes a new QProcess and a new port, so after stop and start a test must read
    // port() again.
    m_process = std::make_unique<QProcess>();
    m_port = freePort();
    QStringList arguments = {QStringLiteral("--data"), m_dir.path(), QStringLiteral("--port"),
                             QString::number(m_port)};
    arguments << m_extraArguments;
    m_process->start(serverBinary(), arguments);
    // waitForStarted only proves the process launched, not that it is listening yet.
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return false;
    }
    // Ready once it accepts a connection.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        // Up to 200 attempts of at most 100 ms connecting plus 25 ms sleeping, so roughly 200 ×
        // 125 ms = 25 s before giving up.
        if (probe.waitForConnected(100)) {
            probe.disconnectFromHost();
            return true;
        }
        // A server that exited during startup ends the wait at once instead of using up all
        // attempts.
        if (m_process->state() == QProcess::NotRunning)
            break;
        QThread::msleep(25);
    }
    m_error = QStringLiteral("the server did not start: ") + log();
    return false;
}

void TestServer::stop() {
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // terminate sends SIGTERM; after 15 s without exit it is killed, and the last wait lets the
    // process be collected.
    m_process->terminate();
    if (!m_process->waitForFinished(15000))
        m_process->kill();
    m_process->waitForFinished(5000);
}

void TestServer::kill() {
    if (!m_process)
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(5000);
}

bool TestServer::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString TestServer::log() const {
    if (m_process)
        m_log += m_process->readAllStandardError();
    return QString::fromUtf8(m_log);
}

std::unique_ptr<ClientConnection> TestServer::connect() {
    auto connection = std::make_unique<ClientConnection>();
    const Result<Hello> hello = connection->connectToServer(QStringLiteral("127.0.0.1"), m_port);
    // Only a warning is logged; the unconnected client is still returned to the caller.
    if (!hello)
        qWarning("cannot connect to the test server: %s", qPrintable(hello.error()));
    return connection;
}

Reply TestServer::batch(const QString &text) {
    // The temporary connection is destroyed once the reply has been received.
    return connect()->request(BatchRequest{text});
}

DataPacket TestServer::query(const QString &text) {
    const Reply reply = batch(text);
    // An error reply gives a warning and an empty packet; a batch with no result sets also gives
    // an empty packet, and any result sets after the first are ignored.
    if (const auto *error = std::get_if<ErrorReply>(&reply)) {
        qWarning("query failed: %s: %s", qPrintable(text), qPrintable(error->message));
        return {};
    }
    const auto &result = std::get<BatchReply>(reply);
    return result.resultSets.empty() ? DataPacket{} : result.resultSets.front();
}

Value TestServer::scalar(const QString &text) {
    const DataPacket packet = query(text);
    // A failed query, no rows or an empty first row all give Value::null().
    if (packet.rows.empty() || packet.rows[0].empty())
        return Value::null();
    return packet.rows[0][0];
}

// Rows with display strings 1, a and 2, b give "1\ta\n2\tb"; there is no trailing newline and an
// empty packet gives an empty string.
QString renderRows(const DataPacket &packet) {
    QStringList lines;
    for (const Row &row : packet.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toDisplayString();
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

} // namespace tvk::test
