#pragma once

#include "Money.h"

#include <QDate>

namespace tvk::client {

// What the charge computation needs to know of one program class of the subscriber, as the
// class tree shows it: the class's fee from the subscriber's fee row, its status columns and
// whether the operator ticked it.
struct ClassStatus {
    int number = 0;   // class number n
    Money monthlyFee; // fee cn of the fee row
    QDate endDate;    // date part of enddayn: the last day paid for, or the stop date
    int keptDays = 0; // Stan: paid days kept while the class is stopped
    bool ticked = false;
    bool stopped = false; // the tree shows the class as stopped

    // Stopped classes are never charged; they have to be reopened first.
    bool isCharged() const { return ticked && !stopped; }
};

} // namespace tvk::client
