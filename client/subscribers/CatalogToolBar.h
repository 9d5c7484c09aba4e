#pragma once

#include <QStyle>
#include <QToolBar>

class QToolButton;

namespace tvk::client {

// The small tool bar of the class and program screens: icon buttons, each with its hint
// ("新建类", "删除类", "刷新类").
class CatalogToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CatalogToolBar(QWidget *parent = nullptr);

    // Adds a button named name (its objectName) with hint as its tool tip.
    QToolButton *addCommand(const char *name, const QString &hint, QStyle::StandardPixmap icon);
};

} // namespace tvk::client
