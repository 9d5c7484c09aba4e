#pragma once

#include <QString>

namespace tvk::client {

struct ScreenContext;

// The key that marks the staged Tempcharge rows of one viewing charge: the subscriber's card
// number followed directly by the workstation's computer name as the main window shows it
// (blanks around the name removed), cut to its first 40 characters. Two workstations charging
// the same subscriber thus stage apart, and a workstation charging again replaces its own
// earlier rows.
class ChargeBatchId {
public:
    static constexpr int MaxLength = 40;
    // The object name of the main window's status panel that shows the computer name.
    static constexpr const char *ComputerNamePanel = "StatusBar1Panel6";

    static QString of(qint64 cardNumber, const QString &computerName);

    // The computer name the main window's status bar shows; without a main window (a screen
    // on its own, the screenshots) the name it would show: the host name, "Unkown" when it
    // cannot be read.
    static QString computerName(const ScreenContext &context);
};

} // namespace tvk::client
