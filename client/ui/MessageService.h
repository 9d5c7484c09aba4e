#pragma once

#include "UserPrompts.h"

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;
class QPrinter;

namespace tvk::client {

// Every message box, question, input box, file dialog, print dialog and modal window of the
// client goes through one service. The application installs WidgetMessageService (real
// dialogs); tests install ScriptedMessageService, which records the texts and gives the
// answers it was told to give, so no test blocks in a nested event loop.
class MessageService : public UserPrompts {
public:
    // A service that is destroyed while installed uninstalls itself.
    ~MessageService() override;

    // The one service the client uses; never null once the application started.
    static MessageService &instance();
    static void install(MessageService *service); // takes no ownership
    static bool isInstalled();

    // A file to open or save; nullopt when cancelled. filter: "BitMap files (*.bmp)|*.bmp".
    virtual std::optional<QString> openFileName(const QString &caption, const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &filter) = 0;
    // The print dialog; false when cancelled.
    virtual bool choosePrinter(QPrinter &printer) = 0;
    // Shows a modal window and returns its result (QDialog::Accepted / Rejected).
    virtual int execModal(QDialog &dialog) = 0;
    // The application-wide error display: an unexpected error's own text.
    virtual void showError(const QString &text) = 0;
};

} // namespace tvk::client
