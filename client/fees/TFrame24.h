#pragma once

#include "ServiceItems.h"

#include <QAbstractItemView>
#include <QFrame>

class QToolButton;

namespace tvk::client {

class CaptionedToolBar;
class DBGrid;
struct ScreenContext;

// The custom service items (module key SelfDefineSet): the one-off services the counter
// charges (installation, a new card, repairs), each with a number, a name, a fee, a note and
// whether the charging screen offers it, edited in the grid over the shared data set
// CDSservice. An item that any receipt names, even a cancelled one, cannot be deleted.
//
// The offered flag is a check box: a click on it (while no new item is being entered) or
// Space turns it over and sends the change at once.
class TFrame24 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame24(ScreenContext &context, QWidget *parent = nullptr);

    CaptionedToolBar *ToolBar1;
    QToolButton *ToolButton2; // 添加
    QToolButton *ToolButton3; // 修改
    QToolButton *ToolButton4; // 删除
    QToolButton *ToolButton6; // 取消
    QToolButton *ToolButton1; // 提交
    DBGrid *DBGrid1;

    static QString inUseText(); // 该服务项目已经在系统中被调用过，不能再删除。
    static QString deleteQuestion();   // 是否确定删除该项目！
    static QString submitFailedText(); // 数据提交失败!

public slots:
    void ToolButton2Click(); // 添加
    void ToolButton3Click(); // 修改
    void ToolButton4Click(); // 删除
    void ToolButton6Click(); // 取消
    void ToolButton1Click(); // 提交
    void DBGrid1CellClick(const QModelIndex &index);
    void DBGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void DBGrid1ColEnter();
    void DBGrid1ColExit();

private:
    CaptionedToolBar *createToolBar();
    DBGrid *createGrid();
    bool isOfferedColumn(int column) const;
    void onCurrentCellChanged(const QModelIndex &current, const QModelIndex &previous);
    void toggleOffered();

    ScreenContext &m_context;
    ServiceItems m_items;
    QAbstractItemView::EditTriggers m_rememberedTriggers;
};

} // namespace tvk::client
