#pragma once

#include "ChargeLines.h"
#include "ClassStatus.h"
#include "Money.h"

#include <QDate>
#include <vector>

namespace tvk::client {

// How the viewing-service charging screen turns the ticked classes into charge lines: by a
// number of months, or by a sum of money shared among the classes in proportion to their
// fees (docs/charging.md). Only classes that are ticked and not stopped are charged, in the
// order of the class tree. Dates are compared with the server's date of the computation.
class ChargeComputation {
public:
    static constexpr int MaxMonths = 120;

    // classes in the order of the class tree; serverDate is the date of the server's time.
    ChargeComputation(std::vector<ClassStatus> classes, QDate serverDate);

    // Every charged class gets a new line at the bottom (its old line removed): fee × months,
    // from its start date to the same day months later (the month's last day when shorter).
    // Lines of other classes stay. Throws ChargeError for a month count outside 0 to 120.
    void byMonths(ChargeLines &lines, int months) const;

    // Removes every line, then shares the amount among the charged classes in proportion to
    // their fees; every class gets the same number of days, the amount's worth of months of
    // 30.5 days at the sum of their fees, rounded up. Throws ChargeError when the fees add up
    // to zero (the lines stay removed), or the amount is negative or not whole fen.
    void byAmount(ChargeLines &lines, Money amount) const;

    // ceil(amount × 30.5 / feeSum) in whole days, exactly; feeSum above zero, amount not
    // negative.
    static qint64 daysBought(Money amount, Money feeSum);

private:
    std::vector<ClassStatus> chargedClasses() const;
    // The day after the end date when that is still ahead of the server's date, else the
    // server's date: an end date of today is not followed by the next day.
    QDate firstUnpaidDay(const ClassStatus &status) const;
    QDate startByMonths(const ClassStatus &status) const;
    QDate startByAmount(const ClassStatus &status) const;

    std::vector<ClassStatus> m_classes;
    QDate m_serverDate;
};

} // namespace tvk::client
