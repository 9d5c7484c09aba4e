#pragma once

#include <QString>

namespace tvk::client {

// The subscriber statistics program TVKChart, which the main window starts without
// arguments and waits for.
class StatisticsProgram {
public:
    static constexpr const char *Name = "TVKChart";

    // Where it is: beside the client first, then on the PATH; empty when nowhere.
    static QString location();
    // Starts it and waits until it ends, without processing any event of the client
    // meanwhile (the client is blocked as long as the program runs). A program that cannot
    // be found or started changes nothing and says nothing; its exit code is not used.
    static void run();
};

} // namespace tvk::client
