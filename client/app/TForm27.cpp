/*
 * Builds the password change dialog: three masked edits, a padlock picture drawn in code, and
 * confirm and cancel buttons. Each show started by the program clears the edits and asks Login for
 * the current operator's name; with no name it shows a message and queues a reject. Confirm first
 * checks that the two new entries match, then that the old password matches. Only then does it
 * store the new password through Login and accept; either failure leaves the dialog open.
 */
#include "TForm27.h"

#include "Login.h"
#include "MessageService.h"
#include "ScreenContext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

constexpr int PictureSize = 64;

// A padlock: the operator's own password.
QPixmap passwordPicture() {
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(QColor(110, 110, 120), 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The shackle is the upper half of an ellipse; angles count in sixteenths of a degree, so 180
    // * 16 is a half turn.
    painter.drawArc(QRectF(22, 4, 26, 30), 0, 180 * 16);
    // Lengthens the arc's right end (at x = 48, y = 19) five pixels down; the left end at x = 22
    // stays short.
    painter.drawLine(QPointF(48, 19), QPointF(48, 24));

    // The gradient runs from y = 28 to y = 60, the body's top and bottom edges.
    QLinearGradient body(0, 28, 0, 60);
    body.setColorAt(0, QColor(250, 205, 70));
    body.setColorAt(1, QColor(200, 140, 20));
    painter.setPen(QPen(QColor(120, 80, 0), 1.5));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(8, 28, 40, 32), 5, 5);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 50, 10));
    // The keyhole is a round hole with a slot drawn below it.
    painter.drawEllipse(QRectF(24, 37, 8, 8));
    painter.drawRect(QRectF(26.5, 43, 3, 9));
    return picture;
}

QLabel *rowLabel(const QString &text, QWidget *buddy, const char *name, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

TForm27::TForm27(ScreenContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context) {
    setObjectName(QStringLiteral("Form27"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(passwordPicture());

    auto *body = new QHBoxLayout;
    body->addLayout(createPasswordRows(), 1);
    body->addSpacing(12);
    body->addWidget(Image1, 0, Qt::AlignRight | Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addStretch();
    layout->addLayout(createButtonRow());

    // The layout fills a fixed 340 by 170 pixel dialog and cannot grow it.
    setFixedSize(340, 170);
}

QLineEdit *TForm27::createPasswordEdit(const char *name) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLayout *TForm27::createPasswordRows() {
    MaskOld = createPasswordEdit("MaskOld");
    MaskNew = createPasswordEdit("MaskNew");
    MaskAgain = createPasswordEdit("MaskAgain");
    Label1 = rowLabel(tr("原密码:"), MaskOld, "Label1", this);
    Label2 = rowLabel(tr("新密码:"), MaskNew, "Label2", this);
    Label3 = rowLabel(tr("确认新密码:"), MaskAgain, "Label3", this);

    auto *rows = new QGridLayout;
    rows->addWidget(Label1, 0, 0);
    rows->addWidget(MaskOld, 0, 1);
    rows->addWidget(Label2, 1, 0);
    rows->addWidget(MaskNew, 1, 1);
    rows->addWidget(Label3, 2, 0);
    rows->addWidget(MaskAgain, 2, 1);
    rows->setColumnStretch(1, 1);
    return rows;
}

QLayout *TForm27::createButtonRow() {
    cxButton1 = new QPushButton(tr("确认"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, &TForm27::cxButton1Click);
    cxButton2 = new QPushButton(tr("取消"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    connect(cxButton2, &QPushButton::clicked, this, &TForm27::cxButton2Click);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cxButton1);
    row->addSpacing(16);
    row->addWidget(cxButton2);
    row->addStretch();
    return row;
}

void TForm27::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only shows started by the program run FormShow; a spontaneous show from the window system
    // does not clear the edits.
    if (!event->spontaneous())
        FormShow();
}

void TForm27::FormShow() {
    MaskOld->clear();
    MaskNew->clear();
    MaskAgain->clear();
    // Returns empty when the server no longer knows the current operator.
    const std::optional<QString> name = Login(m_context).currentOperatorName();
    if (!name) {
        m_context.messages.showMessage(tr("当前操作员已被注销。"));
        // Closed once the event loop runs: a dialog closed while it is being shown would
        // leave exec() waiting for a window nobody sees.
        QMetaObject::invokeMethod(this, &TForm27::reject, Qt::QueuedConnection);
        return;
    }
    // The caption names the operator as Login reports them, not as typed anywhere.
    setWindowTitle(tr("修改[%1]个人登陆密码").arg(*name));
}

void TForm27::cxButton1Click() {
    // Checked before Login is consulted at all, so a mismatch costs no password check.
    if (MaskNew->text() != MaskAgain->text()) {
        m_context.messages.showMessage(tr("您输入的密码不匹配，请重新输入新密码。"));
        return;
    }
    Login login(m_context);
    // Focus returns to the old password field; the new entries are kept.
    if (!login.currentPasswordMatches(MaskOld->text())) {
        MaskOld->setFocus();
        m_context.messages.showMessage(tr("原密码错误。"));
        return;
    }
    // Stored only after both checks pass; the success message appears while the dialog is still
    // open, then accept closes it.
    login.setCurrentOperatorPassword(MaskNew->text());
    m_context.messages.showMessage(tr("密码修改成功。"));
    accept();
}

void TForm27::cxButton2Click() {
    reject();
}

} // namespace tvk::client
