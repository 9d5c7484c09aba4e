/*
 * Builds the fixed tool bar, which cannot be moved and uses 20-pixel icons. addCommand makes each
 * auto-raised button from a standard style pixmap and hands the button back so the caller can
 * connect its click.
 */
#include "CatalogToolBar.h"

#include <QToolButton>

namespace tvk::client {

CatalogToolBar::CatalogToolBar(QWidget *parent)
    : QToolBar(parent) {
    setObjectName(QStringLiteral("ToolBar1"));
    setMovable(false);
    setIconSize(QSize(20, 20));
}

QToolButton *CatalogToolBar::addCommand(const char *name, const QString &hint,
                                        QStyle::StandardPixmap icon) {
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(icon));
    button->setAutoRaise(true);
    addWidget(button);
    return button;
}

} // namespace tvk::client
