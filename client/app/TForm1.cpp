#include "TForm1.h"

namespace tvk::client {

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("TVK数字电视用户收费管理系统"));
    setCentralWidget(new QWidget(this));
}

} // namespace tvk::client
