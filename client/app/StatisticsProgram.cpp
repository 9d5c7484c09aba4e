#include "StatisticsProgram.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace tvk::client {

QString StatisticsProgram::location() {
    const QString name = QString::fromLatin1(Name);
    const QString beside =
        QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(name) : beside;
}

// QProcess's waits block the thread without an event loop, so no window of the client reacts
// until the program has ended. It shares the client's console and working folder.
void StatisticsProgram::run() {
    const QString program = location();
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, {});
    if (!process.waitForStarted(-1))
        return;
    process.waitForFinished(-1);
}

} // namespace tvk::client
