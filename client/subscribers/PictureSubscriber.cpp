#include "PictureSubscriber.h"

#include "ClientDataSet.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

namespace tvk::client {

void showPictureSubscriber(TDataModule12 &data, qint64 cardNumber) {
    ClientDataSet &subscriber = *data.CDSUserinfo;
    subscriber.close();
    subscriber.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                              SqlLiteral::integer(cardNumber));
    subscriber.open();
    ClientDataSet &fees = *data.CDSChargeSort;
    if (!fees.isActive())
        fees.open();
    fees.locate(QStringLiteral("Feestatic"), subscriber.value(QStringLiteral("usertype")));
}

} // namespace tvk::client
