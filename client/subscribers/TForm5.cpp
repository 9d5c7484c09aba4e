#include "TForm5.h"

#include "AccountRecords.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TFrame18.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The name the closing procedure gives a closed account's holder.
const QString ClosedAccountName = QStringLiteral("已退户");

// Wide enough for an 18-digit identity card number beside the name.
constexpr int PanelWidth = 560;

} // namespace

TForm5::TForm5(ScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(tr("退户"));
    // A fixed single border without title bar buttons: the dialog is left through "退出(&Q)".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Frame181 = new TFrame18(context, this);
    Frame181->setObjectName(QStringLiteral("Frame181"));
    Frame181->setTitle(QString());
    Frame181->setMinimumWidth(PanelWidth);
    Button1 = new QPushButton(tr("确定(&L)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(tr("退出(&Q)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame181, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Frame181, &TFrame18::cardNumberChanged, this,
            &TForm5::Frame181cxDBTextEdit1PropertiesChange);
    Frame181cxDBTextEdit1PropertiesChange();
}

void TForm5::Frame181cxDBTextEdit1PropertiesChange() {
    const ClientDataSet &rows = subscribers();
    const bool shown =
        rows.isActive() && !rows.isEmpty() && !rows.displayText(QStringLiteral("cardno")).isEmpty();
    Button1->setEnabled(shown && !isClosedAccount());
}

void TForm5::Button1Click() {
    ClientDataSet &rows = subscribers();
    rows.cancel();
    if (!rows.isActive() || rows.isEmpty()) {
        m_context.messages.showMessage(tr("请先指定有效用户。"));
        return;
    }
    // The procedure would refuse it anyway; the account is not sent again.
    if (isClosedAccount()) {
        Button1->setEnabled(false);
        return;
    }
    AccountRecords records(m_context.data);
    if (records.closeAccount(rows.value(QStringLiteral("cardno")).asInteger()) != 0) {
        m_context.messages.showMessage(tr("退户操作出错！存储过程运行失败。"));
        return;
    }
    rows.refresh();
    // The card number stays the same, so the panel's hook does not run: the button follows
    // the closed account here.
    Frame181cxDBTextEdit1PropertiesChange();
}

void TForm5::Button2Click() {
    reject();
}

bool TForm5::isClosedAccount() const {
    const ClientDataSet &rows = subscribers();
    return rows.isActive() && !rows.isEmpty() &&
           rows.displayText(QStringLiteral("username")).trimmed() == ClosedAccountName;
}

ClientDataSet &TForm5::subscribers() const {
    return *m_context.data.CDSUserinfo;
}

} // namespace tvk::client
