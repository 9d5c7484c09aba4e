#pragma once

#include "RunLimit.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace tvk::bench {

// The options both benchmark programs take: how long to run, how many concurrent workers
// and which subscribers exist. subscribers is 0 when not given (the program then asks the
// store for the highest card number).
struct CommonOptions {
    RunLimit limit;
    int workers = 1;
    qint64 firstCard = 10001;
    qint64 subscribers = 0;
    qint64 lastCard() const { return firstCard + subscribers - 1; }
};

class CommonOptionParser {
public:
    // workerOption names the worker count for people: "sessions" or "threads".
    explicit CommonOptionParser(const QString &workerOption);
    void addTo(QCommandLineParser &parser) const;
    // nullopt with a message in error when a value is out of range.
    std::optional<CommonOptions> read(const QCommandLineParser &parser, QString *error) const;

private:
    QCommandLineOption m_workers;
    QCommandLineOption m_duration;
    QCommandLineOption m_iterations;
    QCommandLineOption m_warmup;
    QCommandLineOption m_subscribers;
    QCommandLineOption m_firstCard;
};

} // namespace tvk::bench
