#pragma once

#include <QPushButton>
#include <QString>

namespace tvk::client {

// A push button under its component name (objectName), its click connected to the screen's
// handler of the same name: the way every screen makes its buttons.
template <class Screen>
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption, Screen *screen,
                         void (Screen::*handler)()) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    QObject::connect(button, &QPushButton::clicked, screen, handler);
    return button;
}

} // namespace tvk::client
