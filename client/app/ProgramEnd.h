#pragma once

#include <exception>

namespace tvk::client {

// Ends the program from deep inside the start-up, as the first run without a stored server
// address does from within the connection attempt: thrown through the data module's
// construction (it is not a ClientError, so nobody treats it as a failed connection) and
// caught by StartupSequence, which then creates no window.
class ProgramEnd : public std::exception {
public:
    const char *what() const noexcept override { return "the program ends"; }
};

} // namespace tvk::client
