/*
 * Builds the login dialog: an editable list of operator names, a masked password field, a
 * monitor-and-key picture drawn in code, and confirm and exit buttons. Each show started by the
 * program reloads the names from Login and clears the password. Confirm resets the logged-in flag,
 * checks that the name is known and unique and that the password matches, then completes the login
 * and closes with Accepted. The dialog closes only while LoginState says an operator is logged in.
 * Exit before a login, and a wrong password for which countWrongPassword returns true, both end
 * the program through LoginState::endProgram.
 */
#include "TForm28.h"

#include "Login.h"
#include "LoginState.h"
#include "MessageService.h"
#include "ScreenContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

constexpr int PictureSize = 64;

// The monitor is a dark frame from (3, 4) to (53, 44), glass inset 5 pixels on each side, then a
// neck and a foot below.
void drawScreen(QPainter &painter) {
    QLinearGradient glass(0, 6, 0, 44);
    glass.setColorAt(0, QColor(90, 150, 230));
    glass.setColorAt(1, QColor(20, 50, 120));
    painter.setPen(QPen(QColor(40, 40, 50), 2));
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRoundedRect(QRectF(3, 4, 50, 40), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    painter.drawRoundedRect(QRectF(8, 9, 40, 30), 3, 3);
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRect(QRectF(24, 44, 8, 6));
    painter.drawRoundedRect(QRectF(14, 50, 28, 4), 2, 2);
}

// A key in front of the screen's corner: the operator's own entry.
void drawKey(QPainter &painter) {
    painter.setPen(QPen(QColor(120, 80, 0), 1.5));
    painter.setBrush(QColor(240, 190, 40));
    QPainterPath key;
    // The ring spans 34 to 50, the shaft runs from x = 48 to 62, and two teeth hang below the
    // shaft; simplified() merges the overlaps so one outline is drawn.
    key.addEllipse(QRectF(34, 34, 16, 16));
    key.addRect(QRectF(48, 39.5, 14, 5));
    key.addRect(QRectF(55, 44, 3, 6));
    key.addRect(QRectF(59.5, 44, 2.5, 4));
    painter.drawPath(key.simplified());
    painter.setBrush(QColor(70, 70, 80));
    // The ring's hole is painted over in the monitor's frame colour.
    painter.drawEllipse(QRectF(38.5, 38.5, 7, 7));
}

QPixmap loginPicture() {
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawScreen(painter);
    drawKey(painter);
    return picture;
}

QLabel *boldLabel(const QString &text, QWidget *buddy, const char *name, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// No system menu and so no close box: the dialog is left through its buttons.
TForm28::TForm28(ScreenContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_context(context) {
    setObjectName(QStringLiteral("Form28"));
    setWindowTitle(tr("TVK系统登录"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(loginPicture());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *body = new QHBoxLayout;
    body->addWidget(Image1, 0, Qt::AlignLeft | Qt::AlignTop);
    body->addSpacing(12);
    body->addLayout(createLoginRows(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addStretch();
    layout->addLayout(createButtonRow());

    setFixedSize(360, 150);
}

QLayout *TForm28::createLoginRows() {
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Enter in the name logs in; it must not add the typed text to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setEchoMode(QLineEdit::Password);
    // The filter lets the dialog take Enter in the password field before QLineEdit sees it.
    MaskEdit1->installEventFilter(this);
    // The & in the text gives an Alt shortcut that moves focus to the buddy.
    Label1 = boldLabel(tr("用户名(&N):"), ComboBox1, "Label1", this);
    Label2 = boldLabel(tr("密码(&P):"), MaskEdit1, "Label2", this);

    auto *rows = new QGridLayout;
    rows->addWidget(Label1, 0, 0);
    rows->addWidget(ComboBox1, 0, 1);
    rows->addWidget(Label2, 1, 0);
    rows->addWidget(MaskEdit1, 1, 1);
    rows->setColumnStretch(1, 1);
    return rows;
}

QLayout *TForm28::createButtonRow() {
    cxButton1 = new QPushButton(tr("确定(&C)"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setDefault(true);
    connect(cxButton1, &QPushButton::clicked, this, &TForm28::cxButton1Click);
    cxButton2 = new QPushButton(tr("退出(&X)"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Because it is not autoDefault, the exit button never becomes the Enter target when it has
    // focus.
    cxButton2->setAutoDefault(false);
    connect(cxButton2, &QPushButton::clicked, this, &TForm28::cxButton2Click);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cxButton1);
    row->addSpacing(16);
    row->addWidget(cxButton2);
    // The row has no trailing stretch, so both buttons sit at the right.
    return row;
}

void TForm28::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A window restored by the window manager is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TForm28::FormShow() {
    MaskEdit1->clear();
    ComboBox1->clear();
    // Reloaded on every show, so operators added since the last show appear in the list.
    ComboBox1->addItems(Login(m_context).operatorNames());
    ComboBox1->setCurrentIndex(0);
}

bool TForm28::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses on the password field are intercepted; everything else passes on.
    if (watched == MaskEdit1 && event->type() == QEvent::KeyPress)
        return MaskEdit1KeyPress(static_cast<const QKeyEvent &>(*event));
    return QDialog::eventFilter(watched, event);
}

// Without taking the key the dialog would press its default button as well, and a wrong
// password would count twice.
bool TForm28::MaskEdit1KeyPress(const QKeyEvent &event) {
    // Both the main Return key and the keypad Enter log in; any other key returns false and
    // reaches the edit.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    cxButton1Click();
    return true;
}

void TForm28::cxButton1Click() {
    // Cleared before any check. The close that follows completeLogin happens only if loggedIn is
    // true again by then, and until then the exit button ends the program.
    m_context.login.loggedIn = false;
    Login login(m_context);
    // Every check uses the name Login::operatorName makes from the combo's text, whether typed or
    // chosen.
    const QString name = Login::operatorName(ComboBox1->currentText());
    switch (login.checkOperatorName(name)) {
    case Login::NameCheck::Unknown:
        m_context.messages.showMessage(tr("系统中没有该操作员。"));
        ComboBox1->setFocus();
        return;
    // passwordMatches and completeLogin take only the name, so a name shared by two operators is
    // stopped here.
    case Login::NameCheck::Duplicate:
        m_context.messages.showMessage(tr("系统中操作员名称有重复，请修改操作员名称。"));
        return;
    case Login::NameCheck::Unique:
        break;
    }
    if (!login.passwordMatches(name, MaskEdit1->text())) {
        MaskEdit1->setFocus();
        m_context.messages.showMessage(tr("密码错误。"));
        // When countWrongPassword returns true, the program ends right after the message, with no
        // further try.
        if (login.countWrongPassword())
            endProgram();
        return;
    }
    login.completeLogin(name);
    closeIfAllowed(QDialog::Accepted);
}

void TForm28::cxButton2Click() {
    // After a login the exit button only closes the dialog with Rejected; before a login it ends
    // the program.
    if (m_context.login.loggedIn)
        closeIfAllowed(QDialog::Rejected);
    else
        endProgram();
}

bool TForm28::FormCloseQuery() const {
    // The only condition for closing is the logged-in flag, which cxButton1Click clears at the
    // start of each attempt.
    return m_context.login.loggedIn;
}

// Escape reaches here through QDialog, so Escape too closes the dialog only after a login.
void TForm28::reject() {
    closeIfAllowed(QDialog::Rejected);
}

void TForm28::closeIfAllowed(int result) {
    if (FormCloseQuery())
        done(result);
}

void TForm28::endProgram() {
    // Whoever shows the dialog must set LoginState::endProgram; this assertion checks it only in
    // debug builds.
    Q_ASSERT_X(m_context.login.endProgram, "TForm28", "LoginState::endProgram is not set");
    m_context.login.endProgram();
    // Calls done directly, bypassing FormCloseQuery, so the dialog closes even though no one is
    // logged in.
    QDialog::done(QDialog::Rejected);
}

} // namespace tvk::client
