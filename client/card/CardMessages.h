#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tvk::client {

// The fixed texts the card operations list for the reader's answers.
class CardMessages {
public:
    // "串口及设备连接成功！"
    static QString ready();
    // After a check that failed (or raised an error): the port's line when it did not open,
    // then the card's line for no card or a card of the wrong type.
    static QStringList checkFailed(int portState, int cardState);
    // The line for a write's answer; empty for no answer or one outside the table.
    static QString writeResult(std::optional<int> result);
};

} // namespace tvk::client
