#pragma once

#include "BenchSession.h"
#include "LoadSettings.h"
#include "Worker.h"

#include <random>

namespace tvk::bench {

// The subscriber query screen's keyset paging: the first page, a page in the middle and the
// last page, each without and with a name condition, built as the screen builds them.
// Series: first, middle, last, first+name, middle+name, last+name; a page that takes two
// requests (the first and the last: the key bound, then the rows) counts both.
class PageWorker final : public Worker {
public:
    PageWorker(const LoadSettings &settings, int index);
    void setUp() override;
    void runOnce(Measurements &measurements) override;

private:
    struct Filter {
        QString condition; // appended after "where 1=1 "
        QString suffix;    // of the series names
    };
    void firstPage(const Filter &filter, Measurements &measurements);
    void middlePage(const Filter &filter, Measurements &measurements);
    void lastPage(const Filter &filter, Measurements &measurements);
    qint64 keyBound(const QString &aggregate, const Filter &filter);
    void page(const QString &sql);

    BenchSession m_session;
    std::mt19937_64 m_random;
    std::uniform_int_distribution<qint64> m_middleCard;
};

} // namespace tvk::bench
