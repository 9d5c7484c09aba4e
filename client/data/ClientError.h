#pragma once

#include <QString>
#include <exception>

namespace tvk::client {

// An error that ends what the operator asked for: the server refused a statement, the
// connection failed, a data set was used in the wrong state. Screens let it through to the
// application-wide error display, which shows message() as it stands.
class ClientError : public std::exception {
public:
    explicit ClientError(QString message, int errorNumber = 0)
        : m_message(std::move(message))
        , m_errorNumber(errorNumber)
        , m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    int errorNumber() const { return m_errorNumber; } // the server's T-SQL number, when known
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    int m_errorNumber;
    QByteArray m_utf8;
};

} // namespace tvk::client
