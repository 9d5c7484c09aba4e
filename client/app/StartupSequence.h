#pragma once

#include "CurrentOperator.h"
#include "EnglishTranslation.h"
#include "LoginState.h"

#include <QString>
#include <memory>

namespace tvk::client {

class AppSettings;
class CardLayer;
class MessageService;
class ServerConnection;
class TDataModule12;
class TForm1;
class TForm14;
class TForm36;
struct ScreenContext;

// The client's start-up, in its fixed order: splash (switching to English when a translation
// lies beside the program), application title, the connection loop that creates the data
// module until it connects or the operator gives up, then the windows kept for the whole
// run, then the login dialog until an operator has logged in; the splash closes last. The
// caller then runs the event loop. Every dialog goes
// through the messages service, so a test runs the whole sequence with scripted answers
// and a settings file of its own. The objects created live as long as this sequence.
class StartupSequence {
public:
    struct Options {
        // Where the English translation is looked for: beside this program.
        QString programPath;
    };

    StartupSequence(AppSettings &settings, MessageService &messages, Options options);
    StartupSequence(AppSettings &settings, MessageService &messages);
    ~StartupSequence();
    StartupSequence(const StartupSequence &) = delete;
    StartupSequence &operator=(const StartupSequence &) = delete;

    // Runs the start-up; true when the main window is up, an operator is logged in and the
    // event loop should run; false when the program ends here (no address stored yet, the
    // operator gave up on the server, or left the login).
    bool run();

    // The address of the server, before each connection attempt: from the settings; on a
    // first run (no address stored) asks for it, stores it and ends the program.
    void SocketConnection1BeforeConnect(ServerConnection &connection);

    // The address used when the settings file cannot be read or created.
    static constexpr const char *BuiltInServerAddress = "127.0.0.1";

    TForm36 *splash() const { return m_splash.get(); } // only during the start-up
    TDataModule12 *dataModule() const { return m_dataModule.get(); }
    TForm1 *mainWindow() const { return m_mainWindow.get(); }
    TForm14 *serverAddressDialog() const { return m_serverAddressDialog.get(); }
    // What every screen works with; exists once the data module does.
    ScreenContext *context() const { return m_context.get(); }
    CurrentOperator &currentOperator() { return m_currentOperator; }
    LoginState &loginState() { return m_login; }
    const EnglishTranslation &translation() const { return m_translation; }

private:
    void showSplash();
    void closeSplash();
    bool createDataModule();
    bool offerAnotherAddress(const QString &error);
    [[noreturn]] void askForAddressAndEnd();
    void createWindows();
    bool logIn();
    void endProgram();

    AppSettings &m_settings;
    MessageService &m_messages;
    Options m_options;
    bool m_programEnds = false;
    // Declared in the order they must go away in reverse: windows before the data module
    // (its destruction tells the server the client left), the translation last.
    EnglishTranslation m_translation;
    CurrentOperator m_currentOperator;
    LoginState m_login;
    std::unique_ptr<TDataModule12> m_dataModule;
    // The card data holder and reader for the whole run; the screens reach it by the context.
    std::unique_ptr<CardLayer> m_cardLayer;
    std::unique_ptr<ScreenContext> m_context;
    std::unique_ptr<TForm36> m_splash;
    std::unique_ptr<TForm1> m_mainWindow;
    std::unique_ptr<TForm14> m_serverAddressDialog;
};

} // namespace tvk::client
