#pragma once

#include <QString>
#include <optional>

class QCommandLineOption;
class QCommandLineParser;

namespace tvk::bench {

// "program: message" on standard error.
void printProgramError(const char *program, const QString &message);

// The option's whole number in [low, high], fallback when it is not given; nullopt (with a
// message naming the option printed for program) when it is not such a number.
std::optional<qint64> wholeNumberOption(const char *program, const QCommandLineParser &parser,
                                        const QCommandLineOption &option, qint64 low, qint64 high,
                                        qint64 fallback);

} // namespace tvk::bench
