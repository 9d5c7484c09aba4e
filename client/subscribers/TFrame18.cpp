/*
 * Builds the subscriber lookup panel: a title bar with the card number entry and the search
 * button, above a grid of read-only edits and a memo bound to DataSource1. A search checks the
 * typed number, then reopens CDSUserinfo with a one-row query for that card. When nothing is found
 * it puts back the packet the set held before. The frame's event filter intercepts key presses in
 * the entry: Enter runs the search and keys refused by CardNumberText are dropped. Text changes of
 * the shown card number are re-emitted as cardNumberChanged.
 */
#include "TFrame18.h"

#include "CardNumberText.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace tvk::client {

namespace {

// Puts back what the data set held before a search (nullopt: it was closed).
void restore(ClientDataSet &subscriber, const std::optional<protocol::DataPacket> &kept) {
    // kept holds a value only when the set was active before the search, and restoring it replaces
    // the empty result of the failed query.
    if (kept)
        subscriber.setData(*kept);
    else
        subscriber.close();
}

} // namespace

TFrame18::TFrame18(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    setObjectName(QStringLiteral("Frame181"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(createTitleBar());
    layout->addWidget(createFields(), 1);

    // Through the event filter the frame sees each key before the entry does, so it can drop the
    // key or act on it.
    cxTE_CardNo->installEventFilter(this);
    connect(cxButton1, &QPushButton::clicked, this, &TFrame18::cxButton1Click);
    // Every change of the shown number is re-emitted for the host, including a change to empty.
    connect(cxDBTextEdit1, &QLineEdit::textChanged, this, &TFrame18::cardNumberChanged);
}

QWidget *TFrame18::createTitleBar() {
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(tr("  用户查询"), bar);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    cxTE_CardNo = new QLineEdit(bar);
    cxTE_CardNo->setObjectName(QStringLiteral("cxTE_CardNo"));
    cxButton1 = new QPushButton(tr("查找"), bar);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setDefault(true);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(Label1, 1);
    layout->addWidget(new QLabel(tr("用户卡号"), bar));
    layout->addWidget(cxTE_CardNo);
    layout->addWidget(cxButton1);
    return bar;
}

QWidget *TFrame18::createFields() {
    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(4, 4, 4, 4);
    DataSource *subscriber = m_context.data.DataSource1;
    // Every field is read-only: the panel shows the subscriber and never edits it.
    const auto edit = [fields, subscriber](const char *name, const char *field) {
        auto *bound = new DBEdit(fields);
        bound->setObjectName(QString::fromLatin1(name));
        bound->setDataSource(subscriber);
        bound->setDataField(QString::fromLatin1(field));
        bound->setReadOnly(true);
        return bound;
    };
    // The caption goes at column and the widget at column + 1; the address and note rows pass span
    // 3 so their widgets cover columns 1 to 3.
    const auto place = [fields, grid](const QString &caption, QWidget *widget, int row, int column,
                                      int columnSpan = 1) {
        grid->addWidget(new QLabel(caption, fields), row, column);
        grid->addWidget(widget, row, column + 1, 1, columnSpan);
    };
    cxDBTextEdit1 = edit("cxDBTextEdit1", "cardno");
    cxDBTextEdit2 = edit("cxDBTextEdit2", "username");
    cxDBTextEdit4 = edit("cxDBTextEdit4", "usertype");
    cxDBTextEdit3 = edit("cxDBTextEdit3", "sfz");
    cxDBTextEdit6 = edit("cxDBTextEdit6", "tele");
    cxDBTextEdit5 = edit("cxDBTextEdit5", "addr");
    cxDBTextEdit7 = edit("cxDBTextEdit7", "linkman");
    cxDBMemo1 = new DBMemo(fields);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setDataSource(subscriber);
    cxDBMemo1->setDataField(QStringLiteral("note"));
    cxDBMemo1->setReadOnly(true);

    place(tr("用户卡号"), cxDBTextEdit1, 0, 0);
    place(tr("用户姓名"), cxDBTextEdit2, 0, 2);
    place(tr("用户类型"), cxDBTextEdit4, 1, 0);
    place(tr("证 件 号"), cxDBTextEdit3, 1, 2);
    place(tr("电 话 号"), cxDBTextEdit6, 2, 0);
    place(tr("联 系 人"), cxDBTextEdit7, 2, 2);
    place(tr("地   址"), cxDBTextEdit5, 3, 0, 3);
    place(tr("备注"), cxDBMemo1, 4, 0, 3);
    // Only the note row stretches, so extra height goes to the memo.
    grid->setRowStretch(4, 1);
    return fields;
}

void TFrame18::setTitle(const QString &title) {
    Label1->setText(title);
}

// The number goes into the statement as checked digits: the entry's key filter keeps letters
// out as they are typed, but pasted text and numbers beyond the column's int range are
// stopped here, before anything is sent.
std::optional<QString> TFrame18::checkedCardNumber(const QString &entry) {
    QString refusal;
    const std::optional<qint32> number = CardNumberText::checked(entry, refusal);
    if (!number) {
        m_context.messages.showMessage(refusal);
        return std::nullopt;
    }
    // The value is already a checked qint32, so the statement receives digits only.
    return SqlLiteral::integer(*number);
}

// A server error while opening is not caught: it reaches the application's error display
// and CDSUserinfo stays closed.
void TFrame18::cxButton1Click() {
    const QString entry = cxTE_CardNo->text();
    if (entry.isEmpty()) {
        m_context.messages.showMessage(tr("请输入用户卡号进行查询！"));
        return;
    }
    const std::optional<QString> cardNumber = checkedCardNumber(entry);
    if (!cardNumber)
        return;

    ClientDataSet &subscriber = *m_context.data.CDSUserinfo;
    std::optional<protocol::DataPacket> kept;
    // The rows are kept before close so that a failed search can show the previous subscriber
    // again.
    if (subscriber.isActive())
        kept = subscriber.data();
    subscriber.close();
    // The checked digits follow the equals sign directly, and top 1 keeps the result to a single
    // row.
    subscriber.setCommandText(QStringLiteral("select top 1 * from userinfo where cardno =") +
                              *cardNumber);
    subscriber.open();
    // A found subscriber stays as the current row, and the entry keeps the typed text.
    if (!subscriber.isEmpty())
        return;

    m_context.messages.showMessage(entry + tr(": 不存在的卡号。"));
    restore(subscriber, kept);
    // After restoring, the entry is reset to the card number the panel now shows, so entry and
    // fields agree.
    cxTE_CardNo->setText(cxDBTextEdit1->text());
}

bool TFrame18::cxTE_CardNoKeyPress(QKeyEvent &key) {
    // Both Return and the keypad Enter run the search and are consumed; any other key is consumed
    // exactly when keyPasses refuses it.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        cxButton1Click();
        return true;
    }
    return !CardNumberText::keyPasses(key);
}

bool TFrame18::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses on the entry are handled here; every other event goes to QFrame's default
    // filtering.
    if (watched == cxTE_CardNo && event->type() == QEvent::KeyPress)
        return cxTE_CardNoKeyPress(*static_cast<QKeyEvent *>(event));
    return QFrame::eventFilter(watched, event);
}

} // namespace tvk::client
