/*
 * Builds the nine invoice fields of a booked viewing charge from a receipt and writes them to the
 * invoice field file. Printdirect runs only after that write has returned and only when print is
 * set, so an exception from building or writing the fields stops the print as well.
 */
#include "ViewingChargeInvoice.h"

#include "AmountInCapitals.h"
#include "Printdirect.h"
#include "SqlLiteral.h"

namespace tvk::client {

InvoiceFieldFile::FieldTexts ViewingChargeInvoice::fields(const Receipt &receipt) {
    // The item is stored data on the printed invoice: never translated.
    return {
        {InvoiceField::CardNo, receipt.cardNumber},
        {InvoiceField::ReceiptId, receipt.receiptId},
        {InvoiceField::Name, receipt.subscriberName},
        {InvoiceField::Item, QStringLiteral("收视费")},
        {InvoiceField::Cash, receipt.money.toString()},
        {InvoiceField::BigMoney, AmountInCapitals(receipt.money)},
        {InvoiceField::Operator, receipt.operatorName},
        {InvoiceField::Date, SqlLiteral::dateToStr(receipt.date)},
        {InvoiceField::Address, receipt.address},
    };
}

void ViewingChargeInvoice::issue(const Receipt &receipt, bool print) {
    InvoiceFieldFile().write(fields(receipt));
    if (print)
        Printdirect();
}

} // namespace tvk::client
