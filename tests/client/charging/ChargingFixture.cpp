/*
 * Sets up the test environment for the charging screen: a temporary directory holding the
 * counter's working folder, an invoice settings file and the PDF folder path, a TestServer, and
 * ChargingCounter workstations connected to its port. The constructor writes the settings, points
 * TVK_CONFIG at them, makes the working folder current and installs a printer lookup that returns
 * an empty QPrinterInfo; the destructor undoes each step. start() must succeed before addCounter,
 * counter() or any SQL helper is used, since they all go through the server it creates. The SQL
 * helpers send statements to the server directly, without going through any counter.
 */
#include "ChargingFixture.h"

#include "ClientError.h"
#include "InvoicePrinter.h"
#include "MessageService.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace tvk::test {

using namespace tvk::client;

// Indexed by class number minus one: start() writes Fees[0] into c1 through Fees[7] into c8.
const QStringList ChargingFixture::Fees = {"20", "10", "15", "8", "6", "5", "5", "12.5"};

namespace {

// Wraps the text, unchanged, in single quotes to make an SQL string literal.
QString quoted(const QString &text) {
    return u'\'' + text + u'\'';
}

} // namespace

// The previous current directory is saved here so the destructor can restore it.
ChargingFixture::ChargingFixture()
    : m_home(QDir::currentPath()) {
    // Only the working folder is created; pdfFolder() names m_dir/invoices, which this constructor
    // does not make.
    QDir(m_dir.path()).mkpath(QStringLiteral("counter"));
    QFile settings(settingsFile());
    // A failed open is not reported, and TVK_CONFIG still points at the path below.
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[invoice]\nPdfFolder=invoices\n");
    qputenv("TVK_CONFIG", settingsFile().toLocal8Bit());
    // This runs after the folder exists, and counters are only created later in start(), so each
    // one starts in this folder.
    QDir::setCurrent(workFolder());
    // No printer, whatever the machine has: every invoice becomes a PDF file.
    InvoicePrinter::installLookup([] { return QPrinterInfo(); });
}

// The counters report their departure to the server, so they go before it.
ChargingFixture::~ChargingFixture() {
    m_counters.clear();
    m_server.reset();
    // Puts an empty lookup in place of the one the constructor installed.
    InvoicePrinter::installLookup({});
    // The destructor body runs before members are destroyed, so the temporary directory is no
    // longer current when it is removed.
    QDir::setCurrent(m_home);
    qunsetenv("TVK_CONFIG");
}

QString ChargingFixture::workFolder() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("counter"));
}

QString ChargingFixture::pdfFolder() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("invoices"));
}

QString ChargingFixture::settingsFile() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("tvk.ini"));
}

bool ChargingFixture::start() {
    m_server = std::make_unique<TestServer>();
    if (!m_server->start()) {
        m_error = m_server->errorString();
        return false;
    }
    // addCounter reports a counter that cannot connect by throwing ClientError, which is turned
    // into the false result here.
    try {
        addCounter(QStringLiteral("COUNTER-1"));
    } catch (const ClientError &error) {
        m_error = error.message();
        return false;
    }
    // Only the first counter's message service is installed here; counters added later leave it as
    // it is.
    MessageService::install(&counter().messages);
    QStringList fees;
    // For example, this builds "c1=20,c2=10,c3=15,...,c8=12.5" from Fees.
    for (int classId = 1; classId <= Fees.size(); ++classId)
        fees << QStringLiteral("c%1=%2").arg(classId).arg(Fees[classId - 1]);
    if (!execute(QStringLiteral("update ChargeSort set ") + fees.join(u',') +
                 QStringLiteral(" where Feestatic=") + quoted(QString::fromUtf8(SubscriberType)))) {
        m_error = QStringLiteral("the fees of the demo type could not be set");
        return false;
    }
    return true;
}

// Each counter is held by unique_ptr, so references returned earlier stay valid when push_back
// reallocates the vector. start() must have created m_server.
ChargingCounter &ChargingFixture::addCounter(const QString &computerName,
                                             const QString &operatorName) {
    m_counters.push_back(
        std::make_unique<ChargingCounter>(m_server->port(), computerName, operatorName));
    return *m_counters.back();
}

QString ChargingFixture::date(int daysFromToday) {
    // The date is relative to the real current date, e.g. date(-1) is yesterday as "yyyy-MM-dd".
    return today().addDays(daysFromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

void ChargingFixture::createSubscriber(int preferences, const std::vector<ClassState> &classes) {
    // QVERIFY returns from this void function on failure, so the status and class updates are
    // skipped.
    QVERIFY(execute(
        QStringLiteral("insert into userinfo(cardno,username,usertype,tele,linkman,addr,Pclass,"
                       "operater) values(%1,%2,%3,'13800000000',%2,%4,%5,'admin')")
            .arg(Subscriber)
            .arg(quoted(QString::fromUtf8(SubscriberName)),
                 quoted(QString::fromUtf8(SubscriberType)),
                 quoted(QString::fromUtf8(SubscriberAddress)))
            .arg(preferences)));
    QStringList yesterday;
    // All sixteen end-day columns are set to yesterday, although Fees covers only classes 1 to 8.
    for (int classId = 1; classId <= 16; ++classId)
        yesterday << QStringLiteral("endday%1=%2").arg(classId).arg(quoted(date(-1)));
    QVERIFY(execute(QStringLiteral("update userstatus set ") + yesterday.join(u',') +
                    QStringLiteral(" where cardno=%1").arg(Subscriber)));
    setClasses(classes);
}

void ChargingFixture::setClasses(const std::vector<ClassState> &classes) {
    // An empty list sends no statement, so every class keeps the end date of yesterday set by
    // createSubscriber.
    if (classes.empty())
        return;
    QStringList assignments;
    // For example, {2, 10} becomes "endday2='<today+10>',Sta2=0". Classes not listed keep their
    // values.
    for (const ClassState &state : classes)
        assignments << QStringLiteral("endday%1=%2,Sta%1=%3")
                           .arg(state.classId)
                           .arg(quoted(date(state.endInDays)))
                           .arg(state.keptDays);
    QVERIFY(execute(QStringLiteral("update userstatus set ") + assignments.join(u',') +
                    QStringLiteral(" where cardno=%1").arg(Subscriber)));
}

QString ChargingFixture::rows(const QString &sql) {
    return renderRows(m_server->query(sql));
}

Value ChargingFixture::scalar(const QString &sql) {
    return m_server->scalar(sql);
}

bool ChargingFixture::execute(const QString &sql) {
    // Only a BatchReply counts as success; any other alternative of the reply returns false.
    return std::holds_alternative<protocol::BatchReply>(m_server->batch(sql));
}

} // namespace tvk::test
