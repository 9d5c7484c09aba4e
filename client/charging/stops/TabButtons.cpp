/*
 * Makes the buttons the stop and reopen tabs share in shape: a lines button whose caption is bold
 * and drawn in a given colour, and a tool bar holding the post and clear buttons, returned
 * together so the tab can connect and place them.
 */
#include "TabButtons.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QToolBar>

namespace tvk::client::TabButtons {

QPushButton *linesButton(QWidget *parent, const QString &name, const QString &caption,
                         const QColor &colour) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The button's own font and palette are copied and changed, so only the weight and the text
    // colour differ from the style's defaults.
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
    return button;
}

PostAndClear postAndClear(QWidget *parent, const QString &toolBarName, const QString &postName,
                          const QString &clearName) {
    auto *toolBar = new QToolBar(parent);
    toolBar->setObjectName(toolBarName);
    // Each button is parented to the tool bar and added to it; its caption goes through the
    // TabButtons translation context, which QT_TRANSLATE_NOOP marks for the translation tools.
    const auto button = [toolBar](const QString &name, const char *caption) {
        auto *pushButton =
            new QPushButton(QCoreApplication::translate("TabButtons", caption), toolBar);
        pushButton->setObjectName(name);
        toolBar->addWidget(pushButton);
        return pushButton;
    };
    QPushButton *post = button(postName, QT_TRANSLATE_NOOP("TabButtons", "提交"));
    QPushButton *clear = button(clearName, QT_TRANSLATE_NOOP("TabButtons", "清空"));
    return {toolBar, post, clear};
}

} // namespace tvk::client::TabButtons
