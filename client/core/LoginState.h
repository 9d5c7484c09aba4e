#pragma once

#include <functional>

namespace tvk::client {

// What the login keeps over the whole run: the login flag (true only between a successful
// login and the next attempt or lock; it decides whether the login dialog may close) and
// the failed-login counter (starts at 1, never reset: the third wrong password of a run,
// over all logins and locks, ends the program).
struct LoginState {
    bool loggedIn = false;
    int failedLogins = 1;
    // Ends the program at once (the application quits; tests record it).
    std::function<void()> endProgram;
};

} // namespace tvk::client
