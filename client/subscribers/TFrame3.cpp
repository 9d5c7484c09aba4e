/*
 * Builds the details-change screen: a search line, a field grid bound to DataSource1 (CDSUserinfo)
 * and 确定/取消 on the left, and the preference tree Frame41 on the right. The search replaces the
 * rows of CDSUserinfo with the subscriber whose card number was typed, and restores the previous
 * rows when none is found. 确定 becomes enabled when the data source enters Edit or when the tree's
 * ticks differ from the stored Pclass. A save checks the required texts, copies the ticks into
 * Pclass and sends the update, then writes one log entry. A change in the shown card number
 * reloads the tree for that subscriber.
 */
#include "TFrame3.h"

#include "AccountRecords.h"
#include "CardNumberText.h"
#include "ClassTreeView.h"
#include "CloseScreenEvent.h"
#include "CurrentOperator.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "MessageService.h"
#include "NamedButton.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "SubscriberForm.h"
#include "SubscriberTypeList.h"
#include "TDataModule12.h"
#include "TFrame4.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The log text of a details change. Stored data: never translated.
const QString DetailsChangedEvent = QStringLiteral("修改用户信息");

} // namespace

TFrame3::TFrame3(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame3"));
    auto *layout = new QHBoxLayout(this);
    // Both panels get stretch 1, so the details and the tree split the width equally.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(createDetailsPanel(), 1);
    layout->addWidget(createPreferencePanel(), 1);

    // The card number edit is bound to the current row, so its text changes whenever another
    // subscriber is shown, and that is the moment to reload the tree.
    connect(cxDBTextEdit1, &QLineEdit::textChanged, this, &TFrame3::cxDBTextEdit1PropertiesChange);
    // An operator's change in any bound field puts the row into editing: that is where
    // editing begins, whichever field it was.
    connect(m_context.data.DataSource1, &DataSource::stateChanged, this,
            [this](DataSetState state) {
                if (state == DataSetState::Edit)
                    editingBegins();
            });
    // The ticks are the subscriber's preferences: changing them is editing too, also after a
    // save. Connected after the tree's own handlers, so the ticks have changed by then.
    connect(Frame41->TreeView1, &ClassTreeView::mousePressed, this, &TFrame3::preferencesTouched);
    connect(Frame41->cxB_chose, &QPushButton::clicked, this, &TFrame3::preferencesTouched);
    connect(Frame41->cxButton1, &QPushButton::clicked, this, &TFrame3::preferencesTouched);
}

// Closing the screen drops changes not saved: the next screen sees the subscriber as stored.
TFrame3::~TFrame3() {
    // Cancel runs only on an open data set.
    if (subscribers().isActive())
        subscribers().cancel();
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame3::createDetailsPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    Label1 = SubscriberForm::title(panel, "Label1", tr("用户资料修改"));

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(Label1);
    layout->addWidget(createSearchLine(panel));
    layout->addWidget(createFieldGrid(panel), 1);
    layout->addWidget(createButtonLine(panel));
    return panel;
}

QWidget *TFrame3::createSearchLine(QWidget *parent) {
    auto *line = new QWidget(parent);
    Edit1 = new QLineEdit(line);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Pressing Return in the search box runs the same search as the button.
    SpeedButton1 = createButton(line, "SpeedButton1", tr("查询"), &TFrame3::SpeedButton1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrame3::SpeedButton1Click);

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("输入卡号查询："), line));
    layout->addWidget(Edit1, 1);
    layout->addWidget(SpeedButton1);
    return line;
}

QWidget *TFrame3::createFieldGrid(QWidget *parent) {
    DataSource *source = m_context.data.DataSource1;
    cxDBTextEdit1 = SubscriberForm::readOnlyEdit(parent, "cxDBTextEdit1", source, "cardno");
    // Disabled on top of read-only: the card number is the subscriber's key and cannot be changed
    // here.
    cxDBTextEdit1->setEnabled(false);
    cxDBTextEdit2 = SubscriberForm::edit(parent, "cxDBTextEdit2", source, "username");
    cxDBComboBox1 = SubscriberForm::typeList(parent, "cxDBComboBox1", source);
    cxDBTextEdit3 = SubscriberForm::edit(parent, "cxDBTextEdit3", source, "sfz");
    cxDBTextEdit5 = SubscriberForm::edit(parent, "cxDBTextEdit5", source, "addr");
    cxDBTextEdit6 = SubscriberForm::edit(parent, "cxDBTextEdit6", source, "tele");
    cxDBTextEdit7 = SubscriberForm::edit(parent, "cxDBTextEdit7", source, "linkman");
    cxDBMemo1 = SubscriberForm::memo(parent, "cxDBMemo1", source);

    SubscriberForm grid(parent);
    grid.addRow(tr("用户卡号"), cxDBTextEdit1, SubscriberForm::Required);
    grid.addRow(tr("用户姓名"), cxDBTextEdit2, SubscriberForm::Required);
    grid.addRow(tr("用户类型"), cxDBComboBox1, SubscriberForm::Required);
    grid.addRow(tr("证 件 号"), cxDBTextEdit3);
    grid.addRow(tr("地   址"), cxDBTextEdit5);
    grid.addRow(tr("电 话 号"), cxDBTextEdit6);
    grid.addRow(tr("联 系 人"), cxDBTextEdit7);
    grid.addRow(tr("备注"), cxDBMemo1);
    return grid.widget();
}

QWidget *TFrame3::createButtonLine(QWidget *parent) {
    auto *line = new QWidget(parent);
    cxButton1 = createButton(line, "cxButton1", tr("确定"), &TFrame3::cxButton1Click);
    cxButton3 = createButton(line, "cxButton3", tr("取消"), &TFrame3::cxButton3Click);

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(cxButton1);
    layout->addWidget(cxButton3);
    return line;
}

QWidget *TFrame3::createPreferencePanel() {
    return SubscriberForm::preferencePanel(this, m_context, "Label2", Frame41);
}

QPushButton *TFrame3::createButton(QWidget *parent, const char *name, const QString &caption,
                                   void (TFrame3::*handler)()) {
    return namedButton(parent, name, caption, this, handler);
}

// ---- handlers ------------------------------------------------------------------------------

void TFrame3::loadPreferences() {
    ClientDataSet &rows = subscribers();
    // The fee row is selected only when a subscriber is shown; the tree is reloaded either way, so
    // it also refreshes after the data set closes.
    if (rows.isActive() && !rows.isEmpty())
        SubscriberTypeList::selectFeeRow(m_context.data,
                                         rows.displayText(QStringLiteral("usertype")));
    Frame41->LoadClassTree();
}

// Loads the subscriber with the typed card number; when there is none, the subscriber shown
// before comes back.
void TFrame3::SpeedButton1Click() {
    // A blank search is ignored without a message.
    if (Edit1->text().trimmed().isEmpty())
        return;
    const std::optional<qint64> cardNumber = CardNumberText::parse(Edit1->text());
    if (!cardNumber) {
        refuse(tr("请输入有效的用户卡号"), Edit1);
        return;
    }
    ClientDataSet &rows = subscribers();
    // The current rows are taken before close, because close drops them and nothing else could
    // restore them.
    const bool wasShowing = rows.isActive();
    const protocol::DataPacket shownBefore = rows.data();
    rows.close();
    // Selects at most one row for the parsed number, written in as an integer literal.
    rows.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                        SqlLiteral::integer(*cardNumber));
    rows.open();
    // Found: the new row is now shown, and the card edit's text change reloads the preferences.
    if (!rows.isEmpty())
        return;
    m_context.messages.showMessage(tr("没有找到卡号为: %1 的用户").arg(Edit1->text()));
    // Not found: the subscriber shown before comes back, or the data set stays closed if none was
    // shown.
    if (wasShowing)
        rows.setData(shownBefore);
    else
        rows.close();
    // The search box is reset to the card number that is actually shown.
    Edit1->setText(cxDBTextEdit1->text());
}

void TFrame3::cxDBTextEdit1PropertiesChange() {
    loadPreferences();
}

void TFrame3::editingBegins() {
    cxButton1->setEnabled(true);
}

void TFrame3::preferencesTouched() {
    if (preferencesDiffer())
        editingBegins();
}

void TFrame3::cxButton1Click() {
    ClientDataSet &rows = subscribers();
    if (!rows.isActive() || rows.isEmpty())
        return;
    if (!requiredTextsGiven())
        return;
    // takePreferences may put the row into Edit. If neither a field nor the ticks changed, the
    // state is not Edit, and nothing is sent or logged.
    takePreferences();
    if (rows.state() != DataSetState::Edit)
        return;
    // Any nonzero result leaves 确定 enabled and writes no log entry, so the operator can retry.
    if (rows.applyUpdates(0) != 0)
        return;
    // 确定 stays off until the next field edit or tick change.
    cxButton1->setEnabled(false);
    writeLog();
}

void TFrame3::cxButton3Click() {
    // The edit is dropped before the close event is posted.
    subscribers().cancel();
    CloseScreenEvent::post(m_context.mainWindow);
}

// ---- the save ------------------------------------------------------------------------------

bool TFrame3::requiredTextsGiven() {
    // Both checks trim, so a name or type made only of blanks is refused.
    if (cxDBTextEdit2->text().trimmed().isEmpty()) {
        refuse(tr("用户名不能为空"), cxDBTextEdit2);
        return false;
    }
    if (cxDBComboBox1->currentText().trimmed().isEmpty()) {
        refuse(tr("用户类型不能为空"), cxDBComboBox1);
        return false;
    }
    return true;
}

// A NULL Pclass counts as different, so a subscriber never saved with preferences gets the
// tree's mask (0 with nothing ticked) at the first save.
void TFrame3::takePreferences() {
    if (!preferencesDiffer())
        return;
    ClientDataSet &rows = subscribers();
    // edit() puts the row into Edit before the value is set, which also lets the save go ahead
    // when only the ticks changed.
    rows.edit();
    rows.setValue(QStringLiteral("Pclass"), Value::integer(Frame41->preferenceMask()));
}

bool TFrame3::preferencesDiffer() const {
    const ClientDataSet &rows = subscribers();
    if (!rows.isActive() || rows.isEmpty())
        return false;
    const Value stored = rows.value(QStringLiteral("Pclass"));
    // For example, a stored Pclass of 5 with a mask of 5 does not differ, a stored 5 with a mask
    // of 6 does, and a NULL or non-integer Pclass always differs.
    return stored.type() != Value::Type::Integer || stored.asInteger() != Frame41->preferenceMask();
}

void TFrame3::writeLog() {
    // The card number is read from the row after the save.
    const qint64 cardNumber = subscribers().value(QStringLiteral("cardno")).asInteger();
    AccountRecords records(m_context.data);
    // A log failure only shows a message; the saved change stands.
    if (records.writeLog(cardNumber, m_context.currentOperator.name(), DetailsChangedEvent) != 0)
        m_context.messages.showMessage(AccountRecords::logFailedMessage());
}

// ---- helpers -------------------------------------------------------------------------------

ClientDataSet &TFrame3::subscribers() const {
    // This is the shared current-subscriber data set, so the rows loaded here are what other
    // screens see.
    return *m_context.data.CDSUserinfo;
}

void TFrame3::refuse(const QString &message, QWidget *focus) {
    // The message is shown before the focus moves, so the focus lands on the named field once the
    // message is dismissed.
    m_context.messages.showMessage(message);
    focus->setFocus();
}

} // namespace tvk::client
