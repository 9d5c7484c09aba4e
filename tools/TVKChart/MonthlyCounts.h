#pragma once

#include "ChartPoint.h"
#include "SqlDateTime.h"

#include <vector>

namespace tvk::tools {

// Counts per calendar month over the last few months up to and including the month of a
// given day, oldest first, labelled "yyyy-MM". Months without rows count 0, so that every
// chart of months has the same bars; rows of other months are left out.
class MonthlyCounts {
public:
    MonthlyCounts(SqlDateTime today, int months);

    // Midnight of the first day of the oldest month: the lower bound of the query.
    SqlDateTime firstDay() const { return m_firstDay; }
    void add(int year, int month, double count);
    const std::vector<client::ChartPoint> &points() const { return m_points; }

private:
    SqlDateTime m_firstDay;
    std::vector<client::ChartPoint> m_points;
};

} // namespace tvk::tools
