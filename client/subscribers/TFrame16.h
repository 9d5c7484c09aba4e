#pragma once

#include "CatalogEditor.h"

#include <QFrame>

class QPushButton;
class QToolBar;
class QToolButton;

namespace tvk::client {

class DBEdit;
class DBGrid;
class DBMemo;
struct ScreenContext;

// The program classes (module key CategorySet): at most sixteen classes numbered 1 to 16,
// each with a name and a note, edited in place in the shared data set CDSClasstab and sent
// to the server at once; below the form, the programs of the class the list stands on
// (CDSjiemuquery, the detail of CDSClasstab). No operation log entry is written.
class TFrame16 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame16(ScreenContext &context, QWidget *parent = nullptr);

    DBGrid *DBGrid1; // 节目类表
    QToolBar *ToolBar1;
    QToolButton *ToolButton1; // 新建类
    QToolButton *ToolButton3; // 删除类
    QToolButton *ToolButton4; // 刷新类
    DBEdit *cxDBTextEdit1;    // genus, enabled while a new class is being entered
    DBEdit *cxDBTextEdit2;    // classname
    DBMemo *cxDBMemo1;        // note
    QPushButton *cxButton1;   // 提交
    QPushButton *cxButton2;   // 取消
    DBGrid *DBGrid2;          // 对应节目表

    // The validation messages.
    static QString classNumberText();                // 请输入1－16的整数
    static QString classNumberTakenText(int number); // 该类编号(n)已存在于类表中。
    static QString classNameRequiredText();          // 类名不能为空！

public slots:
    void ToolButton1Click();              // new class
    void ToolButton3Click();              // delete class
    void ToolButton4Click();              // refresh
    void cxDBTextEdit2PropertiesChange(); // the name or note changed: "提交" follows the state
    void cxButton1Click();                // 提交
    void cxButton2Click();                // 取消

private:
    QWidget *createClassList();
    QWidget *createEditPanel();
    QToolBar *createToolBar(QWidget *parent);
    QWidget *createForm(QWidget *parent);
    QWidget *createProgramList();

    bool validateNewClass();
    bool validateClassName();
    bool writeTypedText();
    void onStateChanged();

    ScreenContext &m_context;
    CatalogEditor m_classes;
};

} // namespace tvk::client
