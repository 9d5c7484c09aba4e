// TVKChart: the subscriber statistics program the client's main window starts and waits for.
// It reads the server's address from the client's own settings (tvk.ini).

#include "AppSettings.h"
#include "TvkApplication.h"
#include "TvkChartProgram.h"

#include <cstring>

namespace {

// A picture needs no display: draw offscreen unless a platform was chosen.
void drawOffscreenForPictures(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace

int main(int argc, char **argv) {
    drawOffscreenForPictures(argc, argv);
    tvk::client::TvkApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TVKChart"));
    tvk::client::AppSettings settings;
    return tvk::tools::TvkChartProgram(settings).run(QApplication::arguments());
}
