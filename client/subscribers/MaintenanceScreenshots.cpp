#include "MaintenanceScreenshots.h"

#include "CardLayer.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame10.h"
#include "TFrame16.h"
#include "TFrame18.h"
#include "TFrame20.h"
#include "TFrame31.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The size of the main window's work area in the other screenshots.
const QSize WorkAreaSize(1000, 620);

// The screen hosted in a bare panel of the work area's size, as the main window shows it.
bool saveHosted(QWidget *screen, const QString &dir, const QString &className) {
    QWidget area;
    area.resize(WorkAreaSize);
    auto *layout = new QVBoxLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    area.show();
    QApplication::processEvents();
    return area.grab().save(QDir(dir).filePath(className + QStringLiteral(".png")));
}

// The first number a query returns; nullopt when it returns none.
std::optional<qint64> firstNumber(TDataModule12 &data, const QString &sql) {
    const ClientDataSet &found = data.query(sql);
    if (found.isEmpty() || found.value(0).isNull())
        return std::nullopt;
    return found.value(0).asInteger();
}

bool renderReissue(ScreenContext &context, const QString &dir, qint64 cardNumber) {
    auto *screen = new TFrame31(context);
    screen->takeReissueMoment();
    screen->Frame181->cxTE_CardNo->setText(QString::number(cardNumber));
    screen->Frame181->cxButton1Click();
    return saveHosted(screen, dir, QStringLiteral("TFrame31"));
}

bool renderBoxHistory(ScreenContext &context, const QString &dir, qint64 cardNumber) {
    auto *screen = new TFrame10(context);
    screen->cxTextEdit1->setText(QString::number(cardNumber));
    screen->cxButton1Click();
    return saveHosted(screen, dir, QStringLiteral("TFrame10"));
}

bool renderClasses(ScreenContext &context, const QString &dir) {
    context.data.CDSClasstab->first();
    return saveHosted(new TFrame16(context), dir, QStringLiteral("TFrame16"));
}

bool renderPrograms(ScreenContext &context, const QString &dir) {
    context.data.CDSJiemuTab->first();
    return saveHosted(new TFrame20(context), dir, QStringLiteral("TFrame20"));
}

} // namespace

bool renderMaintenanceScreenshots(ScreenContext &context, const QString &dir) {
    TDataModule12 &data = context.data;
    const std::optional<qint64> subscriber =
        firstNumber(data, QStringLiteral("select min(cardno) from userinfo"));
    if (!subscriber)
        return false;
    // A transferred account shows both of its holders; any account with history will do.
    const std::optional<qint64> transferred =
        firstNumber(data, QStringLiteral("select min(cardno) from BoxHistory where sort=") +
                              SqlLiteral::text(QStringLiteral("过户")));

    // The reissue screen fills the card data holder; without the program's card layer it
    // fills one of its own, on the reader the settings name (nothing is read or written).
    std::optional<CardLayer> ownCard;
    ScreenContext withCard = context;
    if (!withCard.card)
        withCard.card = &ownCard.emplace(context.settings);

    return renderReissue(withCard, dir, *subscriber) &&
           renderBoxHistory(context, dir, transferred.value_or(*subscriber)) &&
           renderClasses(context, dir) && renderPrograms(context, dir);
}

} // namespace tvk::client
