#pragma once

#include <QString>
#include <vector>

namespace tvk::client {

// The card data holder: the image of a subscriber's IC card prepared before it is written
// (by the new-subscriber screen and the card reissue screen). One instance for the run.
struct TCardInfo {
    QString CardNo;     // the card number in decimal
    QString HolderName; // the subscriber's name
    QString CardCode;   // the fixed card access code (a setting; the same for every card)
    QString CardDate;   // the date of the image as "yyyymmdd" (the server's date)
    // Entries 0..15: day codes of the end dates of classes 1..16; entry 16: the card date's.
    std::vector<int> DayCodes;
    int Count = 0; // set to 0 when the image is prepared; not written to the card
};

} // namespace tvk::client
