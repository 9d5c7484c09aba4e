/*
 * Produces the fee screenshots by first choosing a subscriber, then rendering the fee table, the
 * service item list and the charging screen with both of its tabs, stopping at the first failure
 * through &&. The shared CDSservice is queried again before each service screen, so the
 * offered-only query stays in place afterwards. Each HostedScreen owns its screen through the
 * panel's layout and deletes it when it goes out of scope.
 */
#include "FeeScreenshots.h"

#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TFrame18.h"
#include "TFrame21.h"
#include "TFrame23.h"
#include "TFrame24.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace tvk::client {

namespace {

// The size of the main window's work area in the other screenshots.
const QSize WorkAreaSize(1000, 620);

// Hosts the screen in a bare panel of the work area's size, as the main window shows it, for
// as long as the panel lives.
class HostedScreen {
public:
    // addWidget reparents the screen into m_area, so the panel deletes it. processEvents lets the
    // layout and the first paint happen before any grab.
    explicit HostedScreen(QWidget *screen) {
        m_area.resize(WorkAreaSize);
        auto *layout = new QVBoxLayout(&m_area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        m_area.show();
        QApplication::processEvents();
    }

    bool save(const QString &dir, const QString &name) {
        // Processes events again, so that changes made after hosting, such as a lookup or a tab
        // switch, are drawn before the panel is grabbed.
        QApplication::processEvents();
        return m_area.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

private:
    QWidget m_area;
};

void requeryServices(TDataModule12 &data, const QString &sql) {
    // The data set is closed first so that the new command text takes effect when it opens again.
    data.CDSservice->close();
    data.CDSservice->setCommandText(sql);
    data.CDSservice->open();
}

// A subscriber with a valid custom service receipt fills both tabs; without any such
// receipt, the first subscriber.
std::optional<qint64> subscriberToShow(TDataModule12 &data) {
    for (const QString &sql :
         {QStringLiteral("select min(cardno) from receiptreg where logout=0 and chargetype<>0"),
          QStringLiteral("select min(cardno) from userinfo")}) {
        const ClientDataSet &found = data.query(sql);
        // min() returns one row holding NULL when no row matches, so the NULL check moves on to
        // the next query.
        if (!found.isEmpty() && !found.value(0).isNull())
            return found.value(0).asInteger();
    }
    return std::nullopt;
}

bool renderFeeTable(ScreenContext &context, const QString &dir) {
    auto *screen = new TFrame21(context);
    screen->showFeeColumnsOf(*context.data.CDSClasstab);
    // Moves the fee table's cursor to its first row before the picture is taken.
    context.data.CDSChargeSort->first();
    return HostedScreen(screen).save(dir, QStringLiteral("TFrame21"));
}

bool renderServiceItems(ScreenContext &context, const QString &dir) {
    requeryServices(context.data, QStringLiteral("select * from service"));
    return HostedScreen(new TFrame24(context)).save(dir, QStringLiteral("TFrame24"));
}

bool renderServiceCharge(ScreenContext &context, const QString &dir, qint64 cardNumber) {
    requeryServices(context.data, QStringLiteral("select * from service where valid=1"));
    auto *screen = new TFrame23(context);
    HostedScreen hosted(screen);
    // The card number is typed in and the lookup button's handler is run, as if the operator had
    // clicked it.
    screen->Frame181->cxTE_CardNo->setText(QString::number(cardNumber));
    screen->Frame181->cxButton1Click();
    if (!hosted.save(dir, QStringLiteral("TFrame23")))
        return false;
    // The second picture comes from the same hosted panel after the second tab is made current.
    screen->PageControl1->setCurrentWidget(screen->TabSheet2);
    return hosted.save(dir, QStringLiteral("TFrame23-TabSheet2"));
}

} // namespace

bool renderFeeScreenshots(ScreenContext &context, const QString &dir) {
    const std::optional<qint64> subscriber = subscriberToShow(context.data);
    if (!subscriber)
        return false;
    return renderFeeTable(context, dir) && renderServiceItems(context, dir) &&
           renderServiceCharge(context, dir, *subscriber);
}

} // namespace tvk::client
