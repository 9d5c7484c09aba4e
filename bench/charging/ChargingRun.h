#pragma once

#include "AppSettings.h"
#include "ClientRunOptions.h"
#include "CurrentOperator.h"
#include "LatencySeries.h"
#include "LoginState.h"
#include "ScreenContext.h"
#include "ScriptedMessageService.h"
#include "TDataModule12.h"

#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <memory>

namespace tvk::client {
class TFrame19;
}

namespace tvk::bench {

// One counter workstation charging viewing time on the real charging screen (TFrame19 with its
// data module, hosted in a window of its own): for each subscriber in turn the lookup panel
// finds it, three classes that are not stopped are ticked, and then, timed, "计算" computes a
// number of months and "提交" books them (the invoice field file is written, the print is
// left out), up to the receipt shown in the cancellation tab's data set.
//
// Each charge gives: the time to the receipt on screen; the client's own CPU time in it (the
// thread's CPU clock) and the rest, the time spent waiting for the server (its work, the
// loopback round trips and any wait for a CPU); the time to the end of the click, which adds
// the status read again and the tree rebuilt; and the number of requests sent.
class ChargingRun {
public:
    struct Options : ClientRunOptions {
        QString operatorName = QStringLiteral("admin");
    };

    static constexpr const char *Series[] = {"to-receipt", "client-cpu", "waiting", "whole-click"};

    explicit ChargingRun(Options options);
    ~ChargingRun();

    // Runs the unmeasured charges, then the measured ones. Throws std::runtime_error when a
    // charge does not book (a message shown, no receipt on screen).
    void measure();

    const LatencySeries &series(const QString &name) const;
    double requestsPerCharge() const;
    // Subscribers passed over for having fewer than three classes that are not stopped.
    int skippedSubscribers() const { return m_skipped; }

private:
    struct Timing {
        std::chrono::nanoseconds toReceipt{};
        std::chrono::nanoseconds clientCpu{};
        std::chrono::nanoseconds wholeClick{};
        int requests = 0;
    };

    qint64 cardOf(int charge) const;
    // The subscriber shown and three classes ticked; false when it has too few.
    bool prepare(qint64 cardNumber);
    Timing charge(qint64 cardNumber, int months);
    void record(const Timing &timing);

    Options m_options;
    QTemporaryDir m_workDir;
    QString m_home;
    client::ScriptedMessageService m_messages;
    std::unique_ptr<client::AppSettings> m_settings;
    client::CurrentOperator m_operator;
    client::LoginState m_login;
    std::unique_ptr<client::TDataModule12> m_data;
    std::unique_ptr<client::ScreenContext> m_context;
    QWidget m_window;
    client::TFrame19 *m_screen = nullptr;
    std::map<QString, LatencySeries> m_series;
    long long m_requests = 0;
    int m_requestCount = 0;
    int m_measured = 0;
    int m_skipped = 0;
};

} // namespace tvk::bench
