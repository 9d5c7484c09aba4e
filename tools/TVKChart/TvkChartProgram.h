#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tvk::client {
class AppSettings;
}

namespace tvk::tools {

class StatisticsLoader;
struct SubscriberStatistics;

// TVKChart from start to end, once the application object exists: reads the server's
// address from the client's settings, connects, reads the figures and shows the window until
// it is closed (exit code 0). When the server cannot be reached or the figures cannot be
// read, it says why and ends with exit code 1.
//
//     TVKChart                           the window
//     TVKChart --screenshot FILE [--tab N]   the window drawn offscreen into a PNG file,
//                                        showing tab N (0, 1, 2); messages go to stderr
class TvkChartProgram {
public:
    explicit TvkChartProgram(client::AppSettings &settings);

    int run(const QStringList &arguments);

private:
    struct Options {
        QString screenshotFile; // empty: show the window
        int tab = 0;
    };
    static std::optional<Options> parse(const QStringList &arguments);
    std::optional<SubscriberStatistics> loadStatistics(StatisticsLoader &loader);
    void fail(const QString &text) const;
    int showWindow(StatisticsLoader &loader, const SubscriberStatistics &statistics);
    int saveScreenshot(StatisticsLoader &loader, const SubscriberStatistics &statistics);

    client::AppSettings &m_settings;
    Options m_options;
};

} // namespace tvk::tools
