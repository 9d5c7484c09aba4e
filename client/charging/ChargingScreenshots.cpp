/*
 * Renders pictures of the charging screen TFrame19 into a directory, using whatever subscriber
 * holds the latest valid viewing receipt. renderChargingScreenshots catches server and client
 * errors so they only end the pictures; render first loads that subscriber and then builds the
 * screen inside a bare widget of WorkAreaSize. It saves three PNG files in a fixed order: the sale
 * tab after SpeedButton1 with the month count set, TabSheet5 after SpeedButton2 with an amount
 * typed, and the cancellation tab. The first failure stops the remaining pictures.
 */
#include "ChargingScreenshots.h"

#include "ChargeCancellationTab.h"
#include "ChargeSaleTab.h"
#include "ClassTreeView.h"
#include "ClientError.h"
#include "CurrencyEdit.h"
#include "PictureSubscriber.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame19.h"
#include "TFrame_ProgramTree.h"

#include <QApplication>
#include <QDir>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <optional>

namespace tvk::client {

namespace {

// The size of the main window's work area in the other screenshots.
const QSize WorkAreaSize(1000, 620);
// Set into cxSpinEdit1 before SpeedButton1Click, so the first picture shows lines for this count.
constexpr int ShownMonths = 3;
// Typed into cxCEdit_Money on TabSheet5 before SpeedButton2Click.
const QString ShownAmount = QStringLiteral("100");

void complain(const QString &text) {
    QTextStream(stderr) << "screenshots: " << text << Qt::endl;
}

// The subscriber of the latest valid viewing receipt, made the current one, its type's fee
// row found: what the screen needs to show lines and a receipt.
bool loadSubscriberWithReceipt(TDataModule12 &data) {
    // Reads the cardno of the row with the largest receiptid among rows with logout=0 and
    // chargetype=0.
    const ClientDataSet &latest = data.query(
        QStringLiteral("select cardno from receiptreg where receiptid=(select max(receiptid) "
                       "from receiptreg where logout=0 and chargetype=0)"));
    // No matching row, or a cardno that is not an integer (for example null), means there is no
    // subscriber to show.
    if (latest.isEmpty() || latest.value(0).type() != Value::Type::Integer) {
        complain(QStringLiteral("TFrame19: the server has no valid viewing receipt to show"));
        return false;
    }
    if (!showPictureSubscriber(data, latest.value(0).asInteger())) {
        complain(QStringLiteral("TFrame19: the receipt's subscriber has no fee row"));
        return false;
    }
    return true;
}

// The first two classes opened, so the picture shows the tree's kinds of nodes.
void expandFirstClasses(ClassTreeView &tree) {
    const QList<QTreeWidgetItem *> classes = tree.classNodes();
    // At most the first two class nodes are expanded; with fewer nodes, only those.
    for (int i = 0; i < classes.size() && i < 2; ++i)
        classes[i]->setExpanded(true);
}

bool save(QWidget &area, const QString &dir, const QString &name) {
    // Pending events are handled first, so the grab shows the values and clicks just applied.
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (area.grab().save(file))
        return true;
    complain(QStringLiteral("cannot write %1").arg(file));
    return false;
}

bool render(ScreenContext &context, const QString &dir) {
    if (!loadSubscriberWithReceipt(context.data))
        return false;
    // The screen becomes a child of this stack widget through the layout and is freed with it;
    // zero margins let it fill exactly WorkAreaSize.
    QWidget area;
    area.resize(WorkAreaSize);
    auto *layout = new QVBoxLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new TFrame19(context);
    layout->addWidget(screen);
    area.show();

    screen->TabSheet1->cxSpinEdit1->setValue(ShownMonths);
    screen->TabSheet1->SpeedButton1Click();
    expandFirstClasses(*screen->Frame_ProgramTree1->TreeView1);
    if (!save(area, dir, QStringLiteral("TFrame19")))
        return false;
    // The tab switch and the typed amount stay in place for the cancellation picture too.
    ChargeSaleTab &sale = *screen->TabSheet1;
    sale.PageControl2->setCurrentWidget(sale.TabSheet5);
    sale.cxCEdit_Money->setText(ShownAmount);
    sale.SpeedButton2Click();
    if (!save(area, dir, QStringLiteral("TFrame19-TabSheet5")))
        return false;
    screen->PageControl1->setCurrentWidget(screen->TabSheet6);
    return save(area, dir, QStringLiteral("TFrame19-TabSheet6"));
}

} // namespace

// Errors of the server end the pictures, not the run.
bool renderChargingScreenshots(ScreenContext &context, const QString &dir) {
    try {
        return render(context, dir);
    } catch (const std::exception &error) {
        // A ClientError's own message is preferred over what().
        const auto *clientError = dynamic_cast<const ClientError *>(&error);
        complain(QStringLiteral("TFrame19: %1")
                     .arg(clientError ? clientError->message() : QString::fromUtf8(error.what())));
        return false;
    }
}

} // namespace tvk::client
