/*
 * Builds the fixed-size about dialog: a sunken panel holding the program icon beside three text
 * labels, and a centred OK button that accepts the dialog. The constructor creates the button and
 * lays out the panel from createPanel() above it. The labels get object names so they can be found
 * by those names.
 */
#include "TAboutBox.h"

#include "ToolBarIcons.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

QLabel *createLabel(const QString &text, const char *name, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK accepts the dialog when Enter is pressed.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createPanel());
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    // The fixed size stops the operator from resizing it; the layouts place the panel and the
    // button inside 320x200.
    setFixedSize(320, 200);
}

// The bevelled panel of the classic about box: the picture at the left, the texts beside it.
QWidget *TAboutBox::createPanel() {
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);

    ProgramIcon = createLabel(QString(), "ProgramIcon", panel);
    ProgramIcon->setPixmap(ToolBarIcons::pixmap(ToolBarIcons::Kind::Television, 48));
    ProductName = createLabel(tr("TVK数字电视用户收费管理系统"), "ProductName", panel);
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Version = createLabel(tr("Version：2.02"), "Version", panel);
    Copyright = createLabel(tr("2005年6月8日"), "Copyright", panel);

    auto *layout = new QGridLayout(panel);
    // The icon spans all three rows of column 0 and is aligned to the top. Column 1 stretches, so
    // the texts take the remaining width.
    layout->addWidget(ProgramIcon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(ProductName, 0, 1);
    layout->addWidget(Version, 1, 1);
    layout->addWidget(Copyright, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setHorizontalSpacing(14);
    return panel;
}

} // namespace tvk::client
