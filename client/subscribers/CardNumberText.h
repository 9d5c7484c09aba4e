#pragma once

#include <QString>
#include <optional>

class QKeyEvent;

namespace tvk::client {

// A card number as an operator types it: ASCII digits only, blanks around them allowed.
// Signs, letters and anything else make it no card number, so nothing typed can reach a
// statement but the number itself.
class CardNumberText {
public:
    // The trimmed text is one or more ASCII digits (however many).
    static bool isDigits(const QString &typed);
    // The number, when the text is digits that fit in 64 bits; nullopt otherwise.
    static std::optional<qint64> parse(const QString &typed);
    // The key filter of a card number entry: of the keys that type something only the
    // digits and Backspace pass; keys that type nothing (arrows, Delete) and shortcuts such
    // as Ctrl+V, which type a control character, pass too, and a pasted text is checked
    // before anything is sent.
    static bool keyPasses(const QKeyEvent &key);
    // A card number as typed into an entry, for a statement: the number, or nullopt with
    // refusal set to what the operator is told (the typed text followed by
    // ": 卡号只能由数字组成。" or, beyond the int column, ": 卡号超出范围。").
    static std::optional<qint32> checked(const QString &typed, QString &refusal);
};

} // namespace tvk::client
