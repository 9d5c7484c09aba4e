/*
 * Runs the account transfer screen: the left panel shows the current subscriber read-only through
 * DataSource1, and the right panel takes the new holder's data. 确定 checks the name and type, then
 * overwrites the current CDSUserinfo row with the new holder, the workstation's date and the
 * operator, and applies the change. Only after a successful save does it record a 过户 event in the
 * box history and write a log line naming both holders. The confirm button follows the shown card
 * number, is enabled only while a subscriber row is shown, and is disabled after a transfer. 退出
 * drops unsaved edits and asks the main window to close the screen.
 */
#include "TFrame11.h"

#include "AccountRecords.h"
#include "ClientError.h"
#include "CloseScreenEvent.h"
#include "CurrentOperator.h"
#include "DBEdit.h"
#include "MessageService.h"
#include "NamedButton.h"
#include "ScreenContext.h"
#include "SubscriberForm.h"
#include "TDataModule12.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The event kind of a transfer in the history. Stored data: never translated.
const QString TransferEvent = QStringLiteral("过户");

// "过户:从A过户到B": the old and the new holder's names run together, as the log query
// reads them.
QString transferLogText(const QString &oldName, const QString &newName) {
    return QStringLiteral("过户:从") + oldName + QStringLiteral("过户到") + newName;
}

SqlDateTime workstationToday() {
    const QDate today = QDate::currentDate();
    // Only the date of the workstation's clock is used, and the dereference relies on
    // QDate::currentDate giving a valid day.
    return *SqlDateTime::fromParts(today.year(), today.month(), today.day());
}

} // namespace

TFrame11::TFrame11(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame11"));
    auto *halves = new QHBoxLayout;
    halves->addWidget(createOldHolderPanel(), 1);
    // The >> sign between the two halves reads as from the old holder to the new one.
    auto *sign = new QLabel(QStringLiteral(">>"), this);
    sign->setObjectName(QStringLiteral("Label9"));
    QFont bold = sign->font();
    bold.setBold(true);
    sign->setFont(bold);
    halves->addWidget(sign);
    halves->addWidget(createNewHolderPanel(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(halves, 1);
    layout->addWidget(createButtonLine());

    // Following the old card number's text keeps the confirm button in step with the subscriber
    // shown, and the direct call sets the starting state.
    connect(cxDBTextEdit2, &QLineEdit::textChanged, this,
            &TFrame11::Frame181cxDBTextEdit1PropertiesChange);
    Frame181cxDBTextEdit1PropertiesChange();
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame11::createOldHolderPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    DataSource *source = m_context.data.DataSource1;
    cxDBTextEdit2 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit2", source, "cardno");
    cxDBTextEdit4 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit4", source, "username");
    cxDBTextEdit5 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit5", source, "usertype");
    cxDBTextEdit3 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit3", source, "sfz");
    cxDBTextEdit6 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit6", source, "tele");
    cxDBTextEdit7 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit7", source, "addr");
    cxDBTextEdit8 = SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit8", source, "linkman");

    SubscriberForm grid(panel);
    grid.addRow(tr("用户卡号"), cxDBTextEdit2);
    grid.addRow(tr("用户姓名"), cxDBTextEdit4);
    grid.addRow(tr("用户类型"), cxDBTextEdit5);
    grid.addRow(tr("证 件 号"), cxDBTextEdit3);
    grid.addRow(tr("电 话 号"), cxDBTextEdit6);
    grid.addRow(tr("地   址"), cxDBTextEdit7);
    grid.addRow(tr("联 系 人"), cxDBTextEdit8);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(SubscriberForm::title(panel, "Label1", tr("从旧用户过户")));
    layout->addWidget(grid.widget());
    layout->addStretch();
    return panel;
}

QWidget *TFrame11::createNewHolderPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    // The new holder keeps the card number, so the right panel repeats it read-only from the same
    // source.
    cxDBTextEdit1 =
        SubscriberForm::readOnlyEdit(panel, "cxDBTextEdit1", m_context.data.DataSource1, "cardno");
    Ed_name = createEntry(panel, "Ed_name");
    CB_Usertype = new QComboBox(panel);
    CB_Usertype->setObjectName(QStringLiteral("CB_Usertype"));
    Ed_sfz = createEntry(panel, "Ed_sfz");
    Ed_tele = createEntry(panel, "Ed_tele");
    Ed_linkman = createEntry(panel, "Ed_linkman");
    Ed_addr = createEntry(panel, "Ed_addr");
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    SubscriberForm grid(panel);
    grid.addRow(tr("用户卡号"), cxDBTextEdit1);
    // Required marks only the name and the type, the two fields that requiredEntriesGiven checks.
    grid.addRow(tr("用户姓名"), Ed_name, SubscriberForm::Required);
    grid.addRow(tr("用户类型"), CB_Usertype, SubscriberForm::Required);
    grid.addRow(tr("证 件 号"), Ed_sfz);
    grid.addRow(tr("电 话 号"), Ed_tele);
    grid.addRow(tr("联 系 人"), Ed_linkman);
    grid.addRow(tr("地   址"), Ed_addr);
    grid.addRow(tr("备注"), Memo1);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(SubscriberForm::title(panel, "Label2", tr("到新用户")));
    layout->addWidget(grid.widget(), 1);
    return panel;
}

QWidget *TFrame11::createButtonLine() {
    auto *line = new QWidget(this);
    cxButton1 = createButton("cxButton1", tr("确定(&C)"), &TFrame11::cxButton1Click);
    cxButton2 = createButton("cxButton2", tr("退出(&E)"), &TFrame11::cxButton2Click);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton2);
    return line;
}

QLineEdit *TFrame11::createEntry(QWidget *parent, const char *name) {
    auto *entry = new QLineEdit(parent);
    entry->setObjectName(QLatin1String(name));
    return entry;
}

QPushButton *TFrame11::createButton(const char *name, const QString &caption,
                                    void (TFrame11::*handler)()) {
    return namedButton(this, name, caption, this, handler);
}

// ---- handlers ------------------------------------------------------------------------------

void TFrame11::Frame181cxDBTextEdit1PropertiesChange() {
    const ClientDataSet &rows = subscribers();
    // The button needs an open, non-empty CDSUserinfo whose first field is not null; a closed set
    // or one without rows leaves it disabled.
    const bool shown = rows.isActive() && !rows.isEmpty() && !rows.value(0).isNull();
    cxButton1->setEnabled(shown);
}

void TFrame11::cxButton1Click() {
    if (!requiredEntriesGiven())
        return;
    ClientDataSet &rows = subscribers();
    // The old name is read before saveNewHolder overwrites username, so the log can name both
    // holders.
    const QString oldName = rows.displayText(QStringLiteral("username"));
    // A false return means applyUpdates did not return 0; a ClientError from the write propagates
    // instead of this message being shown.
    if (!saveNewHolder()) {
        m_context.messages.showMessage(tr("过户操作失败。"));
        return;
    }
    // Recording runs only after the save, so if it throws, the row stays saved and the success
    // message is skipped.
    recordTransfer(rows.value(QStringLiteral("cardno")).asInteger(), oldName);
    m_context.messages.showMessage(tr("过户操作成功！"));
    // The button is disabled after one transfer, so a second click cannot repeat it; it is enabled
    // again when the shown card number changes.
    cxButton1->setEnabled(false);
}

void TFrame11::cxButton2Click() {
    // Any edit still pending on CDSUserinfo is discarded before the close event is posted to the
    // main window.
    subscribers().cancel();
    CloseScreenEvent::post(m_context.mainWindow);
}

// ---- the transfer --------------------------------------------------------------------------

bool TFrame11::requiredEntriesGiven() {
    // The checks run in order: a blank name is reported first and the type is not looked at, and
    // whitespace alone counts as blank.
    if (Ed_name->text().trimmed().isEmpty()) {
        m_context.messages.showMessage(tr("用户姓名不能为空"));
        return false;
    }
    if (CB_Usertype->currentText().trimmed().isEmpty()) {
        m_context.messages.showMessage(tr("用户类型不能为空"));
        return false;
    }
    return true;
}

bool TFrame11::saveNewHolder() {
    ClientDataSet &rows = subscribers();
    rows.mergeChangeLog();
    rows.edit();
    try {
        writeNewHolder();
    } catch (const ClientError &) {
        // A value the row cannot hold (a name too wide): nothing of the new holder stays
        // half-written in the row, which would otherwise be posted by the next merge.
        rows.cancel();
        // The error is rethrown after the cancel, so the caller shows neither the failure nor the
        // success message.
        throw;
    }
    // The save counts as a success only when applyUpdates(0) returns 0.
    return rows.applyUpdates(0) == 0;
}

// Empty entries become NULL, as a cleared field of the screens does.
void TFrame11::writeNewHolder() {
    ClientDataSet &rows = subscribers();
    rows.setText(QStringLiteral("username"), Ed_name->text().trimmed());
    rows.setText(QStringLiteral("usertype"), CB_Usertype->currentText().trimmed());
    rows.setText(QStringLiteral("sfz"), Ed_sfz->text().trimmed());
    rows.setText(QStringLiteral("tele"), Ed_tele->text().trimmed());
    rows.setText(QStringLiteral("linkman"), Ed_linkman->text().trimmed());
    rows.setText(QStringLiteral("addr"), Ed_addr->text().trimmed());
    // openday becomes the transfer day from the workstation clock and operater the operator logged
    // on, so both describe the transfer rather than the first opening.
    rows.setValue(QStringLiteral("openday"), Value::dateTime(workstationToday()));
    rows.setValue(QStringLiteral("operater"), Value::text(m_context.currentOperator.name()));
    rows.setText(QStringLiteral("note"), Memo1->toPlainText().trimmed());
}

// The row is saved by now: a failure here is told through the error display, and the
// success message does not appear.
void TFrame11::recordTransfer(qint64 cardNumber, const QString &oldName) {
    AccountRecords records(m_context.data);
    // The 过户 history entry is written first; an error from it propagates unchanged, and the log is
    // not written.
    records.recordHistory(TransferEvent, cardNumber);
    // This is read after the save, so it is the new holder's name as stored in the row.
    const QString newName = subscribers().displayText(QStringLiteral("username"));
    int status = -1;
    try {
        status = records.writeLog(cardNumber, m_context.currentOperator.name(),
                                  transferLogText(oldName, newName));
    } catch (const ClientError &) {
        // Any ClientError from the log call is replaced by the common log-failure message.
        throw ClientError(AccountRecords::logFailedMessage());
    }
    // The procedure refusing the entry (an operator name too wide for the log) is as much a
    // failed log as an error of the call.
    if (status != 0)
        throw ClientError(AccountRecords::logFailedMessage());
}

ClientDataSet &TFrame11::subscribers() const {
    return *m_context.data.CDSUserinfo;
}

} // namespace tvk::client
