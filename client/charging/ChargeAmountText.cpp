/*
 * Wraps Money::parse so that unreadable amount text becomes a ChargeError quoting the text.
 */
#include "ChargeAmountText.h"

#include "ChargeError.h"

namespace tvk::client {

Money ChargeAmountText::parse(const QString &text) {
    if (const std::optional<Money> amount = Money::parse(text))
        return *amount;
    throw ChargeError(QStringLiteral("“%1”不是有效的金额。").arg(text));
}

} // namespace tvk::client
