/*
 * Runs TVKChart in order: parse the command line, read the server address from the settings, then
 * connect and read the figures once through a StatisticsLoader. It then either shows the window or
 * draws it into a PNG file. Every failure goes through fail, which picks a message box or standard
 * error by the parsed options, so m_options must be set before the first fail. Exit codes are 0
 * done, 1 failed and 2 bad command line.
 */
#include "TvkChartProgram.h"

#include "AppSettings.h"
#include "ClientError.h"
#include "MessageService.h"
#include "StatisticsLoader.h"
#include "StatisticsWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTextStream>

namespace tvk::tools {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

void printError(const QString &text) {
    QTextStream(stderr) << "TVKChart: " << text << Qt::endl;
}

} // namespace

TvkChartProgram::TvkChartProgram(client::AppSettings &settings)
    : m_settings(settings) {}

int TvkChartProgram::run(const QStringList &arguments) {
    const std::optional<Options> options = parse(arguments);
    if (!options)
        return ExitUsage;
    m_options = *options;
    const std::optional<QString> address = m_settings.serverAddress();
    // A blank address counts as missing, and the same trimmed text is then used to connect.
    if (!address || address->trimmed().isEmpty()) {
        fail(QStringLiteral("没有设定应用服务器地址（%1 中 [TVKServerIP] 的 AIpAddr），"
                            "请先在TVK客户端中设定。")
                 .arg(m_settings.filePath()));
        return ExitFailed;
    }
    StatisticsLoader loader(address->trimmed(), m_settings.serverPort());
    const std::optional<SubscriberStatistics> statistics = loadStatistics(loader);
    if (!statistics)
        return ExitFailed;
    if (!m_options.screenshotFile.isEmpty())
        return saveScreenshot(loader, *statistics);
    return showWindow(loader, *statistics);
}

// When parse fails, tabIsNumber stays false, so the error branch prints the parser's own text. A
// tab like "x" also takes that branch. Stray positional arguments leave errorText empty and print
// the usage line instead.
std::optional<TvkChartProgram::Options> TvkChartProgram::parse(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Draw the window into a PNG file."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption tab(QStringLiteral("tab"),
                                 QStringLiteral("The tab the picture shows (0, 1, 2)."),
                                 QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({screenshot, tab});
    bool tabIsNumber = false;
    Options options;
    if (parser.parse(arguments))
        options.tab = parser.value(tab).toInt(&tabIsNumber);
    if (!tabIsNumber || !parser.positionalArguments().isEmpty()) {
        printError(parser.errorText().isEmpty()
                       ? QStringLiteral("usage: TVKChart [--screenshot FILE [--tab N]]")
                       : parser.errorText());
        return std::nullopt;
    }
    options.screenshotFile = parser.value(screenshot);
    return options;
}

std::optional<SubscriberStatistics> TvkChartProgram::loadStatistics(StatisticsLoader &loader) {
    // Connecting and loading are caught separately so the message says which step failed. Only the
    // connect message names host and port.
    try {
        loader.connect();
    } catch (const client::ClientError &error) {
        fail(QStringLiteral("无法连接应用服务器 %1:%2。\n%3")
                 .arg(loader.host())
                 .arg(loader.port())
                 .arg(error.message()));
        return std::nullopt;
    }
    try {
        return loader.load();
    } catch (const client::ClientError &error) {
        fail(QStringLiteral("读取用户统计数据出错：") + error.message());
        return std::nullopt;
    }
}

// In a picture run nobody could answer a message box: the text goes to standard error.
void TvkChartProgram::fail(const QString &text) const {
    if (m_options.screenshotFile.isEmpty())
        client::MessageService::instance().showMessage(text);
    else
        printError(text);
}

int TvkChartProgram::showWindow(StatisticsLoader &loader, const SubscriberStatistics &statistics) {
    // The loader is captured by reference and outlives the window, which lives only until this
    // function returns. The exit code is 0 whatever exec returns.
    StatisticsWindow window([&loader] { return loader.load(); });
    window.showStatistics(statistics);
    window.show();
    QApplication::exec();
    return ExitOk;
}

int TvkChartProgram::saveScreenshot(StatisticsLoader &loader,
                                    const SubscriberStatistics &statistics) {
    StatisticsWindow window([&loader] { return loader.load(); });
    // WA_DontShowOnScreen lets show() lay out and paint the window without it appearing.
    // processEvents then lets the tab switch and layout settle before grab captures the whole
    // window, toolbar included.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.showStatistics(statistics);
    window.StatisticsTabs->setCurrentIndex(m_options.tab);
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(m_options.screenshotFile, "PNG")) {
        printError(QStringLiteral("cannot write %1").arg(m_options.screenshotFile));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace tvk::tools
