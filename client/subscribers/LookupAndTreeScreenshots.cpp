#include "LookupAndTreeScreenshots.h"

#include "ClassTreeView.h"
#include "ClientError.h"
#include "PictureSubscriber.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame18.h"
#include "TFrame4.h"
#include "TFrame_ProgramTree.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTextStream>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace tvk::client {

namespace {

// The panel spans a screen's width; the trees fill the right half of theirs.
const QSize PanelSize(760, 300);
const QSize TreeSize(360, 600);

void complain(const QString &text) {
    QTextStream(stderr) << "screenshots: " << text << Qt::endl;
}

// The first subscriber with a stopped class, whose tree shows all three status images; the
// first subscriber at all when nobody has one.
std::optional<qint64> demoSubscriber(TDataModule12 &data) {
    QStringList stopped;
    for (int classId = 1; classId <= 16; ++classId)
        stopped << QStringLiteral("Sta%1 > 0").arg(classId);
    for (const QString &where :
         {QStringLiteral(" where ") + stopped.join(QStringLiteral(" or ")), QString()}) {
        ClientDataSet &rows = data.query(QStringLiteral("select top 1 cardno from userstatus") +
                                         where + QStringLiteral(" order by cardno"));
        if (!rows.isEmpty())
            return rows.value(0).asInteger();
    }
    return std::nullopt;
}

// The subscriber becomes the current one and the fee table stands on its type's row, as the
// screens that embed the trees arrange before they fill them.
bool loadDemoSubscriber(TDataModule12 &data) {
    const std::optional<qint64> cardNumber = demoSubscriber(data);
    if (!cardNumber) {
        complain(QStringLiteral("the server has no subscriber to show"));
        return false;
    }
    showPictureSubscriber(data, *cardNumber);
    return true;
}

// The first classes opened down to their programs, the rest closed, so that the picture
// shows every kind of node; a stopped class is opened too.
void expandSome(ClassTreeView &tree) {
    const QList<QTreeWidgetItem *> classes = tree.classNodes();
    for (int i = 0; i < classes.size(); ++i) {
        QTreeWidgetItem *node = classes[i];
        const bool open = i < 2 || ClassTreeView::statusIndex(node) == ClassTreeView::Stopped;
        node->setExpanded(open);
        for (int child = 0; open && child < node->childCount(); ++child)
            node->child(child)->setExpanded(i == 0);
    }
    if (!classes.isEmpty() && classes[0]->childCount() > 0)
        tree.setCurrentItem(classes[0]->child(classes[0]->childCount() - 1)->child(0));
}

// Hosts the widget in a bare window of the given size, grabs it and writes DIR/<name>.png.
bool save(std::unique_ptr<QWidget> widget, QSize size, const QString &dir, const QString &name) {
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget.release());
    host.resize(size);
    host.show();
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    const bool written = host.grab().save(file);
    host.hide();
    if (!written)
        complain(QStringLiteral("cannot write %1").arg(file));
    return written;
}

// Errors of the server end the picture, not the run.
bool guarded(const QString &name, const std::function<bool()> &render) {
    try {
        return render();
    } catch (const ClientError &error) {
        complain(QStringLiteral("%1: %2").arg(name, error.message()));
        return false;
    }
}

} // namespace

// The panel after the operator typed a demo subscriber's card number and pressed 查找.
bool renderTFrame18Screenshot(ScreenContext &context, const QString &dir) {
    return guarded(QStringLiteral("TFrame18"), [&] {
        const std::optional<qint64> cardNumber = demoSubscriber(context.data);
        if (!cardNumber) {
            complain(QStringLiteral("the server has no subscriber to show"));
            return false;
        }
        auto panel = std::make_unique<TFrame18>(context);
        panel->cxTE_CardNo->setText(QString::number(*cardNumber));
        panel->cxButton1Click();
        return save(std::move(panel), PanelSize, dir, QStringLiteral("TFrame18"));
    });
}

bool renderTFrame4Screenshot(ScreenContext &context, const QString &dir) {
    return guarded(QStringLiteral("TFrame4"), [&] {
        if (!loadDemoSubscriber(context.data))
            return false;
        auto tree = std::make_unique<TFrame4>(context);
        tree->LoadClassTree();
        expandSome(*tree->TreeView1);
        return save(std::move(tree), TreeSize, dir, QStringLiteral("TFrame4"));
    });
}

bool renderTFrame_ProgramTreeScreenshot(ScreenContext &context, const QString &dir) {
    return guarded(QStringLiteral("TFrame_ProgramTree"), [&] {
        if (!loadDemoSubscriber(context.data))
            return false;
        auto tree = std::make_unique<TFrame_ProgramTree>(context);
        tree->addClassesOfStatusRow(SqlDateTime::now());
        tree->ApplyPreferences();
        expandSome(*tree->TreeView1);
        return save(std::move(tree), TreeSize, dir, QStringLiteral("TFrame_ProgramTree"));
    });
}

} // namespace tvk::client
