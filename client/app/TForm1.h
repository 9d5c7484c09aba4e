#pragma once

#include <QMainWindow>

namespace tvk::client {

// The main window, kept for the whole run: it hosts the screens in its work area. For now
// only the frame with its caption; the menus, the navigation bar and the work area come with
// the screens they open.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
};

} // namespace tvk::client
