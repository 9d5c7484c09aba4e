#pragma once

#include <QString>

class QColor;
class QPushButton;
class QToolBar;
class QWidget;

namespace tvk::client {

// The buttons the stop and reopen tabs share in shape: the bold, coloured button that builds
// the lines ("关  停" red, "开  通" green) and the tool bar under it with "提交" and "清空".
namespace TabButtons {

QPushButton *linesButton(QWidget *parent, const QString &name, const QString &caption,
                         const QColor &colour);

struct PostAndClear {
    QToolBar *toolBar;
    QPushButton *post;  // "提交"
    QPushButton *clear; // "清空"
};
PostAndClear postAndClear(QWidget *parent, const QString &toolBarName, const QString &postName,
                          const QString &clearName);

} // namespace TabButtons
} // namespace tvk::client
