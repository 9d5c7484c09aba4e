#include "CardNumberText.h"

#include "SqlLiteral.h"

#include <QKeyEvent>
#include <algorithm>

namespace tvk::client {

namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

bool CardNumberText::isDigits(const QString &typed) {
    const QString digits = typed.trimmed();
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isAsciiDigit);
}

std::optional<qint64> CardNumberText::parse(const QString &typed) {
    if (!isDigits(typed))
        return std::nullopt;
    const std::optional<QString> number = SqlLiteral::integer(typed);
    if (!number)
        return std::nullopt;
    return number->toLongLong();
}

bool CardNumberText::keyPasses(const QKeyEvent &key) {
    if (key.key() == Qt::Key_Backspace)
        return true;
    const QString typed = key.text();
    return std::all_of(typed.begin(), typed.end(), [](QChar c) {
        return isAsciiDigit(c) || c.category() == QChar::Other_Control;
    });
}

} // namespace tvk::client
