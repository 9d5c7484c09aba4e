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

    void clear();
    void addClass(int classId, const QString &className, Money monthlyFee, SqlDateTime endDate,
                  int keptDays, Status status, const QStringList &programs);
    // Ticks exactly the classes whose bit is set in Pclass of CDSUserinfo's current row.
    void ApplyPreferences();
    std::vector<TickedClass> tickedClasses() const;

    QLabel *Label1; // "节目类列表", hidden
    ClassTreeView *TreeView1;
    QLabel *Label2; // the monthly fee total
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

private:
    ScreenContext &m_context;
};

} // namespace tvk::client
