#pragma once

#include <QFrame>

class QToolButton;

namespace tvk::client {

class CaptionedToolBar;
class ClientDataSet;
class DBGrid;
struct ScreenContext;

// The fee table (module key TypeSet): one row of ChargeSort per subscriber type, its
// description and the monthly fee of each program class, edited in the grid over the shared
// data set CDSChargeSort. The screen keeps nothing of its own: every post goes to the server
// at once through the data module's after-post handling, which also reads the table again.
//
// The grid has a fee column for each of the sixteen class numbers, all hidden; whoever opens
// the screen shows the columns of the classes that exist (showFeeColumnsOf).
class TFrame21 : public QFrame {
    Q_OBJECT
public:
    static constexpr int ClassCount = 16;

    explicit TFrame21(ScreenContext &context, QWidget *parent = nullptr);

    CaptionedToolBar *ToolBar1;
    QToolButton *ToolButton3; // 修改
    QToolButton *ToolButton4; // 新增
    QToolButton *ToolButton2; // 删除
    QToolButton *ToolButton6; // 取消
    QToolButton *ToolButton8; // 刷新
    QToolButton *ToolButton1; // 提交
    DBGrid *DBGrid1;

    // Shows the fee column of class genus; a number outside 1..16 shows nothing.
    void showFeeColumn(int genus);
    // Shows the fee column of the genus of every row of the class table, first to last.
    void showFeeColumnsOf(const ClientDataSet &classes);

    static QString deleteQuestion(); // 是否确定要删除该收费类型?

public slots:
    void ToolButton3Click(); // 修改
    void ToolButton4Click(); // 新增
    void ToolButton2Click(); // 删除
    void ToolButton6Click(); // 取消
    void ToolButton8Click(); // 刷新
    void ToolButton1Click(); // 提交

private:
    CaptionedToolBar *createToolBar();
    DBGrid *createGrid();
    ClientDataSet &feeTable() const;
    void mergeAndRefresh();

    ScreenContext &m_context;
};

} // namespace tvk::client
