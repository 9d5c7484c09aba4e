#pragma once

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::client {

struct ScreenContext;

// The login dialog, shown at start-up, by "系统登录" and as the lock screen. It closes only
// while an operator is logged in (FormCloseQuery): at start-up and after a lock the way out
// is a successful login or "退出(&X)", which ends the program. Three wrong passwords in a
// run, over all logins and locks, end the program too.
class TForm28 : public QDialog {
    Q_OBJECT
public:
    explicit TForm28(ScreenContext &context, QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QComboBox *ComboBox1;
    QLabel *Label2;
    QLineEdit *MaskEdit1;
    QPushButton *cxButton1;
    QPushButton *cxButton2;

    // Clears the password and lists the operators of CDSOperator, the first selected.
    void FormShow();
    // Enter in the password runs cxButton1Click (once: the key goes no further); true when
    // the key was handled.
    bool MaskEdit1KeyPress(const QKeyEvent &event);
    // "确定(&C)": the login.
    void cxButton1Click();
    // "退出(&X)": closes while logged in, else ends the program.
    void cxButton2Click();
    // Whether the dialog may close: only while an operator is logged in.
    bool FormCloseQuery() const;

    // Escape, the window manager's close and every other close ask FormCloseQuery first.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *createLoginRows();
    QLayout *createButtonRow();
    void closeIfAllowed(int result);
    // LoginState::endProgram, then the dialog goes whatever the login flag says.
    void endProgram();

    ScreenContext &m_context;
};

} // namespace tvk::client
