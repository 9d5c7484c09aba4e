/*
 * A test widget that sets the stop and reopen tabs beside a program tree, all three sharing one
 * ChargingScreenState whose reload callback is loadStatusTree. The other methods drive and read
 * the tree by the class number parsed from each node's first column.
 */
#include "StopTabHost.h"

#include "ClassReopenTab.h"
#include "ClassStopTab.h"
#include "ClassTreeView.h"
#include "TFrame_ProgramTree.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tvk::client {

// Members are built in declaration order, so tree exists before state binds a reference to *tree,
// and state exists before both tabs receive it.
StopTabHost::StopTabHost(ScreenContext &context)
    : tree(new TFrame_ProgramTree(context, this))
    , state{context, *tree, SqlDateTime(), [this] { loadStatusTree(); }}
    , stopTab(new ClassStopTab(state, this))
    , reopenTab(new ClassReopenTab(state, this)) {
    auto *tabs = new QVBoxLayout;
    tabs->addWidget(stopTab);
    tabs->addWidget(reopenTab);
    auto *layout = new QHBoxLayout(this);
    // The tabs take three parts of the width and the tree two.
    layout->addLayout(tabs, 3);
    layout->addWidget(tree, 2);
}

void StopTabHost::loadStatusTree() {
    tree->clear();
    // The tree is cleared first so that only the current status row's classes are left in it.
    tree->addClassesOfStatusRow(SqlDateTime::now());
    stopTab->clearLines();
    reopenTab->clearLines();
}

void StopTabHost::tick(const QList<int> &classes) {
    tree->TreeView1->tickExactly([&classes](const QTreeWidgetItem *node) {
        // A node whose text yields no class number maps to -1, so it stays unticked.
        return classes.contains(ClassTreeView::classNumber(node->text(0)).value_or(-1));
    });
}

QList<int> StopTabHost::tickedClasses() const {
    QList<int> ticked;
    for (const TFrame_ProgramTree::TickedClass &tickedClass : tree->tickedClasses())
        ticked << tickedClass.classId;
    return ticked;
}

int StopTabHost::statusOf(int classId) const {
    for (const QTreeWidgetItem *node : tree->TreeView1->classNodes())
        if (ClassTreeView::classNumber(node->text(0)) == classId)
            return ClassTreeView::statusIndex(node);
    // No node carried the class number asked for.
    return -1;
}

} // namespace tvk::client
