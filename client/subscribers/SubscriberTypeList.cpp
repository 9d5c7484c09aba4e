/*
 * Lists the subscriber type names of ChargeSort in a combo box, and positions CDSChargeSort on the
 * row of a given type.
 */
#include "SubscriberTypeList.h"

#include "TDataModule12.h"

#include <QComboBox>

namespace tvk::client {

void SubscriberTypeList::fill(TDataModule12 &data, QComboBox &types) {
    ClientDataSet &names = data.query(QStringLiteral("select Feestatic from ChargeSort"));
    types.clear();
    for (names.first(); !names.eof(); names.next())
        types.addItem(names.displayText(QStringLiteral("Feestatic")));
}

bool SubscriberTypeList::selectFeeRow(TDataModule12 &data, const QString &type) {
    // Because of the trimming, a type given as " A " finds the row whose Feestatic is "A".
    return data.CDSChargeSort->locate(QStringLiteral("Feestatic"), Value::text(type.trimmed()),
                                      true);
}

} // namespace tvk::client
