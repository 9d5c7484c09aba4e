#pragma once

#include <QString>
#include <stdexcept>

namespace tvk::client {

// An error inside the card reader/writer: a card image that exists but cannot be read or
// holds no valid subscriber card. The card operations catch it where the library's own
// errors are caught and report it in their message list.
class CardReaderError : public std::runtime_error {
public:
    explicit CardReaderError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tvk::client
