/*
 * Builds the charging screen's status class tree: a hidden caption, a ClassTreeView in its status
 * form reading fees from CDSChargeSort, a total line and a two-row grid of eight buttons. The
 * owner empties it with clear, then adds nodes one at a time through addClass or all at once
 * through addClassesOfStatusRow, which derives each status from the end date and the kept days.
 * tickByStatus and tickedClasses read back the status image set on each node. ApplyPreferences and
 * the buttons only change ticks or expansion.
 */
#include "TFrame_ProgramTree.h"

#include "ClassTreeView.h"
#include "NamedButton.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

TFrame_ProgramTree::TFrame_ProgramTree(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame_ProgramTree1"));

    Label1 = new QLabel(tr("节目类列表"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);

    TreeView1 = new ClassTreeView(ClassTreeView::Form::Status, this);
    TreeView1->setFeeRow(context.data.CDSChargeSort);

    QLayout *total = TreeView1->createTotalLine(this, Label2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Label1);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(total);
    layout->addWidget(createButtons());

    connect(TreeView1, &ClassTreeView::mousePressed, this, &TFrame_ProgramTree::TreeView1MouseDown);
}

QWidget *TFrame_ProgramTree::createButtons() {
    auto *buttons = new QWidget(this);
    auto *grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    using Tree = TFrame_ProgramTree;
    cxB_chose = namedButton(buttons, "cxB_chose", tr("全选"), this, &Tree::cxB_choseClick);
    cxButton1 = namedButton(buttons, "cxButton1", tr("全清"), this, &Tree::cxButton1Click);
    cxB_Shrink = namedButton(buttons, "cxB_Shrink", tr("展开"), this, &Tree::cxB_ShrinkClick);
    cxButton2 = namedButton(buttons, "cxButton2", tr("收缩"), this, &Tree::cxButton2Click);
    cxButton4 = namedButton(buttons, "cxButton4", tr("开通的类"), this, &Tree::cxButton4Click);
    cxButton5 = namedButton(buttons, "cxButton5", tr("关停的类"), this, &Tree::cxButton5Click);
    cxButton6 = namedButton(buttons, "cxButton6", tr("过期的类"), this, &Tree::cxButton6Click);
    cxButton3 = namedButton(buttons, "cxButton3", tr("喜好"), this, &Tree::cxButton3Click);
    // Four buttons per row in this order: i / 4 is the row and i % 4 the column, so cxButton5 at
    // index 5 lands in row 1, column 1.
    const QList<QPushButton *> order = {cxB_chose, cxButton1, cxB_Shrink, cxButton2,
                                        cxButton4, cxButton5, cxButton6,  cxButton3};
    for (int i = 0; i < order.size(); ++i)
        grid->addWidget(order[i], i / 4, i % 4);
    return buttons;
}

TFrame_ProgramTree::Status TFrame_ProgramTree::classStatus(SqlDateTime endDate, int keptDays,
                                                           SqlDateTime today) {
    // Kept days win over the end date: a long-past end date with keptDays 4 gives Stopped, not
    // Expired.
    if (keptDays > 0)
        return Stopped;
    // Only the day counts: an end date of today at 00:00, checked at 15:00 today, is still
    // InForce.
    return endDate.date() < today.date() ? Expired : InForce;
}

void TFrame_ProgramTree::clear() {
    TreeView1->clear();
}

void TFrame_ProgramTree::addClass(int classId, const QString &className, Money monthlyFee,
                                  SqlDateTime endDate, int keptDays, Status status,
                                  const QStringList &programs) {
    // The "n:name" form lets classNumber recover n from the node text in ApplyPreferences and
    // tickedClasses.
    QTreeWidgetItem *node = TreeView1->addClassNode(QString::number(classId) + u':' + className);
    // statusIndex reads this image back when ticking by status and when listing the ticked
    // classes.
    TreeView1->setStatusImage(node, status);
    TreeView1->addChildNode(node, tr("月收视费:") + monthlyFee.toString());
    TreeView1->addChildNode(node, tr("截至日期:") + SqlLiteral::dateToStr(endDate));
    if (status == Stopped)
        TreeView1->addChildNode(node, tr("关存天数:") + QString::number(keptDays));
    QTreeWidgetItem *programsNode = TreeView1->addChildNode(node, tr("包含节目"));
    for (const QString &program : programs)
        TreeView1->addChildNode(programsNode, program);
}

void TFrame_ProgramTree::addClassesOfStatusRow(SqlDateTime today) {
    ClientDataSet &classes = *m_context.data.CDSClasstab;
    const ClientDataSet &status = *m_context.data.CDSUserstatus;
    const auto statusValue = [&status](const char *column, const QString &classId) {
        // Column names append the genus text to the prefix: "endday" + "3" gives endday3, and
        // "Sta" + "3" gives Sta3.
        return status.value(status.fieldIndex(QString::fromLatin1(column) + classId));
    };
    if (!classes.isActive())
        classes.open();
    for (classes.first(); !classes.eof(); classes.next()) {
        const QString number = classes.displayText(QStringLiteral("genus"));
        const std::optional<int> classId = ClassTreeView::classNumber(number);
        // Rows whose genus is not a class number get no node.
        if (!classId)
            continue;
        const Value end = statusValue("endday", number);
        const Value kept = statusValue("Sta", number);
        const SqlDateTime endDate =
            end.type() == Value::Type::DateTime ? end.asDateTime() : SqlDateTime();
        // A NULL or non-integer Sta<n> counts as no kept days, so it cannot make the class
        // Stopped.
        const int keptDays = kept.type() == Value::Type::Integer ? int(kept.asInteger()) : 0;
        addClass(*classId, classes.displayText(QStringLiteral("classname")),
                 TreeView1->classFee(*classId), endDate, keptDays,
                 classStatus(endDate, keptDays, today),
                 ClassTreeView::programNames(*m_context.data.CDSjiemuquery));
    }
}

void TFrame_ProgramTree::ApplyPreferences() {
    const int preferences = ClassTreeView::storedPreferences(*m_context.data.CDSUserinfo);
    // Preferred classes get ticked and every other class loses its tick.
    TreeView1->tickExactly([preferences](const QTreeWidgetItem *node) {
        return ClassTreeView::isPreferred(preferences, ClassTreeView::classNumber(node->text(0)));
    });
}

std::vector<TFrame_ProgramTree::TickedClass> TFrame_ProgramTree::tickedClasses() const {
    std::vector<TickedClass> ticked;
    for (const QTreeWidgetItem *node : TreeView1->classNodes())
        if (ClassTreeView::isTicked(node))
            ticked.push_back({ClassTreeView::classNumber(node->text(0)).value_or(0),
                              Status(ClassTreeView::statusIndex(node))});
    return ticked;
}

// The total is that of the listed classes.
void TFrame_ProgramTree::cxB_choseClick() {
    // Unlike TFrame4's 全选, no total is set here.
    TreeView1->tickExactly([](const QTreeWidgetItem *) { return true; });
}

void TFrame_ProgramTree::cxButton1Click() {
    TreeView1->tickExactly([](const QTreeWidgetItem *) { return false; });
}

void TFrame_ProgramTree::cxB_ShrinkClick() {
    TreeView1->expandAll();
}

void TFrame_ProgramTree::cxButton2Click() {
    TreeView1->collapseAll();
}

void TFrame_ProgramTree::tickByStatus(Status status) {
    // Ticks exactly the classes showing that status image and unticks all others, so 开通的类 pressed
    // after 过期的类 leaves no expired class ticked.
    TreeView1->tickExactly([status](const QTreeWidgetItem *node) {
        return ClassTreeView::statusIndex(node) == status;
    });
}

void TFrame_ProgramTree::cxButton4Click() {
    tickByStatus(InForce);
}

void TFrame_ProgramTree::cxButton5Click() {
    tickByStatus(Stopped);
}

void TFrame_ProgramTree::cxButton6Click() {
    tickByStatus(Expired);
}

void TFrame_ProgramTree::cxButton3Click() {
    ApplyPreferences();
}

void TFrame_ProgramTree::TreeView1MouseDown(const QPoint &position, Qt::MouseButton button) {
    // Only left presses count; a press anywhere other than a check mark changes nothing.
    if (button != Qt::LeftButton)
        return;
    if (QTreeWidgetItem *node = TreeView1->checkMarkAt(position))
        TreeView1->toggle(node);
}

} // namespace tvk::client
