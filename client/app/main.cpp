// tvk-client: the counter client. Without arguments it starts as an operator expects;
// "--screenshots DIR" renders its windows to PNG files instead (scripts/screenshots).

#include "AppSettings.h"
#include "ScreenshotRenderer.h"
#include "StartupSequence.h"
#include "TvkApplication.h"

#include <QCommandLineParser>

using namespace tvk::client;

namespace {

QString screenshotFolder(const QCoreApplication &application) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TVK counter client"));
    parser.addHelpOption();
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Render every window to a PNG file in <folder> and quit."),
        QStringLiteral("folder"));
    parser.addOption(screenshots);
    parser.process(application);
    return parser.value(screenshots);
}

int runClient(AppSettings &settings, MessageService &messages) {
    StartupSequence startup(settings, messages);
    try {
        if (!startup.run())
            return 0;
    } catch (const std::exception &error) {
        // Outside any event handler, so the application's own error display cannot see it.
        messages.showError(QString::fromUtf8(error.what()));
        return 1;
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[]) {
    TvkApplication application(argc, argv); // installs the real messages service
    MessageService &messages = MessageService::instance();
    AppSettings settings;

    const QString folder = screenshotFolder(application);
    if (!folder.isEmpty())
        return ScreenshotRenderer(folder).renderAll(settings, messages) ? 0 : 1;
    return runClient(settings, messages);
}
