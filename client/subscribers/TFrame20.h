#pragma once

#include "CatalogEditor.h"

#include <QFrame>

class QPushButton;
class QToolBar;
class QToolButton;

namespace tvk::client {

class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
struct ScreenContext;

// The programs (module key ProgramSet): each with a number, the number of its class (chosen
// from the classes of CDSClasstab), a name and a note, edited in place in the shared data set
// CDSJiemuTab and sent to the server at once. Built like the class screen (TFrame16). No
// operation log entry is written.
class TFrame20 : public QFrame {
    Q_OBJECT
public:
    explicit TFrame20(ScreenContext &context, QWidget *parent = nullptr);

    DBGrid *DBGrid2; // 节目总表
    QToolBar *ToolBar1;
    QToolButton *ToolButton6;            // new program
    QToolButton *ToolButton7;            // delete program
    QToolButton *ToolButton8;            // refresh
    DBEdit *cxDBTextEdit4;               // pid, enabled while a new program is being entered
    DBLookupComboBox *DBLookupComboBox1; // classid, one of the genus values of CDSClasstab
    DBEdit *cxDBTextEdit6;               // pname (captioned "类名称：")
    DBMemo *cxDBMemo2;                   // note
    QPushButton *cxButton3;              // 提交
    QPushButton *cxButton4;              // 取消

    // The validation messages.
    static QString programNumberText();                // 请输入>0的有效整数
    static QString programNumberTakenText(qint64 pid); // 该节目编号(n)已存在于节目表中。
    static QString programClassRequiredText();         // 节目所属类不能为空！
    static QString programNameRequiredText();          // 节目名称不能为空！

public slots:
    void ToolButton6Click();              // new program
    void ToolButton7Click();              // delete program
    void ToolButton8Click();              // refresh
    void cxDBTextEdit4PropertiesChange(); // number, name or note changed: "提交" follows the state
    void DBLookupComboBox1CloseUp();      // a class was chosen: likewise
    void cxButton3Click();                // 提交
    void cxButton4Click();                // 取消

private:
    QWidget *createProgramList();
    QWidget *createEditPanel();
    QToolBar *createToolBar(QWidget *parent);
    QWidget *createForm(QWidget *parent);

    bool validateNewProgram();
    bool validateProgram();
    bool writeTypedText();
    void enableSubmitWhileEditing();
    void onStateChanged();

    ScreenContext &m_context;
    CatalogEditor m_programs;
};

} // namespace tvk::client
