#pragma once

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace tvk::client {

class AppSettings;
class ClientDataSet;
class MessageService;
class TDataModule12;
struct ReconcileError;
struct ScreenContext;
class TForm1;

// Renders every window of the client to a PNG file named after the window's class
// (TForm36.png, ...) in one folder, for the documentation and for a look at the screens
// without a display. It connects to the server the settings name, as the client does, so the
// windows show that server's data; the update-error dialog shows a real conflict, made by
// changing a row behind the data set's back. The windows after the login show the server's
// first administrator as the operator logged in; TForm1-menus.png shows every menu of the
// main window dropped down.
class ScreenshotRenderer {
public:
    explicit ScreenshotRenderer(QString folder);

    // False when the server could not be reached or a window could not be written; says why
    // on standard error.
    bool renderAll(AppSettings &settings, MessageService &messages);
    QStringList writtenFiles() const { return m_written; }

private:
    bool renderSplash();
    bool renderServerAddressDialog(AppSettings &settings);
    bool renderLoginDialog(ScreenContext &context);
    bool renderMainWindow(ScreenContext &context);
    bool renderMenus(TForm1 &mainWindow);
    bool renderOperatorsScreen(ScreenContext &context);
    bool renderSubscriberScreens(ScreenContext &context);
    bool renderAboutBox();
    bool renderPasswordDialog(ScreenContext &context);
    bool renderReconcileErrorForm(TDataModule12 &dataModule, const AppSettings &settings);
    bool renderReconcileErrorForm(ClientDataSet &dataSet, ReconcileError &error);
    bool save(QWidget &window, const QString &className);
    bool save(const QImage &image, const QString &name);

    QString m_folder;
    QStringList m_written;
};

} // namespace tvk::client
