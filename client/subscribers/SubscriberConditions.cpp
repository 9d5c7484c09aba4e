#include "SubscriberConditions.h"

#include "CardNumberText.h"
#include "SqlLiteral.h"

#include <limits>

namespace tvk::client {

namespace {

// A field counts once it holds any character, a blank too; its value is the trimmed text.
bool isGiven(const QString &field) {
    return !field.isEmpty();
}

// " and column like '%value%'", the value a literal: a quote in it is searched for as such.
QString containing(const char *column, const QString &value) {
    return QStringLiteral(" and %1 like ").arg(QLatin1StringView(column)) +
           SqlLiteral::text(u'%' + value.trimmed() + u'%');
}

QString equalTo(const char *column, const QString &value) {
    return QStringLiteral(" and %1 = ").arg(QLatin1StringView(column)) +
           SqlLiteral::text(value.trimmed());
}

// Every subscriber opened on that day, up to and including midnight at the start of the next.
QString openedOn(SqlDateTime day) {
    return QStringLiteral(" and openday between") + SqlLiteral::date(day.date()) +
           QStringLiteral(" and ") + SqlLiteral::date(day.date().addDays(1));
}

} // namespace

SubscriberConditions::Result SubscriberConditions::build(const Fields &fields) {
    Result result;
    QString &text = result.conditions;
    if (isGiven(fields.cardNumber)) {
        const std::optional<QString> number = cardNumberLiteral(fields.cardNumber, result.refusal);
        if (!number)
            return Result{QString(), result.refusal};
        text += QStringLiteral(" and cardno=") + *number;
    }
    if (isGiven(fields.name))
        text += containing("username", fields.name);
    if (!fields.type.isEmpty())
        text += QStringLiteral(" and usertype =") + SqlLiteral::text(fields.type);
    if (fields.openDay)
        text += openedOn(*fields.openDay);
    if (isGiven(fields.identityCard))
        text += containing("sfz", fields.identityCard);
    if (isGiven(fields.telephone))
        text += equalTo("tele", fields.telephone);
    if (isGiven(fields.linkman))
        text += containing("linkman", fields.linkman);
    if (isGiven(fields.address))
        text += containing("addr", fields.address);
    return result;
}

// The entry takes digits only, but a pasted text may hold anything, and a number too long for
// a card number would only be refused by the server.
std::optional<QString> SubscriberConditions::cardNumberLiteral(const QString &typed,
                                                               QString &refusal) {
    const std::optional<qint32> number = CardNumberText::checked(typed, refusal);
    if (!number)
        return std::nullopt;
    return SqlLiteral::integer(*number);
}

} // namespace tvk::client
