/*
 * Drives the real charging screen as a benchmark. The constructor builds the settings, data module
 * and screen inside a temporary working directory. For each card, in a scattered order, prepare
 * looks the subscriber up and ticks three open classes, and charge presses compute and submit
 * under a wall clock and the thread's CPU clock. Warm-up charges run but are thrown away, and
 * later ones go through record into named latency series. Any prompt left after a lookup or a
 * charge throws.
 */
#include "ChargingRun.h"

#include "ChargeBatchId.h"
#include "ChargeSaleTab.h"
#include "ClassTreeView.h"
#include "ServerConnection.h"
#include "Stopwatch.h"
#include "TFrame18.h"
#include "TFrame19.h"
#include "TFrame_ProgramTree.h"
#include "ThreadCpuClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

namespace tvk::bench {

using namespace tvk::client;

namespace {

// The number of classes each charge ticks: prepare skips a subscriber with fewer open classes, and
// charge fails when the grid shows any other number of lines.
constexpr int ClassesCharged = 3;
// Successive charges take subscribers far apart in the store: a step with no common factor
// with any store size of interest reaches every subscriber before one comes twice.
constexpr qint64 SubscriberStep = 7919;
const QSize WindowSize(1000, 620);

std::runtime_error failure(const QString &what) {
    return std::runtime_error(what.toStdString());
}

} // namespace

// m_home is read in the initialiser list before the body changes directory, so the destructor can
// return to it.
ChargingRun::ChargingRun(Options options)
    : m_options(std::move(options))
    , m_home(QDir::currentPath()) {
    // The invoice field file goes into the current directory.
    QDir::setCurrent(m_workDir.path());
    MessageService::install(&m_messages);
    m_settings = std::make_unique<AppSettings>(QDir(m_workDir.path()).filePath("tvk.ini"));
    TDataModule12::Options connection;
    connection.beforeConnect = [this](ServerConnection &server) {
        server.setHost(m_options.host);
        server.setPort(m_options.port);
    };
    m_data = std::make_unique<TDataModule12>(m_messages, connection);
    // Counts every request the socket sends; charge zeroes the counter first, so each Timing holds
    // the requests of one charge only.
    m_data->SocketConnection1().onRequest = [this](const protocol::Request &) { ++m_requestCount; };
    m_operator.set(m_options.operatorName, QStringLiteral("管理员"), QStringLiteral("1"));
    m_context.reset(new ScreenContext{*m_data, m_messages, *m_settings, m_operator, m_login,
                                      &m_window, nullptr});

    auto *layout = new QVBoxLayout(&m_window);
    auto *computer = new QLabel(QStringLiteral("BENCH-CHARGING"), &m_window);
    computer->setObjectName(QLatin1StringView(ChargeBatchId::ComputerNamePanel));
    computer->hide();
    m_screen = new TFrame19(*m_context, &m_window);
    m_screen->TabSheet1->CheckBox1->setChecked(false);
    m_messages.clear(); // the opening without a subscriber says so
    layout->addWidget(m_screen);
    m_window.resize(WindowSize);
    m_window.show();
    QApplication::processEvents();
}

// The screen goes while the data module it works on is still there.
ChargingRun::~ChargingRun() {
    // Deleting the child detaches it from m_window, so the window's own destruction does not
    // delete it a second time.
    delete m_screen;
    m_context.reset();
    m_data.reset();
    QDir::setCurrent(m_home);
}

qint64 ChargingRun::cardOf(int charge) const {
    // With firstCard 10001 and 1000 subscribers: charge 0 gives 10001, charge 1 gives 10001 + 7919
    // % 1000 = 10920, and charge 2 gives 10001 + 15838 % 1000 = 10839. The qint64 cast keeps
    // charge * 7919 from overflowing int.
    return m_options.firstCard + (qint64(charge) * SubscriberStep) % m_options.subscribers;
}

bool ChargingRun::prepare(qint64 cardNumber) {
    m_screen->Frame181->cxTE_CardNo->setText(QString::number(cardNumber));
    m_screen->Frame181->cxButton1Click();
    // A prompt after the lookup aborts the whole run, unlike too few open classes, which only
    // skips the subscriber.
    if (!m_messages.prompts().empty())
        throw failure(QStringLiteral("looking up card %1: %2")
                          .arg(cardNumber)
                          .arg(m_messages.texts().join(u' ')));
    int ticked = 0;
    m_screen->Frame_ProgramTree1->TreeView1->tickExactly([&ticked](const QTreeWidgetItem *node) {
        // Accepts nodes until three have been accepted and refuses stopped ones; ticked counts the
        // acceptances.
        if (ticked == ClassesCharged || ClassTreeView::statusIndex(node) == ClassTreeView::Stopped)
            return false;
        ++ticked;
        return true;
    });
    return ticked == ClassesCharged;
}

ChargingRun::Timing ChargingRun::charge(qint64 cardNumber, int months) {
    ChargeSaleTab &sale = *m_screen->TabSheet1;
    ClientDataSet &receipt = *m_data->CDSreceiptreg;
    sale.cxSpinEdit1->setValue(months);
    std::optional<std::chrono::nanoseconds> receiptShown;
    std::optional<std::chrono::nanoseconds> receiptCpu;
    m_requestCount = 0;

    const Stopwatch wall;
    const ThreadCpuClock cpu;
    const QMetaObject::Connection shown =
        QObject::connect(&receipt, &ClientDataSet::dataReset, [&] {
            if (!receiptShown && !receipt.isEmpty()) {
                receiptShown = wall.elapsed();
                receiptCpu = cpu.elapsed();
            }
        });
    sale.SpeedButton1Click();
    const int lines = sale.StringGrid1->rowCount() - 1;
    sale.BitBtn1Click();
    const std::chrono::nanoseconds wholeClick = wall.elapsed();
    // Disconnected before the check, so the handler, which captures locals by reference, cannot
    // run once charge has thrown or returned.
    QObject::disconnect(shown);

    if (lines != ClassesCharged || !receiptShown || !m_messages.prompts().empty())
        throw failure(QStringLiteral("charging card %1 for %2 month(s): %3 line(s), %4; %5")
                          .arg(cardNumber)
                          .arg(months)
                          .arg(lines)
                          .arg(receiptShown ? "receipt shown" : "no receipt shown")
                          .arg(m_messages.texts().join(u' ')));
    return {*receiptShown, *receiptCpu, wholeClick, m_requestCount};
}

void ChargingRun::record(const Timing &timing) {
    m_series["to-receipt"].add(timing.toReceipt);
    m_series["client-cpu"].add(timing.clientCpu);
    // The part of the time to the receipt that is not this thread's CPU: 12 ms to the receipt with
    // 4 ms of CPU gives 8 ms of waiting.
    m_series["waiting"].add(timing.toReceipt - timing.clientCpu);
    m_series["whole-click"].add(timing.wholeClick);
    m_requests += timing.requests;
    ++m_measured;
}

void ChargingRun::measure() {
    if (m_options.subscribers <= 0)
        throw failure(QStringLiteral("no subscribers to charge"));
    int done = 0;
    for (int next = 0; done < m_options.warmup + m_options.repetitions; ++next) {
        // next also advances on skips, and past subscribers positions the card order would start
        // repeating cards, so the run stops there.
        if (next >= m_options.subscribers)
            throw failure(QStringLiteral("too few subscribers with three classes to charge"));
        const qint64 cardNumber = cardOf(next);
        if (!prepare(cardNumber)) {
            ++m_skipped;
            continue;
        }
        // Months cycle with the charges made: done 0, 1, 2 and 3 charge 1, 2, 3 and 1 month(s).
        const Timing timing = charge(cardNumber, 1 + done % 3);
        if (done >= m_options.warmup)
            record(timing);
        ++done;
        QApplication::processEvents();
    }
}

const LatencySeries &ChargingRun::series(const QString &name) const {
    static const LatencySeries none;
    const auto found = m_series.find(name);
    return found == m_series.end() ? none : found->second;
}

double ChargingRun::requestsPerCharge() const {
    return m_measured > 0 ? double(m_requests) / m_measured : 0;
}

} // namespace tvk::bench
