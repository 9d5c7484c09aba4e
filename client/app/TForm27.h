#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tvk::client {

struct ScreenContext;

// The current operator changes their own password: the old one, the new one twice. The
// caption names the operator as the server knows them; an operator deleted meanwhile is told
// so and the dialog closes.
class TForm27 : public QDialog {
    Q_OBJECT
public:
    explicit TForm27(ScreenContext &context, QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *MaskOld;
    QLineEdit *MaskNew;
    QLineEdit *MaskAgain;
    QLabel *Image1;
    QPushButton *cxButton1;
    QPushButton *cxButton2;

    // Clears the edits and sets the caption; closes (once shown) when the operator is gone.
    void FormShow();
    // "确认": checks the confirmation and the old password, then stores the new one (an
    // empty one too).
    void cxButton1Click();
    // "取消".
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLayout *createPasswordRows();
    QLayout *createButtonRow();
    QLineEdit *createPasswordEdit(const char *name);

    ScreenContext &m_context;
};

} // namespace tvk::client
