#include "StartupSequence.h"

#include "AppSettings.h"
#include "CardLayer.h"
#include "ClientError.h"
#include "Login.h"
#include "MessageService.h"
#include "ProgramEnd.h"
#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm36.h"
#include "Workstation.h"

#include <QApplication>

namespace tvk::client {

namespace {

QString errorText(const std::exception &error) {
    if (const auto *clientError = dynamic_cast<const ClientError *>(&error))
        return clientError->message();
    return QString::fromUtf8(error.what());
}

} // namespace

StartupSequence::StartupSequence(AppSettings &settings, MessageService &messages, Options options)
    : m_settings(settings)
    , m_messages(messages)
    , m_options(std::move(options)) {
    m_login.endProgram = [this] { endProgram(); };
}

StartupSequence::StartupSequence(AppSettings &settings, MessageService &messages)
    : StartupSequence(settings, messages, Options{QCoreApplication::applicationFilePath()}) {}

StartupSequence::~StartupSequence() = default;

bool StartupSequence::run() {
    showSplash();
    QApplication::setApplicationDisplayName(QStringLiteral("DOZID"));
    if (!createDataModule()) {
        closeSplash();
        return false;
    }
    createWindows();
    const bool loggedIn = logIn();
    closeSplash();
    return loggedIn;
}

void StartupSequence::showSplash() {
    m_splash = std::make_unique<TForm36>();
    m_splash->showNow();
    if (m_translation.installBeside(m_options.programPath))
        m_splash->repaint();
}

void StartupSequence::closeSplash() {
    m_splash.reset();
}

// Every failure while connecting or opening the data sets counts alike: its text is shown
// and the operator may give another address. A first run without an address ends the
// program from inside the attempt; m_programEnds tells that apart from a failure whatever
// the layers below made of the exception on its way out.
bool StartupSequence::createDataModule() {
    TDataModule12::Options options;
    options.beforeConnect = [this](ServerConnection &connection) {
        SocketConnection1BeforeConnect(connection);
    };
    options.localAddress = &Workstation::localAddress;
    while (!m_dataModule) {
        try {
            m_dataModule = std::make_unique<TDataModule12>(m_messages, options);
        } catch (const std::exception &error) {
            if (m_programEnds || !offerAnotherAddress(errorText(error)))
                return false;
        }
    }
    return true;
}

bool StartupSequence::offerAnotherAddress(const QString &error) {
    m_messages.showMessage(error);
    TForm14 dialog(m_settings);
    if (m_messages.execModal(dialog) == QDialog::Accepted)
        return true;
    m_messages.showMessage(QStringLiteral("terminate"));
    return false;
}

void StartupSequence::SocketConnection1BeforeConnect(ServerConnection &connection) {
    if (!m_settings.isAccessible()) {
        connection.setHost(QString::fromLatin1(BuiltInServerAddress));
        connection.setPort(AppSettings::DefaultPort);
        return;
    }
    const std::optional<QString> address = m_settings.serverAddress();
    if (!address)
        askForAddressAndEnd();
    connection.setHost(*address);
    connection.setPort(m_settings.serverPort());
}

// A first run: the address typed (even an empty one) is kept for the next start, which is
// the first to connect.
void StartupSequence::askForAddressAndEnd() {
    const std::optional<QString> typed = m_messages.inputBox(
        QCoreApplication::translate("StartupSequence", "请输入应用服务器所在主机IP地址:"),
        QString(), QString());
    if (typed)
        m_settings.setServerAddress(*typed);
    m_messages.showMessage(
        QCoreApplication::translate("StartupSequence", "TVK应用程序将关闭,请重新启动TVK应用程序"));
    m_programEnds = true;
    // The connection is opened again after it was lost, so this can also happen while the
    // event loop runs; then the loop ends too.
    QCoreApplication::quit();
    throw ProgramEnd();
}

// The main window creates the about box with itself; the login and password dialogs are made
// for each use (Login).
void StartupSequence::createWindows() {
    m_cardLayer = std::make_unique<CardLayer>(m_settings);
    m_context = std::make_unique<ScreenContext>(
        ScreenContext{*m_dataModule, m_messages, m_settings, m_currentOperator, m_login, nullptr});
    m_context->card = m_cardLayer.get();
    m_mainWindow = std::make_unique<TForm1>(*m_context);
    m_context->mainWindow = m_mainWindow.get();
    m_mainWindow->showMaximized();
    m_serverAddressDialog = std::make_unique<TForm14>(m_settings);
}

// The dialog closes only after a successful login; leaving it, or a third wrong password,
// ends the program from inside it (endProgram).
bool StartupSequence::logIn() {
    Login::systemLogin(*m_context, m_mainWindow.get());
    return !m_programEnds;
}

// Ends the program at once: before the event loop runs, run() returns false; while it runs
// (a lock), the loop and every dialog's loop end.
void StartupSequence::endProgram() {
    m_programEnds = true;
    QCoreApplication::exit(0);
}

} // namespace tvk::client
