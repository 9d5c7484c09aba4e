#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tvk::client {

// The about box, kept for the whole run and shown modally by "关于TVK(&A)": the program's
// picture, its name, version and date, and OK.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Copyright;
    QPushButton *OKButton;

private:
    QWidget *createPanel();
};

} // namespace tvk::client
