#pragma once

#include <QString>
#include <QtGlobal>
#include <utility>
#include <variant>

namespace tvk::protocol {

// Why a decode or a connection attempt failed, in words fit for a log or an error reply.
struct Failure {
    QString message;
};

// Either a value or a Failure: what the protocol layer returns for failures the caller
// expects and handles (a malformed message, a refused server), instead of throwing.
//
//     Result<Hello> hello = decodeHello(map);
//     if (!hello)
//         return reject(hello.error());
//     use(hello.value());
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure)
        : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & {
        Q_ASSERT(ok());
        return std::get<0>(m_state);
    }
    T &value() & {
        Q_ASSERT(ok());
        return std::get<0>(m_state);
    }
    T &&value() && {
        Q_ASSERT(ok());
        return std::get<0>(std::move(m_state));
    }
    const T *operator->() const { return &value(); }

    const QString &error() const {
        Q_ASSERT(!ok());
        return std::get<1>(m_state).message;
    }

private:
    std::variant<T, Failure> m_state;
};

} // namespace tvk::protocol
