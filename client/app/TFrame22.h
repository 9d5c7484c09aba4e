#pragma once

#include "RightsTree.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvk::client {

class ClientDataSet;
class DBEdit;
class DBGrid;
struct ScreenContext;

// The operators and rights screen (module key OperManage), hosted in the main window's work
// area. On the left the operators (CDSOperator) in a grid, with the commands that edit, add,
// delete, cancel, send and re-read them; on the right the rights tree of the operator the
// grid stands on, read from that operator's power row (CDSpower, the detail of CDSOperator),
// and "确定授权", which stores the ticks in that row. The screen keeps nothing of its own: the
// tree is rebuilt from CDSpower whenever the grid moves to another operator, so ticks not
// granted are lost then.
class TFrame22 : public QFrame {
    Q_OBJECT
public:
    // Builds the tree with every node not ticked, then shows the rights of the operator the
    // grid starts on (the main window has just located the logged-in operator).
    explicit TFrame22(ScreenContext &context, QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *ToolButton3; // 修改
    QToolButton *ToolButton4; // 新增
    QToolButton *ToolButton2; // 删除
    QToolButton *ToolButton6; // 取消
    QToolButton *ToolButton1; // 提交
    QToolButton *ToolButton8; // 刷新
    DBGrid *DBGrid1;
    DBEdit *DBEdit1;        // hidden: follows operatorid of the grid's row
    QLabel *Label1;         // 权限分配树
    QPushButton *cxButton3; // 确定授权
    QPushButton *cxButton4; // 展开
    QPushButton *cxButton1; // 全选
    QPushButton *cxButton2; // 全清
    QTreeWidget *TreeView1;

    // The tree's state images (ilCheckBox), drawn here: an empty box, a box with a black
    // tick, a grey box with a grey tick.
    static QImage stateImage(RightsTree::Tick tick);
    // The tree item of node n (row n of the rights table).
    QTreeWidgetItem *nodeItem(int node) const;
    // Where an item's check box lies in the tree's viewport; empty while the item is hidden.
    QRect checkBoxRect(const QTreeWidgetItem *item) const;

    // The operator commands, on CDSOperator.
    void ToolButton3Click(); // edit the current row
    void ToolButton4Click(); // append a row
    void ToolButton2Click(); // delete the current row (sent with " 提交 ")
    void ToolButton6Click(); // cancel the edit, merge the change log, refresh
    void ToolButton1Click(); // send the change log, merge it, refresh
    void ToolButton8Click(); // cancel the edit, refresh, merge the change log

    // The rights commands.
    void cxButton1Click(); // tick every node
    void cxButton2Click(); // untick every node
    void cxButton3Click(); // grant: store the ticks in the operator's power row
    void cxButton4Click(); // expand the whole tree

    // operatorid of the grid's row changed: the tree shows that operator's rights.
    void DBEdit1Change();
    // A press in the tree: only a press on a node's check box changes the ticks.
    void TreeView1MouseDown(const QPoint &position);
    // The tree expands the node that becomes current and folds the one left behind.
    void TreeView1Change(QTreeWidgetItem *current, QTreeWidgetItem *previous);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createOperatorPanel();
    QToolBar *createToolBar(QWidget *parent);
    QToolButton *addToolButton(QToolBar *toolBar, const char *name, const QString &caption,
                               QStyle::StandardPixmap icon, void (TFrame22::*handler)());
    QWidget *createRightsPanel();
    QWidget *createRightsHeader(QWidget *parent);
    QPushButton *createHeaderButton(QWidget *parent, const char *name, const QString &caption,
                                    void (TFrame22::*handler)());
    QTreeWidget *createTreeView(QWidget *parent);

    void showRightsOfCurrentOperator();
    void showTicks();
    ClientDataSet &operators() const;
    ClientDataSet &power() const;

    ScreenContext &m_context;
    RightsTree m_rights;
    std::array<QIcon, 3> ilCheckBox;
    std::vector<QTreeWidgetItem *> m_nodeItems;
};

} // namespace tvk::client
