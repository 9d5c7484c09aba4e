#pragma once

#include <QString>

namespace tvk::client {

// What the client tells about the machine it runs on: its local address (reported to the
// server when the client leaves) and its name (shown in the main window's status bar).
class Workstation {
public:
    // The first IPv4 address of an interface that is up and not the loopback; "127.0.0.1"
    // on a machine without a network.
    static QString localAddress();
    static QString hostName();
};

} // namespace tvk::client
