/*
 * Carries a charge from its lines to a booked receipt. post stages the lines under a batch id made
 * from the card number and the computer name, books that batch through the charge procedure, logs
 * and shows the receipt, issues the invoice and reads the status again. Each step catches its own
 * errors, shows a message and hands back a result, so post decides in one switch what still runs.
 * After a booking the server accepted, a failed log entry or invoice is only reported. All data
 * comes from the data module of the ScreenContext held in the shared ChargingScreenState.
 */
#include "ViewingChargePosting.h"

#include "AccountRecords.h"
#include "ChargeBatchId.h"
#include "ChargeError.h"
#include "ChargeProcedures.h"
#include "ChargingScreenState.h"
#include "ClientError.h"
#include "CurrentOperator.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TempchargeStaging.h"
#include "ViewingChargeInvoice.h"

namespace tvk::client {

namespace {

// The error's own text, as the application's error display would show it.
QString errorText(const std::exception &error) {
    // ClientError is tried before ChargeError; any other exception falls back to what(), read as
    // UTF-8.
    if (const auto *client = dynamic_cast<const ClientError *>(&error))
        return client->message();
    if (const auto *charge = dynamic_cast<const ChargeError *>(&error))
        return charge->message();
    return QString::fromUtf8(error.what());
}

Money moneyOf(const ClientDataSet &receipt) {
    const Value money = receipt.value(QStringLiteral("Money"));
    // A Money column that is NULL or holds another type yields a default Money instead of an
    // error.
    return money.type() == Value::Type::Money ? money.asMoney() : Money();
}

} // namespace

QString ViewingChargePosting::stagingFailedText() {
    return tr("交费充值过程出错！无法将充值记录提交到临时表。");
}

QString ViewingChargePosting::bookingFailedText() {
    return tr("交费充值过程出错！存储过程运行失败。");
}

QString ViewingChargePosting::invoiceFailedText() {
    return tr("交费已记账，发票打印出错！");
}

// The log entry is stored data: never translated.
QString ViewingChargePosting::logText(const QString &moneyText, const QString &receiptId) {
    return QStringLiteral("收视费:￥") + moneyText + QStringLiteral("发票编号:") + receiptId;
}

qint64 ViewingChargePosting::cardNumber() const {
    const Value card = m_state.context.data.CDSUserinfo->value(QStringLiteral("cardno"));
    // A card number that is NULL or not an integer reads as 0, and that 0 then goes into the batch
    // id, the staged rows and the log entry.
    return card.type() == Value::Type::Integer ? card.asInteger() : 0;
}

QString ViewingChargePosting::operatorName() const {
    return m_state.context.currentOperator.name();
}

void ViewingChargePosting::post(const ChargeLines &lines, bool printInvoice) {
    // With no lines nothing is staged or booked, and the tree and the lines stay as they are.
    if (lines.isEmpty())
        return;
    // The one staging object carries the batch id to the booking call and clears that same batch
    // when a step fails.
    TempchargeStaging staging(
        m_state.context.data,
        ChargeBatchId::of(cardNumber(), ChargeBatchId::computerName(m_state.context)));
    if (!stage(staging, lines))
        return;
    // Refused and ReceiptMissing leave the lines and the tree in place for the operator. The
    // invoice runs before the status is read again, while CDSreceiptreg still holds the receipt
    // that showReceipt opened.
    switch (bookAndShowReceipt(staging)) {
    case Outcome::Refused:
    case Outcome::ReceiptMissing:
        return;
    case Outcome::RefusedAsStale:
    case Outcome::Failed:
        rereadStatus();
        return;
    case Outcome::Booked:
        issueInvoice(printInvoice);
        rereadStatus();
        return;
    }
}

bool ViewingChargePosting::stage(TempchargeStaging &staging, const ChargeLines &lines) {
    try {
        // Only a ClientError is caught here; an exception of any other type leaves post without
        // booking.
        staging.stage(lines, cardNumber(), operatorName());
        return true;
    } catch (const ClientError &) {
        // The operator learns that the charge did not reach the server; the server's own
        // words about a refused row tell him nothing he can act on.
        deleteStagedRows(staging);
        m_state.context.messages.showMessage(stagingFailedText());
        return false;
    }
}

ViewingChargePosting::Outcome ViewingChargePosting::bookAndShowReceipt(TempchargeStaging &staging) {
    try {
        const ChargeProcedures::Booking booking =
            ChargeProcedures(m_state.context.data).userCharge(staging.batchId());
        // A non-zero status is a refusal: the staged rows are not deleted on this path, and
        // refusedAsStale alone decides whether the tree is rebuilt.
        if (booking.status != 0) {
            m_state.context.messages.showMessage(bookingFailedText());
            return ChargeProcedures::refusedAsStale(booking.status) ? Outcome::RefusedAsStale
                                                                    : Outcome::Refused;
        }
        // logBooking catches its own failures, so the outcome rests only on whether the receipt
        // can be read back.
        logBooking(booking.receiptId);
        // A booked receipt that reads back empty skips the invoice, which would need its row.
        return showReceipt(booking.receiptId) ? Outcome::Booked : Outcome::ReceiptMissing;
    } catch (const std::exception &) {
        // Whatever broke the booking, the operator gets the charge's own message and the
        // status as the server now holds it.
        deleteStagedRows(staging);
        m_state.context.messages.showMessage(bookingFailedText());
        return Outcome::Failed;
    }
}

void ViewingChargePosting::deleteStagedRows(TempchargeStaging &staging) {
    try {
        staging.clear();
    } catch (const ClientError &) {
        // The failure is reported right after this; rows left behind are deleted by this
        // workstation's next charge of the subscriber, which clears its batch first.
    }
}

void ViewingChargePosting::logBooking(const QString &receiptId) {
    TDataModule12 &data = m_state.context.data;
    // Starting at -1 means an exception thrown before writeLog returns still leads to the
    // log-failed message.
    int status = -1;
    try {
        const ClientDataSet &receipt =
            data.query(QStringLiteral("select * from receiptreg where receiptid=") +
                       SqlLiteral::text(receiptId));
        // The receipt is read through its own query because CDSreceiptreg is reopened only later.
        // When no row matches, the money text is empty, and the entry still names the receipt id.
        const QString money = receipt.isEmpty() ? QString() : moneyOf(receipt).toString();
        status =
            AccountRecords(data).writeLog(cardNumber(), operatorName(), logText(money, receiptId));
    } catch (const ClientError &) {
        // A log entry that could not be written is reported like one the procedure refused;
        // the receipt is booked either way.
    }
    if (status != 0)
        m_state.context.messages.showMessage(AccountRecords::logFailedMessage());
}

bool ViewingChargePosting::showReceipt(const QString &receiptId) {
    ClientDataSet &receipt = *m_state.context.data.CDSreceiptreg;
    // Closing first lets the command text be replaced. Reopening runs the new query, and the data
    // set stays open on the receipt for issueInvoice.
    receipt.close();
    receipt.setCommandText(QStringLiteral("select * from receiptreg where receiptid=") +
                           SqlLiteral::text(receiptId));
    receipt.open();
    return !receipt.isEmpty();
}

void ViewingChargePosting::issueInvoice(bool print) {
    TDataModule12 &data = m_state.context.data;
    try {
        // The invoice date comes from the server's clock, not from the workstation.
        const SqlDateTime now =
            data.query(QStringLiteral("select getdate()")).value(0).asDateTime();
        const ClientDataSet &subscriber = *data.CDSUserinfo;
        const ClientDataSet &receipt = *data.CDSreceiptreg;
        ViewingChargeInvoice::issue({subscriber.displayText(QStringLiteral("cardno")),
                                     receipt.displayText(QStringLiteral("receiptid")).trimmed(),
                                     subscriber.displayText(QStringLiteral("username")),
                                     subscriber.displayText(QStringLiteral("addr")),
                                     moneyOf(receipt), operatorName(), now},
                                    print);
    } catch (const std::exception &error) {
        // This catches any exception, including a ChargeError from writing the amount in capitals.
        // The fixed text is followed by the error's own text.
        m_state.context.messages.showMessage(invoiceFailedText() + errorText(error));
    }
}

void ViewingChargePosting::rereadStatus() {
    // CDSUserstatus is refreshed first so that the tree is rebuilt from the row the server now
    // holds; loadStatusTree also empties the lines of every tab.
    m_state.context.data.CDSUserstatus->refresh();
    m_state.loadStatusTree();
}

} // namespace tvk::client
