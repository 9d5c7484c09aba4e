#pragma once

#include "Money.h"
#include "SqlDateTime.h"

#include <QFrame>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;

namespace tvk::client {

struct ScreenContext;
class ClassTreeView;

// The class tree of the viewing-service charging screen (embedded as Frame_ProgramTree1):
// the status form, whose class nodes carry the status image (1 in force, 2 expired, 3
// stopped) and the children "月收视费:", "截至日期:", "关存天数:" (stopped classes only) and
// "包含节目". The charging screen fills it (its LoadStatusTree) through addClass; the tree
// ticks by preference and by status.
class TFrame_ProgramTree : public QFrame {
    Q_OBJECT
public:
    enum Status { InForce = 1, Expired = 2, Stopped = 3 };
    struct TickedClass {
        int classId;
        Status status;
    };

    explicit TFrame_ProgramTree(ScreenContext &context, QWidget *parent = nullptr);

    // The status a class shows: stopped when days are kept (whatever the end date), else
    // expired when the end date's day lies before today's, else in force. today: the
    // workstation's date (SqlDateTime::now()).
    static Status classStatus(SqlDateTime endDate, int keptDays, SqlDateTime today);

    // Deletes every node; the total stays as it is (the charging screen clears it with 全清).
    void clear();
    // A class node "n:name", not ticked, with its status image, and its children: the fee,
    // the end date (short date format), the kept days for a stopped class, and the programs.
    void addClass(int classId, const QString &className, Money monthlyFee, SqlDateTime endDate,
                  int keptDays, Status status, const QStringList &programs);
    // addClass for every row of CDSClasstab in its order (opened when closed, not refreshed):
    // the fee from the current row of CDSChargeSort, the end date and kept days (endday<n>,
    // Sta<n>) from the current row of CDSUserstatus, the programs from CDSjiemuquery, the
    // status by classStatus. A NULL end date counts as long past.
    void addClassesOfStatusRow(SqlDateTime today);
    // Ticks exactly the classes whose bit is set in Pclass of CDSUserinfo's current row.
    void ApplyPreferences();
    std::vector<TickedClass> tickedClasses() const;

    QLabel *Label1; // "节目类列表", hidden
    ClassTreeView *TreeView1;
    QLabel *Label2;          // the monthly fee total
    QPushButton *cxB_chose;  // 全选
    QPushButton *cxButton1;  // 全清
    QPushButton *cxB_Shrink; // 展开
    QPushButton *cxButton2;  // 收缩
    QPushButton *cxButton4;  // 开通的类
    QPushButton *cxButton5;  // 关停的类
    QPushButton *cxButton6;  // 过期的类
    QPushButton *cxButton3;  // 喜好

public slots:
    void cxB_choseClick();
    void cxButton1Click();
    void cxB_ShrinkClick();
    void cxButton2Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxButton3Click(); // 喜好: ApplyPreferences
    // A press on a class's check mark toggles it (the tree repaints the node itself).
    void TreeView1MouseDown(const QPoint &position, Qt::MouseButton button);

private:
    QWidget *createButtons();
    void tickByStatus(Status status);

    ScreenContext &m_context;
};

} // namespace tvk::client
