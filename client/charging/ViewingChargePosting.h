#pragma once

#include "ChargeLines.h"

#include <QCoreApplication>
#include <QString>

namespace tvk::client {

struct ChargingScreenState;
class TempchargeStaging;

// "提交" on the tab "交纳收视费": turns the charge lines into a receipt. The lines are staged
// in Tempcharge under the charge batch id, tvk_usercharge books them, the operation log
// records the receipt, CDSreceiptreg shows it, the invoice field file is written and printed
// when asked, and the status row is read again, which rebuilds the tree and clears the lines.
//
// Once the receipt is booked the operator must see it and the new end dates whatever else
// fails, or the old lines would invite a second charge: a failed log entry or invoice is
// reported and the posting goes on as after a clean booking. A booking the server refuses
// because the status row changed meanwhile rebuilds the tree, so the operator computes anew.
class ViewingChargePosting {
    Q_DECLARE_TR_FUNCTIONS(ViewingChargePosting)
public:
    explicit ViewingChargePosting(ChargingScreenState &state)
        : m_state(state) {}

    // Posts the lines (nothing when there are none) for the subscriber CDSUserinfo shows.
    void post(const ChargeLines &lines, bool printInvoice);

    // The log text of a booked receipt: "收视费:￥60发票编号:20050608000001".
    static QString logText(const QString &moneyText, const QString &receiptId);

    static QString stagingFailedText(); // 交费充值过程出错！无法将充值记录提交到临时表。
    static QString bookingFailedText(); // 交费充值过程出错！存储过程运行失败。
    static QString invoiceFailedText(); // 交费已记账，发票打印出错！ (the error follows)

private:
    enum class Outcome {
        Booked,         // receipt booked and shown
        Refused,        // the server refused the booking: lines and tree stay
        RefusedAsStale, // refused because the status row changed: the tree is rebuilt
        ReceiptMissing, // booked, but the receipt could not be read back: lines and tree stay
        Failed,         // an error ended the booking: the status is read again
    };

    qint64 cardNumber() const;
    QString operatorName() const;
    // Stages the lines; false (staged rows deleted, message shown) when a statement failed.
    bool stage(TempchargeStaging &staging, const ChargeLines &lines);
    Outcome bookAndShowReceipt(TempchargeStaging &staging);
    void deleteStagedRows(TempchargeStaging &staging);
    // The log entry of the receipt; a failure is reported and the posting goes on.
    void logBooking(const QString &receiptId);
    // CDSreceiptreg shows the receipt; false when it holds no row.
    bool showReceipt(const QString &receiptId);
    // The invoice of the receipt CDSreceiptreg shows; a failure is reported.
    void issueInvoice(bool print);
    // CDSUserstatus refreshed and the tree rebuilt (which clears the lines).
    void rereadStatus();

    ChargingScreenState &m_state;
};

} // namespace tvk::client
