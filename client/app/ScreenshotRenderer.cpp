/*
 * Renders the client's windows one after another against a live server and saves each as a PNG in
 * one folder. renderAll creates the folder and connects the data module. It builds a ScreenContext
 * whose card layer uses a temporary reader folder, then logs in the first administrator. It then
 * chains the render steps with &&, so the first failure skips the rest. Most windows pass through
 * save(QWidget&), which shows, grabs, frames, hides and writes them and records each path in
 * m_written. The update-error step runs last because it changes a class name on the server.
 */
#include "ScreenshotRenderer.h"

#include "AccountScreenshots.h"
#include "AppSettings.h"
#include "CardLayer.h"
#include "CardSettings.h"
#include "ChargingScreenshots.h"
#include "ClientError.h"
#include "CurrentOperator.h"
#include "FeeScreenshots.h"
#include "FolderCardReader.h"
#include "InvoiceScreenshots.h"
#include "LoginState.h"
#include "LookupAndTreeScreenshots.h"
#include "MaintenanceScreenshots.h"
#include "MessageService.h"
#include "QueryScreenshots.h"
#include "ScreenContext.h"
#include "ServerConnection.h"
#include "SqlLiteral.h"
#include "StopScreenshots.h"
#include "TAboutBox.h"
#include "TDataModule12.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm27.h"
#include "TForm28.h"
#include "TForm36.h"
#include "TForm8Screenshot.h"
#include "TReconcileErrorForm.h"
#include "WorkArea.h"
#include "Workstation.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

namespace tvk::client {

namespace {

// The main window is maximised on a real desktop; the picture shows it at a common size.
const QSize MainWindowSize(1024, 768);

// The window's frame belongs to the window manager and is not in a grab; a plain title bar
// drawn above the contents shows the caption, which is part of what a window looks like.
QImage withTitleBar(const QPixmap &contents, const QString &title, bool closeBox) {
    // The bar is 30 px high, so a 1024x768 grab becomes a 1024x798 image. The title's box leaves
    // 50 px free at the right so it cannot run into the close glyph, which sits in the last 30x30
    // square.
    constexpr int BarHeight = 30;
    QImage image(contents.width(), contents.height() + BarHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient bar(0, 0, 0, BarHeight);
    bar.setColorAt(0, QColor(58, 110, 190));
    bar.setColorAt(1, QColor(36, 80, 150));
    painter.fillRect(0, 0, image.width(), BarHeight, bar);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 0, image.width() - 50, BarHeight), Qt::AlignVCenter, title);
    if (closeBox)
        painter.drawText(QRect(image.width() - BarHeight, 0, BarHeight, BarHeight), Qt::AlignCenter,
                         QStringLiteral("✕"));
    // The contents cover everything below the bar, so the image needs no fill of its own.
    painter.drawPixmap(0, BarHeight, contents);
    return image;
}

// The first administrator of the server, as a login would set them; false when there is none.
bool logInFirstAdministrator(TDataModule12 &dataModule, CurrentOperator &current) {
    // locate moves the data set to the first row whose operatorlevel equals the text; the
    // displayText calls then read that row.
    ClientDataSet &operators = *dataModule.CDSOperator;
    const QString administrator = QStringLiteral("管理员");
    if (!operators.locate(QStringLiteral("operatorlevel"), Value::text(administrator)))
        return false;
    current.set(operators.displayText(QStringLiteral("operatorname")), administrator,
                operators.displayText(QStringLiteral("operatorid")));
    return true;
}

// Polishing and sizing first give the menu its style and the size of its items before the grab,
// even though it has never been shown.
QPixmap droppedDown(QMenu &menu) {
    menu.ensurePolished();
    menu.adjustSize();
    return menu.grab();
}

QImage sideBySide(const std::vector<std::pair<QString, QPixmap>> &pictures) {
    constexpr int Gap = 12;
    constexpr int TitleHeight = 24;
    // The width has one gap before each picture plus one after the last. For pictures 100x200 and
    // 150x80 the width is 12+112+162 = 286 and the height is 24+200+12 = 236.
    int width = Gap;
    int height = 0;
    for (const auto &[title, picture] : pictures) {
        width += picture.width() + Gap;
        height = std::max(height, picture.height());
    }
    QImage image(width, TitleHeight + height + Gap, QImage::Format_RGB32);
    // The fill shows wherever a shorter picture leaves the area below it uncovered.
    image.fill(QColor(236, 233, 216));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    int x = Gap;
    for (const auto &[title, picture] : pictures) {
        painter.drawText(QRect(x, 0, picture.width(), TitleHeight), Qt::AlignCenter, title);
        painter.drawPixmap(x, TitleHeight, picture);
        x += picture.width() + Gap;
    }
    return image;
}

void complain(const QString &text) {
    // Errors go to standard error, so standard output carries only the list of written files.
    QTextStream(stderr) << "screenshots: " << text << Qt::endl;
}

// The data module, connected to the server the settings name; nothing is asked.
std::unique_ptr<TDataModule12> connectDataModule(const AppSettings &settings,
                                                 MessageService &messages) {
    TDataModule12::Options options;
    // The lambda reads the settings at each connection attempt. Without a stored address it falls
    // back to the loopback address instead of asking for one.
    options.beforeConnect = [&settings](ServerConnection &connection) {
        connection.setHost(settings.serverAddress().value_or(QStringLiteral("127.0.0.1")));
        connection.setPort(settings.serverPort());
    };
    options.localAddress = &Workstation::localAddress;
    return std::make_unique<TDataModule12>(messages, options);
}

// Another session renames the class behind the data set's back, as a second counter would.
void renameBehindTheDataSet(const AppSettings &settings, const Value &genus) {
    // This separate connection is a second session, so the server sees the rename as another
    // client's change.
    ServerConnection other;
    other.setHost(settings.serverAddress().value_or(QStringLiteral("127.0.0.1")));
    other.setPort(settings.serverPort());
    protocol::ExecuteRequest rename;
    rename.provider = QStringLiteral("DataSetProvider2");
    // Both values go through SqlLiteral rather than being pasted into the text. The genus comes
    // from the row the data set is on.
    rename.commandText = QStringLiteral("update classtab set classname = %1 where genus = %2")
                             .arg(SqlLiteral::text(QStringLiteral("基本频道(另一柜台改)")),
                                  SqlLiteral::integer(genus.asInteger()));
    other.execute(rename);
}

} // namespace

ScreenshotRenderer::ScreenshotRenderer(QString folder)
    : m_folder(std::move(folder)) {}

bool ScreenshotRenderer::renderAll(AppSettings &settings, MessageService &messages) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        complain(QStringLiteral("cannot create %1").arg(m_folder));
        return false;
    }
    std::unique_ptr<TDataModule12> dataModule;
    try {
        dataModule = connectDataModule(settings, messages);
    } catch (const ClientError &error) {
        complain(QStringLiteral("cannot reach the server: %1").arg(error.message()));
        return false;
    }
    CurrentOperator currentOperator;
    LoginState login;
    // endProgram does nothing here, so nothing reached through the login state can stop the
    // renderer.
    login.endProgram = [] {};
    ScreenContext context{*dataModule, messages, settings, currentOperator, login, nullptr};
    // A reader folder of its own: the pictures never touch the workstation's reader.
    QTemporaryDir readerFolder;
    CardLayer card(std::make_unique<FolderCardReader>(ReaderFolder(readerFolder.path())),
                   CardSettings(settings.filePath()).accessCode());
    context.card = &card;
    // The login comes before any window is drawn, so every window after it shows this operator.
    if (!logInFirstAdministrator(*dataModule, currentOperator)) {
        complain(QStringLiteral("the server has no administrator to show as logged in"));
        return false;
    }
    const bool allWritten =
        renderSplash() && renderServerAddressDialog(settings) && renderLoginDialog(context) &&
        renderMainWindow(context) && renderOperatorsScreen(context) && renderAboutBox() &&
        renderPasswordDialog(context) && renderSubscriberScreens(context) &&
        renderReconcileErrorForm(*dataModule, settings); // last: it renames a class
    // The written files are listed even when a step failed, covering every file saved up to that
    // point.
    for (const QString &file : std::as_const(m_written))
        QTextStream(stdout) << file << Qt::endl;
    return allWritten;
}

bool ScreenshotRenderer::renderSplash() {
    TForm36 splash;
    return save(splash, QStringLiteral("TForm36"));
}

bool ScreenshotRenderer::renderServerAddressDialog(AppSettings &settings) {
    TForm14 dialog(settings);
    return save(dialog, QStringLiteral("TForm14"));
}

bool ScreenshotRenderer::renderLoginDialog(ScreenContext &context) {
    TForm28 dialog(context);
    return save(dialog, QStringLiteral("TForm28"));
}

bool ScreenshotRenderer::renderMainWindow(ScreenContext &context) {
    TForm1 mainWindow(context);
    mainWindow.resize(MainWindowSize);
    // The timer handler is called by hand because no event loop runs that could fire the timer
    // before the grab.
    mainWindow.Timer1Timer();
    return save(mainWindow, QStringLiteral("TForm1")) && renderMenus(mainWindow);
}

// The menus of the menu bar, then the login button's pop-up menu, side by side, each under
// its title.
bool ScreenshotRenderer::renderMenus(TForm1 &mainWindow) {
    std::vector<std::pair<QString, QPixmap>> menus;
    // Each top-level action of the menu bar gives one picture. The '&' is removed so that mnemonic
    // markers do not appear in the titles.
    for (QAction *action : mainWindow.MainMenu1->actions())
        menus.emplace_back(action->text().remove(u'&'), droppedDown(*action->menu()));
    menus.emplace_back(QStringLiteral("PopupMenu1"), droppedDown(*mainWindow.PopupMenu1));
    return save(sideBySide(menus), QStringLiteral("TForm1-menus"));
}

// The screen as the operator meets it: opened from the main window, hosted in its work area.
bool ScreenshotRenderer::renderOperatorsScreen(ScreenContext &context) {
    TForm1 mainWindow(context);
    // The command reaches the main window through the context. The pointer is cleared before
    // returning because this window is destroyed at the end of the function.
    context.mainWindow = &mainWindow;
    mainWindow.resize(MainWindowSize);
    mainWindow.Timer1Timer();
    // The command guard swallows errors, so success is judged by whether a screen ended up hosted,
    // not by an exception.
    mainWindow.O1Click();
    const bool hosted = mainWindow.hostedScreen() != nullptr;
    if (!hosted)
        complain(QStringLiteral("operator management did not open"));
    const bool written = hosted && save(mainWindow, QStringLiteral("TFrame22"));
    context.mainWindow = nullptr;
    return written;
}

// The subscriber screens and the card dialog draw themselves, each with a subscriber of the
// demo store.
bool ScreenshotRenderer::renderSubscriberScreens(ScreenContext &context) {
    // These functions write their files into the folder themselves. Those files do not pass
    // through save(), so they are missing from m_written and from the printed list.
    return renderTFrame18Screenshot(context, m_folder) &&
           renderTFrame4Screenshot(context, m_folder) &&
           renderTFrame_ProgramTreeScreenshot(context, m_folder) &&
           renderAccountScreenshots(context, m_folder) &&
           renderMaintenanceScreenshots(context, m_folder) &&
           renderTForm8Screenshot(context, m_folder) && renderTForm7Screenshot(context, m_folder) &&
           renderInvoiceScreenshots(context.settings, m_folder) &&
           renderFeeScreenshots(context, m_folder) &&
           renderChargingScreenshots(context, m_folder) &&
           renderClassStopScreenshots(context, m_folder);
}

bool ScreenshotRenderer::renderAboutBox() {
    TAboutBox aboutBox;
    return save(aboutBox, QStringLiteral("TAboutBox"));
}

bool ScreenshotRenderer::renderPasswordDialog(ScreenContext &context) {
    TForm27 dialog(context);
    return save(dialog, QStringLiteral("TForm27"));
}

// A real conflict: the class list is read, another session renames a class, this one
// renames it too and sends its change; the server refuses it and reports its current row.
bool ScreenshotRenderer::renderReconcileErrorForm(TDataModule12 &dataModule,
                                                  const AppSettings &settings) {
    ClientDataSet &classes = *dataModule.CDSClasstab;
    try {
        // The first row's genus names the row that both sessions change. The other session renames
        // it before this one edits it.
        classes.first();
        renameBehindTheDataSet(settings, classes.value(QStringLiteral("genus")));
        classes.edit();
        classes.setText(QStringLiteral("classname"), QStringLiteral("基本频道(本柜台改)"));
        // post only records the change in the data set. applyUpdates below sends it to the server,
        // where the row no longer matches.
        classes.post();
        bool rendered = false;
        // The handler draws the dialog while the error is still live and answers Cancel. rendered
        // is set only if the server reports a conflict.
        classes.onReconcileError = [&](ClientDataSet &dataSet, ReconcileError &error) {
            rendered = renderReconcileErrorForm(dataSet, error);
            return ReconcileAction::Cancel;
        };
        classes.applyUpdates(0);
        if (!rendered)
            complain(QStringLiteral("the server took the change; no update error to show"));
        return rendered;
    } catch (const ClientError &error) {
        complain(QStringLiteral("no update error to show: %1").arg(error.message()));
        return false;
    }
}

bool ScreenshotRenderer::renderReconcileErrorForm(ClientDataSet &dataSet, ReconcileError &error) {
    // This overload runs from inside the data set's update-error handler, with the data set and
    // error it was given.
    TReconcileErrorForm form(dataSet, error);
    return save(form, QStringLiteral("TReconcileErrorForm"));
}

bool ScreenshotRenderer::save(QWidget &window, const QString &className) {
    window.show();
    // Processing events lets the newly shown window lay itself out and paint before the grab.
    QApplication::processEvents();
    const QPixmap contents = window.grab();
    const Qt::WindowFlags flags = window.windowFlags();
    // Frameless windows are saved as they are. With CustomizeWindowHint set, a close box is drawn
    // only when WindowCloseButtonHint is also set; without it the default decorations include one.
    const bool framed = !flags.testFlag(Qt::FramelessWindowHint);
    const bool closeBox =
        !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint);
    const QImage image =
        framed ? withTitleBar(contents, window.windowTitle(), closeBox) : contents.toImage();
    // Hiding the window keeps it from showing in later grabs.
    window.hide();
    return save(image, className);
}

bool ScreenshotRenderer::save(const QImage &image, const QString &name) {
    const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (!image.save(file)) {
        complain(QStringLiteral("cannot write %1").arg(file));
        return false;
    }
    // Only files that were actually written are recorded.
    m_written << file;
    return true;
}

} // namespace tvk::client
