#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace tvk::client {

// The close-screen message: a hosted screen posts it to the main window to close itself.
// Posting rather than calling lets the screen's own handler run to its end before the main
// window frees the screen (deleting an object inside its own handler would pull the ground
// from under that handler).
class CloseScreenEvent : public QEvent {
public:
    static constexpr QEvent::Type Type = QEvent::Type(QEvent::User + 1);

    CloseScreenEvent()
        : QEvent(Type) {}

    // Posts the message to the main window; handled once control is back in the event loop.
    static void post(QObject *mainWindow) {
        if (mainWindow)
            QCoreApplication::postEvent(mainWindow, new CloseScreenEvent);
    }
};

} // namespace tvk::client
