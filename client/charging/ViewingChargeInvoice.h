#pragma once

#include "InvoiceFieldFile.h"
#include "Money.h"
#include "SqlDateTime.h"

#include <QString>

namespace tvk::client {

// The invoice of a booked viewing charge: its nine fields in the invoice field file of the
// current directory, then Printdirect when the operator asked for the print.
class ViewingChargeInvoice {
public:
    struct Receipt {
        QString cardNumber;
        QString receiptId;
        QString subscriberName;
        QString address;
        Money money; // the receipt's amount
        QString operatorName;
        SqlDateTime date; // the server's time, read just before writing
    };

    // The fields in the order the charging screens write them: PfItem is "收视费", PfCash the
    // amount in its shortest form, PfBigMoney its capitals, PfDate the short date.
    static InvoiceFieldFile::FieldTexts fields(const Receipt &receipt);

    // Writes the field file and, when print is set, prints it. Throws ClientError (the file,
    // the layout, the printer) or ChargeError (an amount the capitals cannot write).
    static void issue(const Receipt &receipt, bool print);
};

} // namespace tvk::client
