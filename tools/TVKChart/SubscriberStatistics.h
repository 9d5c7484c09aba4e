#pragma once

#include "ChartPoint.h"
#include "SqlDateTime.h"

#include <QtGlobal>
#include <vector>

namespace tvk::tools {

// What TVKChart shows, read in one go from the server.
struct SubscriberStatistics {
    static constexpr int Months = 24;

    SqlDateTime serverTime; // when the figures were read, by the database server's clock
    // Open accounts per subscriber type (userinfo.usertype), in the type's order.
    std::vector<client::ChartPoint> byType;
    // Accounts opened per month (userinfo.openday), the last Months months, oldest first.
    std::vector<client::ChartPoint> openingsByMonth;
    qint64 openAccounts = 0;
    qint64 closedAccounts = 0; // userinfo rows whose username reads "已退户"
    // Accounts closed per month (BoxHistory rows of kind "退户"), the last Months months.
    std::vector<client::ChartPoint> closingsByMonth;
};

} // namespace tvk::tools
