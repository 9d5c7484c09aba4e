/*
 * Builds fixed tool bars that show text only; each button is made by addCommand, owned by the bar
 * and named so it can be found again by that name.
 */
#include "CaptionedToolBar.h"

#include <QToolButton>

namespace tvk::client {

CaptionedToolBar::CaptionedToolBar(QWidget *parent)
    : QToolBar(parent) {
    setObjectName(QStringLiteral("ToolBar1"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

QToolButton *CaptionedToolBar::addCommand(const char *name, const QString &caption) {
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    // The style is set on the button itself because a widget added with addWidget does not take
    // the bar's tool button style.
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    addWidget(button);
    return button;
}

void CaptionedToolBar::addDivider() {
    addSeparator();
}

} // namespace tvk::client
