#pragma once

#include "SqlDateTime.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

namespace tvk::client {

// The conditions of the subscriber query's condition box as T-SQL: one " and ..." per field
// that holds anything (blanks count), with the field's trimmed value, in the box's order.
// Every value goes in as a literal (names are searched for as typed, a quote in them too);
// a card number that is not a number is refused with the operator's message instead.
class SubscriberConditions {
    Q_DECLARE_TR_FUNCTIONS(SubscriberConditions)

public:
    struct Fields {
        QString cardNumber; // as typed
        QString name;
        QString type; // empty: every type
        std::optional<SqlDateTime> openDay;
        QString identityCard;
        QString telephone;
        QString linkman;
        QString address;
    };

    // The condition text, or the message that says why there is none.
    struct Result {
        QString conditions;
        QString refusal;
        bool isRefused() const { return !refusal.isEmpty(); }
    };

    static Result build(const Fields &fields);

private:
    static std::optional<QString> cardNumberLiteral(const QString &typed, QString &refusal);
};

} // namespace tvk::client
