/*
 * Builds the preferred-class panel: a caption, a ClassTreeView in its preferences form reading
 * fees from CDSChargeSort, a fee total line and a two-by-two button grid. LoadClassTree rebuilds
 * the nodes from CDSClasstab and ticks them from the stored preferences. preferenceMask turns the
 * current ticks back into a bit mask. In between, the buttons and check-mark presses change the
 * ticks or the expansion.
 */
#include "TFrame4.h"

#include "ClassTreeView.h"
#include "NamedButton.h"
#include "ScreenContext.h"
#include "TDataModule12.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

TFrame4::TFrame4(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame41"));

    Label1 = new QLabel(tr(" 节目类列表"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    TreeView1 = new ClassTreeView(ClassTreeView::Form::Preferences, this);
    // LoadClassTree's feeOf and cxB_choseClick's feeRowSum both read the fee row attached here.
    TreeView1->setFeeRow(context.data.CDSChargeSort);

    QLayout *total = TreeView1->createTotalLine(this, Label2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Label1);
    // Stretch 1 gives the tree all spare height, while the caption, the total and the buttons keep
    // their size.
    layout->addWidget(TreeView1, 1);
    layout->addLayout(total);
    layout->addWidget(createButtons());

    connect(TreeView1, &ClassTreeView::mousePressed, this, &TFrame4::TreeView1MouseDown);
}

QWidget *TFrame4::createButtons() {
    auto *buttons = new QWidget(this);
    auto *grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    cxB_chose = namedButton(buttons, "cxB_chose", tr("全选"), this, &TFrame4::cxB_choseClick);
    cxButton1 = namedButton(buttons, "cxButton1", tr("全清"), this, &TFrame4::cxButton1Click);
    cxB_Shrink = namedButton(buttons, "cxB_Shrink", tr("展开"), this, &TFrame4::cxB_ShrinkClick);
    cxButton2 = namedButton(buttons, "cxButton2", tr("收缩"), this, &TFrame4::cxButton2Click);
    // Row 0 holds 全选 and 全清, row 1 holds 展开 and 收缩.
    grid->addWidget(cxB_chose, 0, 0);
    grid->addWidget(cxButton1, 0, 1);
    grid->addWidget(cxB_Shrink, 1, 0);
    grid->addWidget(cxButton2, 1, 1);
    return buttons;
}

// Reads the classes afresh (asking first about class edits not sent yet, as every refresh of
// the class table does) and ticks the classes whose bit is set in the subscriber's Pclass.
// The fees come from whichever fee row the screen selected.
void TFrame4::LoadClassTree() {
    // Old nodes go first, so a reload never lists a class twice.
    TreeView1->clear();
    Money total;
    // Read once from CDSUserinfo's current row; the loop below moves only CDSClasstab.
    const int preferences = ClassTreeView::storedPreferences(*m_context.data.CDSUserinfo);

    ClientDataSet &classes = *m_context.data.CDSClasstab;
    if (classes.isActive())
        classes.refresh();
    else
        classes.open();
    // The loop moves CDSClasstab's current row and leaves it past the last row.
    for (classes.first(); !classes.eof(); classes.next()) {
        const QString classId = classes.displayText(QStringLiteral("genus"));
        // Node text is "genus:classname", e.g. "3:News"; classNumber parses the number back from
        // it in preferenceMask.
        QTreeWidgetItem *node = TreeView1->addClassNode(
            classId + u':' + classes.displayText(QStringLiteral("classname")));
        const Money fee = TreeView1->feeOf(node);
        if (ClassTreeView::isPreferred(preferences, ClassTreeView::classNumber(classId))) {
            TreeView1->setTicked(node, true);
            // Only ticked classes add to the total; the fees of unticked classes are still listed
            // as children.
            total += fee;
        }
        TreeView1->addChildNode(node, tr("月收视费:") + fee.toString());
        QTreeWidgetItem *programsNode = TreeView1->addChildNode(node, tr("包含节目"));
        for (const QString &program : ClassTreeView::programNames(*m_context.data.CDSjiemuquery))
            TreeView1->addChildNode(programsNode, program);
    }
    TreeView1->setTotal(total);
}

int TFrame4::preferenceMask() const {
    int mask = 0;
    for (const QTreeWidgetItem *node : TreeView1->classNodes())
        if (ClassTreeView::isTicked(node))
            mask |= ClassTreeView::classBit(ClassTreeView::classNumber(node->text(0)));
    return mask;
}

// The total is that of the whole fee row, classes that do not exist included.
void TFrame4::cxB_choseClick() {
    TreeView1->tickExactly([](const QTreeWidgetItem *) { return true; });
    TreeView1->setTotal(TreeView1->feeRowSum());
}

void TFrame4::cxButton1Click() {
    // Clears every tick; the total label is not reset here.
    TreeView1->tickExactly([](const QTreeWidgetItem *) { return false; });
}

void TFrame4::cxB_ShrinkClick() {
    TreeView1->expandAll();
}

void TFrame4::cxButton2Click() {
    TreeView1->collapseAll();
}

void TFrame4::TreeView1MouseDown(const QPoint &position, Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        if (QTreeWidgetItem *node = TreeView1->checkMarkAt(position))
            TreeView1->toggle(node);
    }
    // Runs for every button, so a right press also repaints without changing any tick.
    TreeView1->viewport()->update();
}

} // namespace tvk::client
