/*
 * Makes a card number the current subscriber by reopening CDSUserinfo on that one row, then moves
 * the fee table onto the row of that subscriber's type.
 */
#include "PictureSubscriber.h"

#include "ClientDataSet.h"
#include "SqlLiteral.h"
#include "SubscriberTypeList.h"
#include "TDataModule12.h"

namespace tvk::client {

bool showPictureSubscriber(TDataModule12 &data, qint64 cardNumber) {
    ClientDataSet &subscriber = *data.CDSUserinfo;
    subscriber.close();
    subscriber.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                              SqlLiteral::integer(cardNumber));
    subscriber.open();
    ClientDataSet &fees = *data.CDSChargeSort;
    if (!fees.isActive())
        fees.open();
    // An empty subscriber set stops the && here, so no fee row is looked up for a card that does
    // not exist.
    return !subscriber.isEmpty() && SubscriberTypeList::selectFeeRow(
                                        data, subscriber.displayText(QStringLiteral("usertype")));
}

} // namespace tvk::client
