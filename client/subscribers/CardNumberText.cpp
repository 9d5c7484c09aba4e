#include "CardNumberText.h"

#include "SqlLiteral.h"

#include <algorithm>

namespace tvk::client {

bool CardNumberText::isDigits(const QString &typed) {
    const QString digits = typed.trimmed();
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.unicode() >= '0' && c.unicode() <= '9';
    });
}

std::optional<qint64> CardNumberText::parse(const QString &typed) {
    if (!isDigits(typed))
        return std::nullopt;
    const std::optional<QString> number = SqlLiteral::integer(typed);
    if (!number)
        return std::nullopt;
    return number->toLongLong();
}

} // namespace tvk::client
