#pragma once

#include "InvoiceFieldFile.h"
#include "Money.h"
#include "SqlDateTime.h"
#include "Value.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

namespace tvk::client {

class TDataModule12;

// The steps of one custom service charge on the server, through the scratch data set
// CDSQuery: booking the receipt with tvk_servicefee (its chargetype is the item's number),
// the operation log entry, and the invoice field file dated with the server's time. Every
// value goes into the statements through SqlLiteral.
class ServiceCharge {
    Q_DECLARE_TR_FUNCTIONS(ServiceCharge)
public:
    // What is charged, to whom, by whom.
    struct Order {
        qint64 cardNumber = 0;
        Value itemNumber;          // the item's serid; NULL without an item
        std::optional<Money> rate; // the item's fee; nullopt when it has none
        QString item;              // the item's name, blanks around it removed
        QString operatorName;
        QString subscriberName;
        QString address;
    };

    explicit ServiceCharge(TDataModule12 &data);

    // Books the charge; the new receipt's number, or nullopt when the procedure reports a
    // status other than 0 (nothing was booked). A statement the server refuses is thrown.
    std::optional<QString> book(const Order &order);
    // Writes the log entry of a booked charge; false when tvk_Insopercode reports a status
    // other than 0.
    bool log(const Order &order, const QString &receiptId);
    // Writes the invoice of a booked charge into the invoice field file of the current
    // directory, dated with the server's time. Throws ClientError when the file cannot be
    // written.
    void writeInvoice(const Order &order, const QString &receiptId);

    // The tvk_servicefee batch, its log text, and the fields of its invoice.
    static QString bookingBatch(const Order &order);
    static QString logText(const QString &item, const QString &receiptId);
    static InvoiceFieldFile::FieldTexts invoiceFields(const Order &order, const QString &receiptId,
                                                      SqlDateTime serverTime);

private:
    SqlDateTime serverTime();

    TDataModule12 &m_data;
};

} // namespace tvk::client
