#pragma once

#include "KeysetPager.h"
#include "SubscriberConditions.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tvk::client {

class ClientDataSet;
class DBGrid;
struct ScreenContext;

// The subscriber query "用户高级查询" (module key UserQuery), a modal window created once for
// the run: it searches subscribers by any combination of the condition box's fields, shows
// what it found twenty at a time in CDSUserquery (keyset paging on cardno), prints the page
// or everything found, and a double-click picks a subscriber: it becomes the current row of
// CDSUserinfo, so the screen underneath shows it, and the window closes.
//
// The base query lives as long as the window, so a reopened window pages over the last
// search until a new one is run. "在现有结果中查询" adds the conditions to it.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageSize = 20;

    explicit TForm7(ScreenContext &context, QWidget *parent = nullptr);
    ~TForm7() override;

    // The condition box "组合条件查询".
    QGroupBox *GroupBox1;
    QLineEdit *user_id; // digits and Backspace only
    QLineEdit *user_name;
    QComboBox *ComboBox1; // "--所有类型--", then every Feestatic of CDSChargeSort
    QCheckBox *CheckBox1; // 开户日期：
    QDateEdit *DateTimePicker1;
    QLineEdit *user_sfz;
    QLineEdit *user_tele;
    QLineEdit *user_linker;
    QLineEdit *user_addr;
    QPushButton *Button1;       // 清空(&C)
    QRadioButton *RadioButton1; // 重新查询
    QRadioButton *RadioButton2; // 在现有结果中查询
    QPushButton *cxButton1;     // 查询(&Q)
    QPushButton *cxButton2;     // 退出(&E)
    // The result area: the tool bar above the grid.
    QWidget *ToolBar1;
    QLabel *Label9;         // the number found
    QPushButton *cxButton4; // <<首页
    QPushButton *cxButton5; // <上页
    QPushButton *cxButton6; // 下页>
    QPushButton *cxButton7; // 末页>>
    QLabel *Label10;        // the current page
    QLabel *Label13;        // the page count
    QToolButton *cxButton3; // 打印, with its drop-down menu
    QMenu *PopupMenu1;
    QAction *N1; // 打印当前页
    QAction *N2; // 打印全部
    DBGrid *DBGrid1;

    const KeysetPager &pager() const { return m_pager; }

    // The entry's key filter: keys that type anything but a digit or Backspace are dropped.
    // True when the key must not reach the entry.
    bool user_idKeyPress(QKeyEvent &key);

public slots:
    void FormShow();
    void FormClose();
    void CheckBox1Click();
    void Button1Click();    // empty the conditions
    void cxButton1Click();  // search
    void cxButton2Click();  // leave
    void cxButton4Click();  // first page
    void cxButton5Click();  // previous page
    void cxButton6Click();  // next page
    void cxButton7Click();  // last page
    void DBGrid1DblClick(); // pick the subscriber
    void N1Click();         // print the page
    void N2Click();         // print everything found

    // Closing the window in any way (退出, Escape, the title bar, a pick) runs FormClose.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createConditionBox();
    QWidget *createModeBox();
    QWidget *createResultArea();
    QWidget *createToolBar();
    QWidget *createGrid();
    QLineEdit *createEntry(const char *name);
    QPushButton *createButton(const char *name, const QString &caption, void (TForm7::*handler)());

    void fillTypeList();
    SubscriberConditions::Fields typedConditions() const;
    // The base query of the search about to run; empty when the search does nothing.
    QString searchBase() const;
    qint64 countSubscribers(const QString &base);
    bool hasRowsToPrint();
    void previewReport();
    int currentPage() const;
    void showCurrentPage(int page);
    ClientDataSet &found() const;

    ScreenContext &m_context;
    KeysetPager m_pager;
    qint64 m_foundCount = 0; // the number the last search found
};

} // namespace tvk::client
