#pragma once

#include "SqlDateTime.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace tvk {

// The IC card's date encoding: a calendar of twelve 31-day months counted from 1 January
// 2000 (code 0), so (year - 2000) * 372 + (month - 1) * 31 + (day - 1). The card keeps a
// code in 16 bits: 2176-03-02 (65535) is the last date that fits, and a date before 2000
// has no code either.
class DayCode {
public:
    static constexpr int Largest = 65535;

    // The code of a date written "yyyymmdd", computed as year * 372 + month * 31 + day -
    // 744032; nullopt for text that is not eight digits with a month 1..12 and a day 1..31,
    // or for a date whose code lies outside 0..65535.
    static std::optional<int> fromText(QStringView yyyymmdd);
    static std::optional<int> fromDate(SqlDateTime date);

    // The date a code stands for, "yyyy-MM-dd"; codes are positions in the 31-day calendar,
    // so a code may name a day that months shorter than 31 days lack ("2005-02-30").
    // Empty for a code outside 0..65535.
    static QString toText(int code);

    static bool fits(int code) { return code >= 0 && code <= Largest; }
};

} // namespace tvk
