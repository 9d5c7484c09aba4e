/*
 * Builds the T-SQL text the counter client sends, one batch per operation, with statements joined
 * by CR through joined. Every value passes through the literals helpers, so text is quoted and
 * dates and amounts are formatted as the client writes them. Each procedure batch declares
 * @retstat, executes the procedure into it and ends with a select. Where there is a receipt
 * number, that select returns it first and the status last, which is the layout
 * CounterSession::call reads back.
 */
#include "CounterBatches.h"

#include "SqlLiterals.h"

namespace tvk::test {

namespace {

// A null QString becomes the keyword null, while an empty one becomes two quotes.
QString textOrNull(const QString &value) {
    return value.isNull() ? QStringLiteral("null") : literals::text(value);
}

// The values follow the column list order; the charge id is repeated on every line so stage's
// delete can find them.
QString stagedLine(const QString &chargeId, const ChargeLine &line) {
    return QStringLiteral("insert into Tempcharge(chargeid,cardno,classid,money,monthfee,"
                          "startdate,enddate,operator) values(%1,%2,%3,%4,%5,%6,%7,%8)")
        .arg(literals::text(chargeId), QString::number(line.card), QString::number(line.classId),
             literals::money(line.money), literals::money(line.monthFee),
             literals::date(line.start), literals::date(line.end), textOrNull(line.operatorName));
}

} // namespace

// The delete comes first, so staging the same charge id again replaces its lines instead of adding
// to them; an empty vector only clears.
QString CounterBatches::stage(const QString &chargeId, const std::vector<ChargeLine> &lines) {
    QStringList statements{
        QStringLiteral("delete Tempcharge where chargeid=%1").arg(literals::text(chargeId))};
    for (const ChargeLine &line : lines)
        statements << stagedLine(chargeId, line);
    return joined(statements);
}

QString CounterBatches::book(const QString &chargeId) {
    // The output receipt number fits varchar(14); selecting it before @retstat puts the status in
    // the last column.
    return joined({QStringLiteral("declare @retstat int,@receiptid varchar(14)"),
                   QStringLiteral("Execute @retstat=tvk_usercharge %1,@receiptid output")
                       .arg(literals::text(chargeId)),
                   QStringLiteral("select @receiptid,@retstat")});
}

// Only the status is selected, so the reply row has a single column.
QString CounterBatches::cancel(const QString &receiptId, qint64 card) {
    return joined({QStringLiteral("declare @retstat int"),
                   QStringLiteral("Execute @retstat=tvk_delcharge %1,%2")
                       .arg(literals::text(receiptId), QString::number(card)),
                   QStringLiteral("select @retstat")});
}

QString CounterBatches::chargeService(qint64 card, int serviceId, const QString &rate,
                                      const QString &operatorName, const QString &items) {
    // rate is inserted as given, unquoted: it must already be a numeric literal or null, unlike
    // the operator and item texts.
    return joined({QStringLiteral("declare @retstat int,@receiptid varchar(14)"),
                   QStringLiteral("Execute @retstat=tvk_servicefee %1,%2,%3,%4,%5,@receiptid "
                                  "OUTPUT")
                       .arg(QString::number(card), QString::number(serviceId), rate,
                            literals::text(operatorName), literals::text(items)),
                   QStringLiteral("select @receiptid,@retstat")});
}

QString CounterBatches::closeAccount(qint64 card) {
    return joined({QStringLiteral("declare @retstat int"),
                   QStringLiteral("Execute @retstat=tvk_BoxHistory %1").arg(card),
                   QStringLiteral("select @retstat")});
}

QString CounterBatches::logOperation(qint64 card, const QString &operatorName,
                                     const QString &text) {
    return joined(
        {QStringLiteral("declare @retstat int"),
         QStringLiteral("Execute @retstat=tvk_Insopercode %1,%2,%3")
             .arg(QString::number(card), literals::text(operatorName), literals::text(text)),
         QStringLiteral("select @retstat")});
}

} // namespace tvk::test
