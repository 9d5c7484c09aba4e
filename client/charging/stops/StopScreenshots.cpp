#include "StopScreenshots.h"

#include "ChargeGridDelegate.h"
#include "ChargingScreenState.h"
#include "ClassReopenTab.h"
#include "ClassStopTab.h"
#include "ClassTreeView.h"
#include "ClientError.h"
#include "PictureSubscriber.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TFrame_ProgramTree.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTableWidget>
#include <QTextStream>

namespace tvk::client {

namespace {

// The tab takes the left of the charging screen, the tree its right.
const QSize HostSize(900, 520);
constexpr int StopDateColumn = 2;

void complain(const QString &text) {
    QTextStream(stderr) << "screenshots: " << text << Qt::endl;
}

QString anyClassStopped() {
    QStringList stopped;
    for (int classId = 1; classId <= 16; ++classId)
        stopped << QStringLiteral("Sta%1 > 0").arg(classId);
    return u'(' + stopped.join(QStringLiteral(" or ")) + u')';
}

// A subscriber with a stopped class and class 1 in force shows lines on both tabs; failing
// that, one with a stopped class; failing that, the first.
std::optional<qint64> demoSubscriber(TDataModule12 &data) {
    const QString stopped = anyClassStopped();
    for (const QString &where : {QStringLiteral(" where ") + stopped +
                                     QStringLiteral(" and Sta1 = 0 and endday1 > getdate()"),
                                 QStringLiteral(" where ") + stopped, QString()}) {
        ClientDataSet &rows = data.query(QStringLiteral("select top 1 cardno from userstatus") +
                                         where + QStringLiteral(" order by cardno"));
        if (!rows.isEmpty())
            return rows.value(0).asInteger();
    }
    return std::nullopt;
}

bool loadDemoSubscriber(TDataModule12 &data) {
    const std::optional<qint64> cardNumber = demoSubscriber(data);
    if (!cardNumber) {
        complain(QStringLiteral("the server has no subscriber to show"));
        return false;
    }
    showPictureSubscriber(data, *cardNumber);
    return true;
}

// A bare window holding a tab beside the class tree, as the charging screen hosts them.
class TabHost : public QWidget {
public:
    explicit TabHost(ScreenContext &context)
        : tree(new TFrame_ProgramTree(context, this))
        , state{context, *tree, SqlDateTime(), [this] { fillTree(); }} {}

    // The tab goes left of the tree; the window is shown so that the grid has its geometry.
    void host(QWidget *tab) {
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(tab, 3);
        layout->addWidget(tree, 2);
        fillTree();
        resize(HostSize);
        show();
        QApplication::processEvents();
    }

    void fillTree() {
        tree->clear();
        tree->addClassesOfStatusRow(SqlDateTime::now());
        tree->TreeView1->expandAll();
    }

    bool save(const QString &dir, const QString &name) {
        QApplication::processEvents();
        const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
        const bool written = grab().save(file);
        hide();
        if (!written)
            complain(QStringLiteral("cannot write %1").arg(file));
        return written;
    }

    TFrame_ProgramTree *tree;
    ChargingScreenState state;
};

bool renderStopTab(ScreenContext &context, const QString &dir) {
    TabHost host(context);
    auto *tab = new ClassStopTab(host.state);
    tab->StringGrid2->setItemDelegate(new ChargeGridDelegate(tab->StringGrid2));
    host.host(tab);
    host.tree->cxButton4Click(); // 开通的类
    tab->BitBtn_StopClick();
    tab->StringGrid2->setCurrentCell(1, StopDateColumn);
    return host.save(dir, QStringLiteral("TFrame19-TabSheet2"));
}

bool renderReopenTab(ScreenContext &context, const QString &dir) {
    TabHost host(context);
    auto *tab = new ClassReopenTab(host.state);
    tab->StringGrid3->setItemDelegate(new ChargeGridDelegate(tab->StringGrid3));
    host.host(tab);
    host.tree->cxButton5Click(); // 关停的类
    tab->BitBtn_OpenClick();
    return host.save(dir, QStringLiteral("TFrame19-TabSheet3"));
}

} // namespace

bool renderClassStopScreenshots(ScreenContext &context, const QString &dir) {
    try {
        if (!loadDemoSubscriber(context.data))
            return false;
        const bool stopTab = renderStopTab(context, dir);
        const bool reopenTab = renderReopenTab(context, dir);
        return stopTab && reopenTab;
    } catch (const ClientError &error) {
        // A server error ends the pictures, not the run that asked for them.
        complain(QStringLiteral("TFrame19 stop tabs: %1").arg(error.message()));
        return false;
    }
}

} // namespace tvk::client
