/*
 * Builds the statistics window: a toolbar with the refresh and save buttons and the time label,
 * above a tab widget of four ChartTablePane panes made by barPane and piePane and wrapped into
 * pages by alone and stacked. The constructor only builds widgets. Figures arrive through
 * showStatistics, called by the owner with the first reading and by RefreshButtonClick with each
 * later reading from the loader. SaveImageButtonClick asks MessageService for a file name and
 * saves what currentTabImage draws from the chart widgets under the current tab page.
 */
#include "StatisticsWindow.h"

#include "ChartTablePane.h"
#include "ChartWidget.h"
#include "ClientError.h"
#include "MessageService.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvk::tools {

using client::ChartSeries;
using client::ChartText;
using client::ChartWidget;

namespace {

const QColor Navy(0, 0, 128);
const QString PictureFilter = QStringLiteral("PNG图片 (*.png)|*.png");

// Every axis title gets the same navy colour and size 12; only the text differs.
ChartText axisTitle(const QString &text) {
    return {text, Navy, 12, true, false, {}};
}

// Blue bold title, navy axis titles, red bars with value marks, in the oblique 3D look that
// keeps the bars' heights readable against the axis.
void styleChart(ChartWidget &chart, const QString &title, const QString &leftAxis,
                const QString &bottomAxis) {
    client::ChartModel &model = chart.model();
    model.setTitleText(title);
    model.setLeftAxisTitle(axisTitle(leftAxis));
    model.setBottomAxisTitle(axisTitle(bottomAxis));
}

ChartTablePane *barPane(const QString &title, const QString &labelHeader,
                        const QString &valueHeader, const QString &bottomAxis) {
    // The value header does three jobs: it heads the table column, titles the left axis and names
    // the single bar series. With only one series, the legend is hidden.
    auto *pane = new ChartTablePane(labelHeader, valueHeader);
    styleChart(*pane->chart(), title, valueHeader, bottomAxis);
    pane->chart()->model().addSeries(ChartSeries(ChartSeries::Kind::Bar, valueHeader));
    pane->chart()->model().setLegendVisible(false);
    return pane;
}

ChartTablePane *piePane(const QString &title, const QString &labelHeader,
                        const QString &valueHeader) {
    // Pie panes get empty axis titles. The series is still named by the value header.
    auto *pane = new ChartTablePane(labelHeader, valueHeader);
    styleChart(*pane->chart(), title, {}, {});
    client::ChartView3D halfwayDown; // seen at 45 degrees, the first slice from twelve o'clock
    halfwayDown.setElevation(315);
    halfwayDown.setRotation(360);
    pane->chart()->model().setView3D(halfwayDown);
    pane->chart()->model().addSeries(ChartSeries(ChartSeries::Kind::Pie, valueHeader));
    return pane;
}

QWidget *stacked(QWidget *upper, QWidget *lower) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(upper);
    layout->addWidget(lower);
    return page;
}

QWidget *alone(QWidget *pane) {
    auto *page = new QWidget;
    (new QVBoxLayout(page))->addWidget(pane);
    return page;
}

// Appends .png only when the name has no suffix at all: "report" becomes "report.png", while
// "report.jpg" is kept as it is.
QString withPictureSuffix(const QString &fileName) {
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".png") : fileName;
}

} // namespace

// createTabs must run before the layout is built, since the layout adds the StatisticsTabs it
// creates. Stretch factor 1 gives the tabs all spare height below the toolbar. The loader is only
// stored here and is first called by a refresh.
StatisticsWindow::StatisticsWindow(Loader loader, QWidget *parent)
    : QWidget(parent)
    , m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(QStringLiteral("用户统计"));
    resize(1000, 700);
    createTabs();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createToolbar());
    layout->addWidget(StatisticsTabs, 1);
}

// The stretch keeps the buttons on the left and TimeLabel on the right. Zero margins keep the
// toolbar flush with the window's own layout.
QWidget *StatisticsWindow::createToolbar() {
    auto *bar = new QWidget;
    RefreshButton = new QPushButton(QStringLiteral("刷新"), bar);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    connect(RefreshButton, &QPushButton::clicked, this, &StatisticsWindow::RefreshButtonClick);
    SaveImageButton = new QPushButton(QStringLiteral("保存图片"), bar);
    SaveImageButton->setObjectName(QStringLiteral("SaveImageButton"));
    connect(SaveImageButton, &QPushButton::clicked, this, &StatisticsWindow::SaveImageButtonClick);
    TimeLabel = new QLabel(bar);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RefreshButton);
    layout->addWidget(SaveImageButton);
    layout->addStretch(1);
    layout->addWidget(TimeLabel);
    return bar;
}

// The tab order fixes the indices 0, 1 and 2 that a screenshot run selects: type, openings, then
// the page with the pie above the monthly closings. Both monthly titles insert
// SubscriberStatistics::Months.
void StatisticsWindow::createTabs() {
    StatisticsTabs = new QTabWidget;
    StatisticsTabs->setObjectName(QStringLiteral("StatisticsTabs"));
    TypePane = barPane(QStringLiteral("在用用户按用户类型统计"), QStringLiteral("用户类型"),
                       QStringLiteral("用户数"), QStringLiteral("用户类型"));
    OpeningPane =
        barPane(QStringLiteral("近%1个月开户数").arg(SubscriberStatistics::Months),
                QStringLiteral("开户月份"), QStringLiteral("开户数"), QStringLiteral("开户月份"));
    ClosedPane = piePane(QStringLiteral("在用与已退户用户"), QStringLiteral("账户状态"),
                         QStringLiteral("用户数"));
    ClosingPane =
        barPane(QStringLiteral("近%1个月退户数").arg(SubscriberStatistics::Months),
                QStringLiteral("退户月份"), QStringLiteral("退户数"), QStringLiteral("退户月份"));
    TypePane->setObjectName(QStringLiteral("TypePane"));
    OpeningPane->setObjectName(QStringLiteral("OpeningPane"));
    ClosedPane->setObjectName(QStringLiteral("ClosedPane"));
    ClosingPane->setObjectName(QStringLiteral("ClosingPane"));
    StatisticsTabs->addTab(alone(TypePane), QStringLiteral("按用户类型"));
    StatisticsTabs->addTab(alone(OpeningPane), QStringLiteral("按开户月份"));
    StatisticsTabs->addTab(stacked(ClosedPane, ClosingPane), QStringLiteral("退户情况"));
}

// Replaces every pane's points with the new reading. The pie's two points are built here from the
// two account counts, converted to double. The label shows the server's time, not the local clock.
void StatisticsWindow::showStatistics(const SubscriberStatistics &statistics) {
    TypePane->setPoints(statistics.byType);
    OpeningPane->setPoints(statistics.openingsByMonth);
    ClosedPane->setPoints({{QStringLiteral("在用用户"), double(statistics.openAccounts)},
                           {QStringLiteral("已退户"), double(statistics.closedAccounts)}});
    ClosingPane->setPoints(statistics.closingsByMonth);
    TimeLabel->setText(QStringLiteral("统计时间：") +
                       statistics.serverTime.format(u"yyyy-MM-dd hh:mm:ss"));
}

// A server that went away leaves the figures shown as they were.
void StatisticsWindow::RefreshButtonClick() {
    // Only ClientError is caught, and showStatistics is then skipped. Any other exception from the
    // loader leaves this slot.
    try {
        showStatistics(m_loader());
    } catch (const client::ClientError &error) {
        client::MessageService::instance().showMessage(QStringLiteral("刷新失败：") +
                                                       error.message());
    }
}

void StatisticsWindow::SaveImageButtonClick() {
    const std::optional<QString> chosen =
        client::MessageService::instance().saveFileName(QStringLiteral("保存图片"), PictureFilter);
    if (!chosen || chosen->isEmpty())
        return;
    const QString fileName = withPictureSuffix(*chosen);
    // The format is forced to PNG, so a name with another suffix still gets PNG data.
    if (!currentTabImage().save(fileName, "PNG"))
        client::MessageService::instance().showMessage(QStringLiteral("图片保存失败：") + fileName);
}

QImage StatisticsWindow::currentTabImage() const {
    // findChildren searches the whole current page, so the stacked tab yields both of its charts.
    // Width is the widest chart and height is the sum: charts of 800×300 and 700×250 give an
    // 800×550 image, with the second drawn flush left at top 300.
    const QList<ChartWidget *> charts =
        StatisticsTabs->currentWidget()->findChildren<ChartWidget *>();
    int width = 0;
    int height = 0;
    for (const ChartWidget *chart : charts) {
        width = std::max(width, chart->width());
        height += chart->height();
    }
    // The 1-pixel floor keeps the image valid when the page holds no chart or the charts have no
    // size yet.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int top = 0;
    for (const ChartWidget *chart : charts) {
        painter.drawImage(0, top, chart->toImage());
        top += chart->height();
    }
    return image;
}

} // namespace tvk::tools
