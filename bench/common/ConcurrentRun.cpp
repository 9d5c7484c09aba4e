/*
 * Runs one worker per thread in two phases separated by latches. Each thread builds its worker,
 * sets it up, warms up and counts down ready; the caller waits for all of them, gathers set-up
 * errors, sets the deadline and releases go. Each thread writes only its own slot of the shared
 * vectors, and the caller reads them only after joining every thread. Process CPU time is sampled
 * around the measured phase.
 */
#include "ConcurrentRun.h"

#include <QThread>
#include <atomic>
#include <latch>
#include <sys/resource.h>

namespace tvk::bench {

namespace {

using Clock = std::chrono::steady_clock;

double processCpuSeconds() {
    // RUSAGE_SELF covers every thread of the process, so the figure includes all workers, user and
    // system time added together.
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A failing operation is recorded as a failure and the loop goes on, so one bad operation does not
// end a worker.
void runGuarded(Worker &worker, Measurements &measurements) {
    try {
        worker.runOnce(measurements);
    } catch (const std::exception &e) {
        measurements.fail(QString::fromUtf8(e.what()));
    }
}

// What the threads of one run share. The start signal (go) also publishes the deadline.
struct SharedState {
    explicit SharedState(int workers)
        : ready(workers)
        , perWorker(std::size_t(workers))
        , warmups(std::size_t(workers))
        , errors(std::size_t(workers)) {}
    // Every thread counts this down exactly once, whether its set-up succeeded or failed;
    // otherwise the caller would wait forever.
    std::latch ready;
    std::latch go{1};
    std::atomic<bool> aborted{false};
    // Written by the caller before go is released, so the release makes it visible to every
    // waiting thread without an atomic.
    Clock::time_point deadline;
    std::vector<Measurements> perWorker;
    std::vector<Measurements> warmups;
    std::vector<QString> errors;
};

void workerThread(int index, const RunLimit &limit, const WorkerFactory &factory,
                  SharedState &shared) {
    std::unique_ptr<Worker> worker;
    try {
        worker = factory(index);
        worker->setUp();
        Measurements &warmup = shared.warmups[std::size_t(index)];
        const Clock::time_point warmEnd = Clock::now() + limit.warmup;
        // Warm-up is timed from the end of each worker's own set-up, and a zero warm-up skips the
        // loop.
        while (Clock::now() < warmEnd)
            runGuarded(*worker, warmup);
    } catch (const std::exception &e) {
        // Only the factory and setUp can land here, because runGuarded already catches the
        // warm-up's exceptions.
        shared.errors[std::size_t(index)] = QString::fromUtf8(e.what());
        shared.ready.count_down();
        return;
    }
    shared.ready.count_down();
    shared.go.wait();
    // aborted is set before go is released, so when any worker failed to set up, no worker
    // measures at all.
    if (shared.aborted)
        return;
    Measurements &measurements = shared.perWorker[std::size_t(index)];
    // A positive iteration count takes precedence over the deadline.
    if (limit.iterations > 0) {
        for (long long i = 0; i < limit.iterations; ++i)
            runGuarded(*worker, measurements);
    } else {
        while (Clock::now() < shared.deadline)
            runGuarded(*worker, measurements);
    }
}

} // namespace

RunOutcome ConcurrentRun::run(int workers, const RunLimit &limit, const WorkerFactory &factory) {
    SharedState shared(workers);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back(QThread::create(
            [i, &limit, &factory, &shared] { workerThread(i, limit, factory, shared); }));
        threads.back()->start();
    }
    shared.ready.wait();
    RunOutcome outcome;
    for (const QString &error : shared.errors)
        if (!error.isEmpty())
            outcome.setUpErrors << error;
    shared.aborted = !outcome.setUpErrors.isEmpty();
    const double cpuBefore = processCpuSeconds();
    const Clock::time_point start = Clock::now();
    shared.deadline = start + limit.duration;
    shared.go.count_down();
    for (auto &thread : threads)
        thread->wait();
    // Spans from releasing go to the end of the slowest worker, so set-up and warm-up are
    // excluded.
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.cpuSeconds = processCpuSeconds() - cpuBefore;
    for (const Measurements &m : shared.perWorker)
        outcome.measurements.merge(m);
    for (const Measurements &m : shared.warmups)
        outcome.warmup.merge(m);
    return outcome;
}

} // namespace tvk::bench
