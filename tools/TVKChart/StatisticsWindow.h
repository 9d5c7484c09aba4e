#pragma once

#include "SubscriberStatistics.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tvk::tools {

class ChartTablePane;

// The window of TVKChart, "用户统计": three tabs, each with charts and the tables of their
// figures — open accounts per subscriber type, openings per month, and closed accounts (open
// against closed as a pie, closings per month as bars) — and the buttons "刷新" (read the
// figures again) and "保存图片" (save the charts of the tab shown as a PNG picture).
class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    using Loader = std::function<SubscriberStatistics()>;

    // loader reads the figures again for "刷新"; it throws ClientError when it cannot.
    explicit StatisticsWindow(Loader loader, QWidget *parent = nullptr);

    void showStatistics(const SubscriberStatistics &statistics);
    // The charts of the tab shown, one under the other, on white.
    QImage currentTabImage() const;

    void RefreshButtonClick();
    void SaveImageButtonClick();

    QPushButton *RefreshButton;
    QPushButton *SaveImageButton;
    QLabel *TimeLabel;
    QTabWidget *StatisticsTabs;
    ChartTablePane *TypePane;
    ChartTablePane *OpeningPane;
    ChartTablePane *ClosedPane;
    ChartTablePane *ClosingPane;

private:
    QWidget *createToolbar();
    void createTabs();

    Loader m_loader;
};

} // namespace tvk::tools
