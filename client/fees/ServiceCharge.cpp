/*
 * Builds the tvk_servicefee batch and runs it on CDSQuery, then reads the receipt number and the
 * status from its single row. The log entry goes through AccountRecords, and the invoice goes to
 * the invoice field file. book must run first, because log and writeInvoice take the receipt
 * number it returns. The static builders touch no data set, so their text can be checked on its
 * own.
 */
#include "ServiceCharge.h"

#include "AccountRecords.h"
#include "AmountInCapitals.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

namespace tvk::client {

namespace {

// Statements of one batch are separated by a carriage return, as the server's batches are.
const QChar BatchSeparator = u'\r';

// A missing item or fee goes to the procedure as NULL, which it refuses with its status, so
// that the operator sees the charge's own failure message and nothing is booked.
QString numberOrNull(const Value &number) {
    // Only an Integer serid is passed as a number; NULL or any other kind becomes null.
    return number.type() == Value::Type::Integer ? SqlLiteral::integer(number.asInteger())
                                                 : QStringLiteral("null");
}

QString amountOrNull(const std::optional<Money> &amount) {
    return amount ? SqlLiteral::money(*amount) : QStringLiteral("null");
}

} // namespace

ServiceCharge::ServiceCharge(TDataModule12 &data)
    : m_data(data) {}

QString ServiceCharge::bookingBatch(const Order &order) {
    // The arguments are positional: card, item number, fee, operator, item name, then the output
    // receipt id.
    const QStringList arguments = {SqlLiteral::integer(order.cardNumber),
                                   numberOrNull(order.itemNumber),
                                   amountOrNull(order.rate),
                                   SqlLiteral::text(order.operatorName),
                                   SqlLiteral::text(order.item),
                                   QStringLiteral("@receiptid OUTPUT")};
    // The last select returns the receipt id in column 0 and the procedure's status in column 1,
    // and book reads the row in exactly that way.
    return QStringLiteral("DECLARE @RC int") + BatchSeparator +
           QStringLiteral("DECLARE @receiptid varchar(14)") + BatchSeparator +
           QStringLiteral("EXEC @RC = tvk_servicefee ") + arguments.join(u',') + BatchSeparator +
           QStringLiteral("select @receiptid,@RC");
}

std::optional<QString> ServiceCharge::book(const Order &order) {
    const ClientDataSet &result = m_data.query(bookingBatch(order));
    // An empty result leaves nothing to read, so the charge counts as not booked.
    if (result.isEmpty())
        return std::nullopt;
    const Value status = result.value(1);
    const Value receiptId = result.value(0);
    // A zero status with a receipt id that is not text, such as NULL, is still reported as not
    // booked.
    if (status.type() != Value::Type::Integer || status.asInteger() != 0 ||
        receiptId.type() != Value::Type::Text)
        return std::nullopt;
    // Blanks around the receipt number are removed before it goes into the log and the invoice.
    return receiptId.asText().trimmed();
}

QString ServiceCharge::logText(const QString &item, const QString &receiptId) {
    return tr("服务收费:") + item + tr(";收据编号:") + receiptId;
}

bool ServiceCharge::log(const Order &order, const QString &receiptId) {
    // writeLog returns the procedure's status, and only 0 counts as success.
    return AccountRecords(m_data).writeLog(order.cardNumber, order.operatorName,
                                           logText(order.item, receiptId)) == 0;
}

SqlDateTime ServiceCharge::serverTime() {
    // The invoice date comes from the server's clock, not the workstation's. The query replaces
    // whatever CDSQuery held before.
    return m_data.query(QStringLiteral("select getdate()")).value(0).asDateTime();
}

InvoiceFieldFile::FieldTexts
ServiceCharge::invoiceFields(const Order &order, const QString &receiptId, SqlDateTime serverTime) {
    // A booked charge always had a fee: the procedure refuses one without.
    const Money rate = order.rate.value_or(Money());
    return {
        {InvoiceField::CardNo, QString::number(order.cardNumber)},
        {InvoiceField::ReceiptId, receiptId},
        {InvoiceField::Name, order.subscriberName},
        {InvoiceField::Item, order.item},
        {InvoiceField::Cash, rate.toString()},
        {InvoiceField::BigMoney, AmountInCapitals(rate)},
        {InvoiceField::Operator, order.operatorName},
        {InvoiceField::Date, SqlLiteral::dateToStr(serverTime)},
        {InvoiceField::Address, order.address},
    };
}

void ServiceCharge::writeInvoice(const Order &order, const QString &receiptId) {
    InvoiceFieldFile().write(invoiceFields(order, receiptId, serverTime()));
}

} // namespace tvk::client
