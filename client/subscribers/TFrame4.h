#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace tvk::client {

struct ScreenContext;
class ClassTreeView;

// The class tree for a subscriber's preferred classes (embedded as Frame41 in the new
// subscriber and details-change screens): one node per program class with its monthly fee
// (from the current fee row of CDSChargeSort) and programs, ticked from Pclass; the ticks
// give the preference mask.
class TFrame4 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame4(ScreenContext &context, QWidget *parent = nullptr);

    void LoadClassTree();
    // The sum of 2^(n-1) over the ticked classes n.
    int preferenceMask() const;

    QLabel *Label1; // " 节目类列表"
    ClassTreeView *TreeView1;
    QLabel *Label2;          // the monthly fee total
    QPushButton *cxB_chose;  // 全选
    QPushButton *cxButton1;  // 全清
    QPushButton *cxB_Shrink; // 展开
    QPushButton *cxButton2;  // 收缩

public slots:
    void cxB_choseClick();
    void cxButton1Click();
    void cxB_ShrinkClick();
    void cxButton2Click();
    // A press on a class's check mark toggles it; any press repaints the whole tree.
    void TreeView1MouseDown(const QPoint &position, Qt::MouseButton button);

private:
    QWidget *createButtons();

    ScreenContext &m_context;
};

} // namespace tvk::client
