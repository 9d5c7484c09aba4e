#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace tvk::client {

// A charge that cannot be computed as asked: no fee to share the amount by, an amount that is
// not a number, a month count out of range. It ends the operator's request; the screen lets it
// through to the application-wide error display, which shows message() (what() is the same
// text in UTF-8).
class ChargeError : public std::exception {
public:
    explicit ChargeError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace tvk::client
