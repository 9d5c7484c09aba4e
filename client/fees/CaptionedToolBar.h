#pragma once

#include <QToolBar>

class QToolButton;

namespace tvk::client {

// The tool bar of the fee table and the service item list: buttons that show their caption
// and no icon, with dividers between groups of commands.
class CaptionedToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CaptionedToolBar(QWidget *parent = nullptr);

    // Adds a button named name (its objectName) showing caption.
    QToolButton *addCommand(const char *name, const QString &caption);
    void addDivider();
};

} // namespace tvk::client
