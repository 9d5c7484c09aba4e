#include "TFrame2.h"

#include "AccountRecords.h"
#include "CardLayer.h"
#include "CardNumberText.h"
#include "CloseScreenEvent.h"
#include "CurrentOperator.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DayCode.h"
#include "MessageService.h"
#include "NamedButton.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "SubscriberForm.h"
#include "SubscriberTypeList.h"
#include "TDataModule12.h"
#include "TForm8.h"
#include "TFrame4.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// The event kind of the opening, in the history and the log. Stored data: never translated.
const QString OpeningEvent = QStringLiteral("开户");

// The card's day codes: one per class, 1 to 16, and the card date's.
constexpr std::size_t CardDayCodeCount = 17;

} // namespace

TFrame2::TFrame2(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame2"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(createMasterDataPanel(), 1);
    layout->addWidget(createPreferencePanel(), 1);

    DBEdit1->installEventFilter(this);
    connect(DBEdit1, &QLineEdit::textChanged, this, &TFrame2::DBEdit1Change);
    // Connected after the combo box's own handler, so the chosen type is in the field first.
    connect(DBComboBox1, &QComboBox::activated, this, &TFrame2::DBComboBox1Change);
}

// Closing the screen drops a row still being inserted: nothing half-typed stays in the
// current-subscriber data set for the next screen.
TFrame2::~TFrame2() {
    if (subscribers().isActive())
        subscribers().cancel();
}

// ---- layout --------------------------------------------------------------------------------

QWidget *TFrame2::createMasterDataPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    Label1 = SubscriberForm::title(panel, "Label1", tr("创建新用户"));
    Label2 = new QLabel(tr("带 * 号字段为必填字段；点击<提交>提交新用户数据，<退出>退出创建操作。"),
                        panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(createRecommendationLine(panel));
    layout->addWidget(createFieldGrid(panel), 1);
    layout->addWidget(createButtonLine(panel));
    return panel;
}

QWidget *TFrame2::createRecommendationLine(QWidget *parent) {
    auto *line = new QWidget(parent);
    Edit1 = new QLineEdit(line);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    cxButton2 = createButton(line, "cxButton2", tr("刷新"), &TFrame2::cxButton2Click);
    cxButton6 = createButton(line, "cxButton6", tr("检查"), &TFrame2::cxButton6Click);
    cxButton6->setToolTip(tr("验证卡号的唯一性"));

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("推荐使用卡号:"), line));
    layout->addWidget(Edit1, 1);
    layout->addWidget(cxButton2);
    layout->addWidget(cxButton6);
    return line;
}

QWidget *TFrame2::createFieldGrid(QWidget *parent) {
    DataSource *source = m_context.data.DataSource1;
    DBEdit1 = SubscriberForm::edit(parent, "DBEdit1", source, "cardno");
    DBEdit2 = SubscriberForm::edit(parent, "DBEdit2", source, "username");
    DBComboBox1 = SubscriberForm::typeList(parent, "DBComboBox1", source);
    // The one designed item; the main window replaces the list with the fee table's types.
    DBComboBox1->addItem(tr("普通用户"));
    DBEdit4 = SubscriberForm::edit(parent, "DBEdit4", source, "sfz");
    DBEdit5 = SubscriberForm::edit(parent, "DBEdit5", source, "addr");
    DBEdit6 = SubscriberForm::edit(parent, "DBEdit6", source, "tele");
    DBEdit3 = SubscriberForm::edit(parent, "DBEdit3", source, "linkman");
    DBMemo1 = SubscriberForm::memo(parent, "DBMemo1", source);

    SubscriberForm grid(parent);
    grid.addRow(tr("用户卡号"), DBEdit1, SubscriberForm::Required);
    grid.addRow(tr("用户姓名"), DBEdit2, SubscriberForm::Required);
    grid.addRow(tr("收费类型"), DBComboBox1, SubscriberForm::Required);
    grid.addRow(tr("证 件 号"), DBEdit4);
    grid.addRow(tr("地   址"), DBEdit5);
    grid.addRow(tr("电 话 号"), DBEdit6);
    grid.addRow(tr("联 系 人"), DBEdit3);
    grid.addRow(tr("备注"), DBMemo1);
    return grid.widget();
}

QWidget *TFrame2::createButtonLine(QWidget *parent) {
    auto *line = new QWidget(parent);
    cxButton4 = createButton(line, "cxButton4", tr("新建"), &TFrame2::cxButton4Click);
    cxButton5 = createButton(line, "cxButton5", tr("取消"), &TFrame2::cxButton5Click);
    cxButton1 = createButton(line, "cxButton1", tr("提交"), &TFrame2::cxButton1Click);
    cxButton1->setDefault(true);
    cxButton3 = createButton(line, "cxButton3", tr("退出"), &TFrame2::cxButton3Click);

    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QPushButton *button : {cxButton4, cxButton5, cxButton1, cxButton3})
        layout->addWidget(button);
    return line;
}

QWidget *TFrame2::createPreferencePanel() {
    return SubscriberForm::preferencePanel(this, m_context, "Label3", Frame41);
}

QPushButton *TFrame2::createButton(QWidget *parent, const char *name, const QString &caption,
                                   void (TFrame2::*handler)()) {
    return namedButton(parent, name, caption, this, handler);
}

// ---- the recommended number ----------------------------------------------------------------

void TFrame2::cxButton2Click() {
    const ClientDataSet &highest =
        m_context.data.query(QStringLiteral("select max(cardno) from userinfo"));
    const Value top = highest.isEmpty() ? Value() : highest.value(0);
    Edit1->setText(top.isNull() ? QStringLiteral("1") : QString::number(top.asInteger() + 1));
}

void TFrame2::cxButton6Click() {
    if (Edit1->text().trimmed().isEmpty())
        return;
    const std::optional<qint64> cardNumber = CardNumberText::parse(Edit1->text());
    if (!cardNumber) {
        refuse(tr("请输入有效的用户卡号"), Edit1);
        return;
    }
    if (cardNumberIsFree(*cardNumber, Edit1))
        DBEdit1->setFocus();
}

// Only the operator moving into the field counts as entering it: the focus coming back with
// the window, or put there by a refusal so that he can correct what he typed, leaves the
// typed number alone.
bool TFrame2::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBEdit1 && event->type() == QEvent::FocusIn && !m_refusing) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DBEdit1Enter();
    }
    return QFrame::eventFilter(watched, event);
}

// The operator starts from the recommended number: entering the card number field of a new
// row puts it there, replacing whatever was typed.
void TFrame2::DBEdit1Enter() {
    if (isInserting())
        DBEdit1->setText(Edit1->text().trimmed());
}

void TFrame2::DBEdit1Change() {
    cxButton1->setEnabled(isInserting());
}

// The fee row of the chosen type gives the class tree its fees; a type without one cannot be
// charged, so the screen closes.
void TFrame2::DBComboBox1Change() {
    if (!SubscriberTypeList::selectFeeRow(m_context.data, DBComboBox1->currentText())) {
        m_context.messages.showMessage(tr("没有找到与该用户对应的收费标准，无法收费。"));
        CloseScreenEvent::post(m_context.mainWindow);
    }
    Frame41->LoadClassTree();
}

// ---- submit --------------------------------------------------------------------------------

void TFrame2::cxButton1Click() {
    ClientDataSet &rows = subscribers();
    if (!isInserting()) {
        rows.cancel();
        rows.refresh();
        return;
    }
    const std::optional<qint64> cardNumber = validatedCardNumber();
    if (!cardNumber || !requiredTextsGiven() || !cardNumberIsFree(*cardNumber, DBEdit1))
        return;
    const Value now = m_context.data.query(QStringLiteral("select getdate()")).value(0);
    const SqlDateTime openingMoment = now.asDateTime();
    if (!saveNewRow(*cardNumber))
        return;
    recordOpening(*cardNumber);
    cxButton4->setText(tr("新建下一用户"));
    reloadSubscriber(*cardNumber);
    if (!prepareCardImage(openingMoment))
        return;
    showCardDialog();
    cxButton1->setEnabled(false);
    rows.mergeChangeLog();
}

std::optional<qint64> TFrame2::validatedCardNumber() {
    if (!CardNumberText::isDigits(DBEdit1->text())) {
        refuse(tr("请输入有效的用户卡号"), DBEdit1);
        return std::nullopt;
    }
    const std::optional<qint64> cardNumber = CardNumberText::parse(DBEdit1->text());
    if (!cardNumber || *cardNumber > HighestCardNumber) {
        refuse(tr("该卡号超出系统范围，请输入长度小于8位的整数。"), DBEdit1);
        return std::nullopt;
    }
    return cardNumber;
}

bool TFrame2::requiredTextsGiven() {
    if (DBEdit2->text().trimmed().isEmpty()) {
        refuse(tr("用户名不能为空"), DBEdit2);
        return false;
    }
    if (DBComboBox1->currentText().trimmed().isEmpty()) {
        refuse(tr("用户类型不能为空"), DBComboBox1);
        return false;
    }
    return true;
}

bool TFrame2::cardNumberIsFree(qint64 cardNumber, QWidget *focusWhenTaken) {
    const ClientDataSet &holder =
        m_context.data.query(QStringLiteral("select cardno from userinfo where cardno=") +
                             SqlLiteral::integer(cardNumber));
    if (holder.isEmpty())
        return true;
    refuse(tr("该用户卡号已经被占用请选择其他卡号."), focusWhenTaken);
    return false;
}

// Sends the new row; false when the server refused it (the update-error dialog has told the
// operator why, and the row stays on screen as entered).
bool TFrame2::saveNewRow(qint64 cardNumber) {
    ClientDataSet &rows = subscribers();
    // Text the operator left in an edit that its field did not take yet goes in now, or the
    // edit says why it cannot.
    for (DBEdit *edit : {DBEdit2, DBEdit4, DBEdit5, DBEdit6, DBEdit3})
        if (!edit->updateRecord())
            return false;
    if (!DBComboBox1->updateRecord() || !DBMemo1->updateRecord())
        return false;
    rows.setValue(QStringLiteral("cardno"), Value::integer(cardNumber));
    rows.setValue(QStringLiteral("operater"), Value::text(m_context.currentOperator.name()));
    rows.setValue(QStringLiteral("Pclass"), Value::integer(Frame41->preferenceMask()));
    if (rows.applyUpdates(0) == 0)
        return true;
    rows.mergeChangeLog();
    return false;
}

void TFrame2::recordOpening(qint64 cardNumber) {
    AccountRecords records(m_context.data);
    records.recordHistory(OpeningEvent, cardNumber);
    if (records.writeLog(cardNumber, m_context.currentOperator.name(), OpeningEvent) != 0)
        m_context.messages.showMessage(AccountRecords::logFailedMessage());
}

void TFrame2::reloadSubscriber(qint64 cardNumber) {
    ClientDataSet &rows = subscribers();
    rows.close();
    rows.setCommandText(QStringLiteral("select * from userinfo where cardno=") +
                        SqlLiteral::integer(cardNumber));
    rows.open();
}

// The new subscriber's card: number, name and, for every class and the card date, the day
// code of the opening (nothing is paid yet). False, with its message, when the opening lies
// beyond the last date a card can hold. A workstation without a card layer has no card to
// prepare.
bool TFrame2::prepareCardImage(SqlDateTime openingMoment) {
    if (!m_context.card)
        return true;
    const ClientDataSet &rows = subscribers();
    TCardInfo &card = m_context.card->holder();
    card.CardNo = rows.displayText(QStringLiteral("cardno"));
    card.HolderName = rows.displayText(QStringLiteral("username"));
    card.CardCode = m_context.card->accessCode();
    card.CardDate = openingMoment.format(u"yyyyMMdd");
    card.Count = 0;
    const std::optional<int> dayCode = DayCode::fromText(card.CardDate);
    if (!dayCode) {
        m_context.messages.showMessage(tr("收视截至日期超出系统范围！"));
        return false;
    }
    card.DayCodes.assign(CardDayCodeCount, *dayCode);
    return true;
}

void TFrame2::showCardDialog() {
    if (!m_context.card)
        return;
    TForm8 cardDialog(m_context, true, this);
    m_context.messages.execModal(cardDialog);
}

// ---- the other buttons ---------------------------------------------------------------------

void TFrame2::cxButton4Click() {
    if (subscribers().state() != DataSetState::Browse) {
        cxButton1Click();
        return;
    }
    subscribers().append();
    cxButton1->setEnabled(true);
}

void TFrame2::cxButton5Click() {
    subscribers().cancel();
    cxButton1->setEnabled(false);
}

void TFrame2::cxButton3Click() {
    CloseScreenEvent::post(m_context.mainWindow);
}

// ---- helpers -------------------------------------------------------------------------------

bool TFrame2::isInserting() const {
    return subscribers().state() == DataSetState::Insert;
}

ClientDataSet &TFrame2::subscribers() const {
    return *m_context.data.CDSUserinfo;
}

void TFrame2::refuse(const QString &message, QWidget *focus) {
    m_context.messages.showMessage(message);
    const QScopedValueRollback refusing(m_refusing, true);
    focus->setFocus();
}

} // namespace tvk::client
