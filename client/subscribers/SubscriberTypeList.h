#pragma once

class QComboBox;
class QString;

namespace tvk::client {

class TDataModule12;

// The subscriber types an operator may choose: the Feestatic names of the fee table, read
// fresh from the server (another counter may have added a type since the start).
class SubscriberTypeList {
public:
    // Empties the combo box's items and adds every type name in the order the server returns
    // them ("select Feestatic from ChargeSort" on CDSQuery).
    static void fill(TDataModule12 &data, QComboBox &types);
    // Moves CDSChargeSort to the fee row of a subscriber type: the row whose Feestatic equals
    // the type with the blanks around it removed, letter case aside. False when there is none.
    static bool selectFeeRow(TDataModule12 &data, const QString &type);
};

} // namespace tvk::client
