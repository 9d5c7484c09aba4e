/*
 * Reads bounded integer command-line options and reports bad values as program-prefixed errors on
 * standard error.
 */
#include "WholeNumberOption.h"

#include <QCommandLineParser>
#include <cstdio>

namespace tvk::bench {

void printProgramError(const char *program, const QString &message) {
    std::fprintf(stderr, "%s: %s\n", program, message.toLocal8Bit().constData());
}

std::optional<qint64> wholeNumberOption(const char *program, const QCommandLineParser &parser,
                                        const QCommandLineOption &option, qint64 low, qint64 high,
                                        qint64 fallback) {
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    // toLongLong fails on anything that is not a whole number, such as 2.5 or an empty value, and
    // leaves ok false.
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (ok && value >= low && value <= high)
        return value;
    // The message uses the option's first name.
    printProgramError(program, QStringLiteral("--%1 takes a whole number from %2 to %3")
                                   .arg(option.names().constFirst())
                                   .arg(low)
                                   .arg(high));
    return std::nullopt;
}

} // namespace tvk::bench
