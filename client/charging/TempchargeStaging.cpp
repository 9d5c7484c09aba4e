/*
 * Stages the charge lines of one batch as Tempcharge rows. stage first deletes every row carrying
 * the batch id and then runs one insert per line, in line order. insertStatement builds each
 * insert as text, with every value passed through SqlLiteral.
 */
#include "TempchargeStaging.h"

#include "SqlLiteral.h"
#include "TDataModule12.h"

namespace tvk::client {

namespace {

SqlDateTime dayOf(QDate date) {
    // The date at midnight; if SqlDateTime rejects the parts, a default SqlDateTime is used
    // instead.
    return SqlDateTime::fromParts(date.year(), date.month(), date.day()).value_or(SqlDateTime());
}

} // namespace

void TempchargeStaging::clear() {
    m_data.execute(QStringLiteral("delete Tempcharge where chargeid=") +
                   SqlLiteral::text(m_batchId));
}

void TempchargeStaging::stage(const ChargeLines &lines, qint64 cardNumber,
                              const QString &operatorName) {
    // Clearing first means staging the same batch twice leaves only the latest lines.
    clear();
    for (const ChargeLine &line : lines.lines())
        m_data.execute(insertStatement(line, cardNumber, operatorName));
}

QString TempchargeStaging::insertStatement(const ChargeLine &line, qint64 cardNumber,
                                           const QString &operatorName) const {
    // Values follow the column order of the insert below: batch, card, class, amount, fee, start,
    // end, operator.
    const QStringList values = {
        SqlLiteral::text(m_batchId),           SqlLiteral::integer(cardNumber),
        SqlLiteral::integer(line.classNumber), SqlLiteral::money(line.amount),
        SqlLiteral::money(line.monthlyFee),    SqlLiteral::date(dayOf(line.startDate)),
        SqlLiteral::date(dayOf(line.endDate)), SqlLiteral::text(operatorName)};
    return QStringLiteral("insert into Tempcharge(chargeid,cardno,classid,money,monthfee,"
                          "startdate,enddate,operator) values(") +
           values.join(u',') + u')';
}

} // namespace tvk::client
