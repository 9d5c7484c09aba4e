#pragma once

#include "Money.h"

#include <QDate>
#include <QStringList>

namespace tvk::client {

// One line of the charge grid: what one class is charged and the period it buys. The grid's
// columns are "类编号", "收费金额", "月收视费", "起始日期", "截至日期"; cells() gives their
// texts. Posting reads the same texts back, so the amount is kept in whole fen.
struct ChargeLine {
    // How the monthly fee column writes the fee: by months in its shortest decimal form (15,
    // 12.5), by amount with two decimals (15.00).
    enum class FeeForm { Shortest, TwoDecimals };

    static constexpr QStringView DefaultDateFormat = u"yyyy-MM-dd";

    int classNumber = 0;
    Money amount; // whole fen
    Money monthlyFee;
    FeeForm feeForm = FeeForm::Shortest;
    QDate startDate;
    QDate endDate;

    // The five cell texts; dates in the client's short date format.
    QStringList cells(QStringView dateFormat = DefaultDateFormat) const;

    bool operator==(const ChargeLine &) const = default;
};

} // namespace tvk::client
