/*
 * Renders four account screens against the server's data into PNG files. renderAccountScreenshots
 * first makes the subscriber with the lowest card number the only row of CDSUserinfo, then renders
 * each screen in turn. Frames are hosted in a panel of the work area's size, while the closing
 * dialog is shown on its own. The new-subscriber screen appends a row to CDSUserinfo, and the
 * final cancel is meant to leave the store unchanged.
 */
#include "AccountScreenshots.h"

#include "DBComboBox.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "SubscriberTypeList.h"
#include "TDataModule12.h"
#include "TForm5.h"
#include "TFrame11.h"
#include "TFrame18.h"
#include "TFrame2.h"
#include "TFrame3.h"
#include "TFrame4.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The size of the main window's work area in the other screenshots.
const QSize WorkAreaSize(1000, 620);

bool save(QWidget &window, const QString &dir, const QString &className) {
    // Lets pending layout and paint events run, so the grab shows the finished screen.
    QApplication::processEvents();
    return window.grab().save(QDir(dir).filePath(className + QStringLiteral(".png")));
}

// The screen hosted in a bare panel of the work area's size, as the main window shows it.
bool saveHosted(QWidget *screen, const QString &dir, const QString &className) {
    QWidget area;
    area.resize(WorkAreaSize);
    auto *layout = new QVBoxLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout reparents the screen to area, so the screen is deleted along with area when this
    // function returns.
    layout->addWidget(screen);
    area.show();
    return save(area, dir, className);
}

// The first subscriber of the store becomes the current one; false when there is none.
bool showFirstSubscriber(TDataModule12 &data, qint64 &cardNumber) {
    const ClientDataSet &first = data.query(QStringLiteral("select min(cardno) from userinfo"));
    // min over an empty table yields NULL, so an empty store is caught here as well as an empty
    // result.
    if (first.isEmpty() || first.value(0).isNull())
        return false;
    cardNumber = first.value(0).asInteger();
    ClientDataSet &subscribers = *data.CDSUserinfo;
    subscribers.close();
    // CDSUserinfo is reopened holding only this subscriber, so screens that read it see that row.
    subscribers.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                               SqlLiteral::integer(cardNumber));
    subscribers.open();
    return !subscribers.isEmpty();
}

bool renderNewSubscriber(ScreenContext &context, const QString &dir) {
    auto *screen = new TFrame2(context);
    SubscriberTypeList::fill(context.data, *screen->DBComboBox1);
    context.data.CDSUserinfo->append();
    screen->cxButton2Click();
    // The tree with the fees of the fee row current now, nothing ticked yet.
    screen->Frame41->LoadClassTree();
    return saveHosted(screen, dir, QStringLiteral("TFrame2"));
}

bool renderDetailsChange(ScreenContext &context, const QString &dir, qint64 cardNumber) {
    auto *screen = new TFrame3(context);
    SubscriberTypeList::fill(context.data, *screen->cxDBComboBox1);
    screen->loadPreferences();
    screen->Edit1->setText(QString::number(cardNumber));
    return saveHosted(screen, dir, QStringLiteral("TFrame3"));
}

bool renderTransfer(ScreenContext &context, const QString &dir) {
    auto *screen = new TFrame11(context);
    SubscriberTypeList::fill(context.data, *screen->CB_Usertype);
    screen->Ed_name->setText(QStringLiteral("王建国"));
    screen->Ed_tele->setText(QStringLiteral("13800000000"));
    screen->Memo1->setPlainText(QStringLiteral("过户给子女"));
    return saveHosted(screen, dir, QStringLiteral("TFrame11"));
}

bool renderAccountClosing(ScreenContext &context, const QString &dir, qint64 cardNumber) {
    // A dialog grabbed on its own rather than hosted in the work-area panel; it lives on the stack
    // and is destroyed on return.
    TForm5 dialog(context);
    dialog.Frame181->cxTE_CardNo->setText(QString::number(cardNumber));
    dialog.show();
    return save(dialog, dir, QStringLiteral("TForm5"));
}

} // namespace

bool renderAccountScreenshots(ScreenContext &context, const QString &dir) {
    qint64 cardNumber = 0;
    if (!showFirstSubscriber(context.data, cardNumber))
        return false;
    const bool written =
        renderDetailsChange(context, dir, cardNumber) && renderTransfer(context, dir) &&
        renderAccountClosing(context, dir, cardNumber) && renderNewSubscriber(context, dir);
    // Cancels what is left open on CDSUserinfo, such as the row that renderNewSubscriber appended
    // when it ran.
    context.data.CDSUserinfo->cancel();
    return written;
}

} // namespace tvk::client
