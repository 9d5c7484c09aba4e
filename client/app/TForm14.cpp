/*
 * Builds the server address dialog: a cream banner that explains the connection failure, a
 * labelled address editor and two buttons. The confirm button writes the editor's address to
 * AppSettings and accepts; the exit button rejects, and nothing is stored.
 */
#include "TForm14.h"

#include "AppSettings.h"
#include "TIPEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The cream of a hint window, behind the banner.
const QColor BannerColour(255, 255, 225);

QLabel *createBanner(QWidget *parent) {
    // The label is word-wrapped, sunken and filled with BannerColour. Without autoFillBackground a
    // label does not paint its palette's Window colour, so the cream would not show.
    auto *banner = new QLabel(
        TForm14::tr("客户机与服务器无法建立连接。请输入正确的IP地址，并保证服务器上的Socket "
                    "Server处于工作状态。"),
        parent);
    banner->setObjectName(QStringLiteral("Label_banner"));
    banner->setWordWrap(true);
    banner->setMargin(10);
    banner->setFrameShape(QFrame::Panel);
    banner->setFrameShadow(QFrame::Sunken);
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, BannerColour);
    // The text colour is fixed alongside the fixed background, so it does not follow the style's
    // text colour.
    palette.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(palette);
    return banner;
}

} // namespace

TForm14::TForm14(AppSettings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_settings(settings) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(tr("服务器IP设定"));

    Label_banner = createBanner(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label_banner);
    layout->addSpacing(8);
    layout->addLayout(createAddressRow());
    layout->addSpacing(8);
    layout->addStretch();
    layout->addLayout(createButtonRow());

    // At a fixed size the banner wraps within 380 pixels instead of widening the dialog.
    setFixedSize(380, 180);
}

QLayout *TForm14::createAddressRow() {
    Label1 = new QLabel(tr("服务器IP地址："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    IPEdit1 = new TIPEdit(this);
    IPEdit1->setObjectName(QStringLiteral("IPEdit1"));
    QFont bold = IPEdit1->font();
    bold.setBold(true);
    IPEdit1->setFont(bold);
    IPEdit1->setIPString(QStringLiteral("0.0.0.0"));
    // A fixed size policy keeps the editor at its size hint; the stretches on both sides centre
    // the label and editor together.
    IPEdit1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Label1->setBuddy(IPEdit1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Label1);
    row->addWidget(IPEdit1);
    row->addStretch();
    return row;
}

QLayout *TForm14::createButtonRow() {
    Button1 = new QPushButton(tr("确定(&C)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, it is pressed by Enter from the address editor.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm14::Button1Click);
    Button2 = new QPushButton(tr("退出(&E)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &QPushButton::clicked, this, &TForm14::Button2Click);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Button1);
    row->addSpacing(24);
    row->addWidget(Button2);
    row->addStretch();
    return row;
}

void TForm14::Button1Click() {
    // A settings file that cannot be written loses the address, as the original lost it
    // when the registry key could not be opened; the retry then uses what was there.
    m_settings.setServerAddress(IPEdit1->IPString());
    accept();
}

void TForm14::Button2Click() {
    reject();
}

} // namespace tvk::client
