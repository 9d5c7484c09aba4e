#pragma once

class QWidget;

namespace tvk::client {

class AppSettings;
class CardLayer;
class CurrentOperator;
struct LoginState;
class MessageService;
class TDataModule12;

// What a screen or dialog of the client works with: the shared data sets, the messages
// service, the settings store, the operator logged in and the login state, and the main
// window (to host screens, to post the close-screen message). Passed by reference; all of it
// lives for the whole run.
struct ScreenContext {
    TDataModule12 &data;
    MessageService &messages;
    AppSettings &settings;
    CurrentOperator &currentOperator;
    LoginState &login;
    // The main window: screens post the close-screen event to it. Null in tests of a
    // single screen.
    QWidget *mainWindow = nullptr;
    // The card data holder and the card reader (null where no card work happens).
    CardLayer *card = nullptr;
};

} // namespace tvk::client
