#include "ChargeProcedures.h"

#include "SqlLiteral.h"
#include "TDataModule12.h"

namespace tvk::client {

namespace {

// Statements of one batch are separated by a carriage return, as the server's batches are.
const QChar BatchSeparator = u'\r';

// tvk_usercharge's statuses for lines that no longer fit the status row: a class stopped
// meanwhile (5), a class whose end date moved past the line's start (6).
constexpr int ClassStoppedMeanwhile = 5;
constexpr int EndDateMovedMeanwhile = 6;

int statusOf(const Value &value) {
    return value.type() == Value::Type::Integer ? int(value.asInteger()) : -1;
}

QString textOf(const Value &value) {
    return value.type() == Value::Type::Text ? value.asText().trimmed() : QString();
}

} // namespace

ChargeProcedures::Booking ChargeProcedures::userCharge(const QString &batchId) {
    const QString sql = QStringLiteral("declare @retstat int,@receiptid varchar(14)") +
                        BatchSeparator + QStringLiteral("Execute @retstat=tvk_usercharge ") +
                        SqlLiteral::text(batchId) + QStringLiteral(",@receiptid output") +
                        BatchSeparator + QStringLiteral("select @receiptid,@retstat");
    const ClientDataSet &result = m_data.query(sql);
    if (result.isEmpty())
        return {};
    return {statusOf(result.value(1)), textOf(result.value(0))};
}

int ChargeProcedures::delCharge(const QString &receiptId, qint64 cardNumber) {
    const QString sql = QStringLiteral("declare @retstat int,@receiptid varchar(14)") +
                        BatchSeparator + QStringLiteral("Execute @retstat=tvk_delcharge ") +
                        SqlLiteral::text(receiptId) + u',' + SqlLiteral::integer(cardNumber) +
                        BatchSeparator + QStringLiteral("select @retstat");
    const ClientDataSet &result = m_data.query(sql);
    return result.isEmpty() ? -1 : statusOf(result.value(0));
}

bool ChargeProcedures::refusedAsStale(int status) {
    return status == ClassStoppedMeanwhile || status == EndDateMovedMeanwhile;
}

} // namespace tvk::client
