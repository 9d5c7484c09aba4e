/*
 * Checks card numbers as an operator types them. isDigits accepts trimmed ASCII digits. parse
 * turns them into a 64-bit value through SqlLiteral::integer. checked narrows that value to 32
 * bits, or fills refusal with the text shown to the operator. keyPasses filters the keystrokes of
 * the entry.
 */
#include "CardNumberText.h"

#include "SqlLiteral.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <limits>

namespace tvk::client {

namespace {

// Only '0' to '9' are accepted here, because QChar::isDigit would also accept the digits of other
// scripts.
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
        // A key whose text is empty, such as an arrow or Delete, passes because all_of over no
        // characters is true. A shortcut like Ctrl+V passes because its text is a control
        // character.
        return isAsciiDigit(c) || c.category() == QChar::Other_Control;
    });
}

std::optional<qint32> CardNumberText::checked(const QString &typed, QString &refusal) {
    if (!isDigits(typed)) {
        refusal = typed + QCoreApplication::translate("CardNumberText", ": 卡号只能由数字组成。");
        return std::nullopt;
    }
    const std::optional<qint64> number = parse(typed);
    // No sign can reach this point because isDigits refused it, so only the upper bound needs
    // checking. For example, "2147483648" parses as a 64-bit value but is refused here as out of
    // range.
    if (!number || *number > std::numeric_limits<qint32>::max()) {
        refusal = typed + QCoreApplication::translate("CardNumberText", ": 卡号超出范围。");
        return std::nullopt;
    }
    return qint32(*number);
}

} // namespace tvk::client
