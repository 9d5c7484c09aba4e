#include "WorkArea.h"

#include <QVBoxLayout>

namespace tvk::client {

WorkArea::WorkArea(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, RightSpacer, 0);
    layout->setSpacing(0);
}

QList<QWidget *> WorkArea::screens() const {
    return findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget *WorkArea::host(std::unique_ptr<QWidget> screen) {
    closeScreen();
    QWidget *hosted = screen.release();
    hosted->setParent(this);
    layout()->addWidget(hosted);
    hosted->show();
    m_screen = hosted;
    return hosted;
}

// Deleted at once, not later: a screen's destructor may cancel edits of the shared data
// sets, and the steps that follow hosting expect that done.
void WorkArea::closeScreen() {
    const QList<QWidget *> held = screens();
    for (QWidget *screen : held)
        delete screen;
}

} // namespace tvk::client
