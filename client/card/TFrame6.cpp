/*
 * The card operations frame. Each button first runs checkic on the chosen port, then reads or
 * writes through the CardReader of the context's card layer, and puts the answers in the list,
 * which is cleared at the start of every action. Writing takes its data from the card layer's
 * holder (TCardInfo). Only a Written answer leads to a "WriteCard" entry through the
 * tvk_Insopercode procedure. The context must carry a card layer, which the constructor asserts.
 */
#include "TFrame6.h"

#include "CardLayer.h"
#include "CardMessages.h"
#include "CardReader.h"
#include "CardReaderError.h"
#include "CardReadout.h"
#include "CurrentOperator.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// Shown both for a card number that is not an integer and for a procedure that returns no row or a
// non-zero code.
const QString LogFailed = QStringLiteral("操作日志录入出错！存储过程运行失败。");

// The hourglass while the reader works; every way out of an action restores the cursor.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Override cursors stack, so each push in the constructor is undone by exactly one pop, even
    // when an exception leaves the action.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QPushButton *button(const char *name, const QString &caption, QWidget *parent) {
    // Parented to the panel, which owns and deletes it.
    auto *created = new QPushButton(caption, parent);
    created->setObjectName(QLatin1String(name));
    return created;
}

} // namespace

TFrame6::TFrame6(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    Q_ASSERT_X(context.card, "TFrame6", "the card operations need the card layer");
    setObjectName(QStringLiteral("Frame61"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *label = new QLabel(QStringLiteral("选择串口:"), panel);
    label->setObjectName(QStringLiteral("Label1"));
    cxComboBox1 = new QComboBox(panel);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    // The position, not the text, becomes the port: position 0 ("串口1") is reader port 1.
    cxComboBox1->addItems({QStringLiteral("串口1"), QStringLiteral("串口2"),
                           QStringLiteral("串口3"), QStringLiteral("串口4"),
                           QStringLiteral("串口5")});
    cxButton1 = button("cxButton1", QStringLiteral("测试"), panel);
    cxButton2 = button("cxButton2", QStringLiteral("读卡"), panel);
    cxButton4 = button("cxButton4", QStringLiteral("写卡"), panel);
    cxListBox1 = new QListWidget(this);
    cxListBox1->setObjectName(QStringLiteral("cxListBox1"));

    auto *top = new QHBoxLayout(panel);
    top->addWidget(label);
    top->addWidget(cxComboBox1);
    top->addSpacing(12);
    top->addWidget(cxButton1);
    top->addWidget(cxButton2);
    top->addWidget(cxButton4);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // Stretch 1 gives the message list all the spare height.
    layout->addWidget(cxListBox1, 1);

    connect(cxButton1, &QPushButton::clicked, this, &TFrame6::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrame6::cxButton2Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrame6::cxButton4Click);
}

void TFrame6::cxButton1Click() {
    const WaitCursor wait;
    cxListBox1->clear();
    int portState = CardReader::PortFailed;
    int cardState = CardReader::CardUnknown;
    try {
        if (reader().checkic(port(), portState, cardState)) {
            cxListBox1->addItem(CardMessages::ready());
            return;
        }
    } catch (const CardReaderError &) {
        // The test reports what the states say, also when the reader failed inside the call.
    }
    // An exception keeps whatever states the reader set before it, starting from PortFailed and
    // CardUnknown.
    cxListBox1->addItems(CardMessages::checkFailed(portState, cardState));
}

void TFrame6::cxButton2Click() {
    const WaitCursor wait;
    cxListBox1->clear();
    // The whole frame is disabled during the read so that no second action starts; the scope guard
    // enables it again on every way out.
    setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { setEnabled(true); });
    int portState = CardReader::PortFailed;
    int cardState = CardReader::CardUnknown;
    if (!reader().checkic(port(), portState, cardState)) {
        cxListBox1->addItems(CardMessages::checkFailed(portState, cardState));
        return;
    }
    CardReadout readout;
    try {
        // A false answer, for example a card taken out since the check, leaves the list empty.
        if (!reader().Readcard(readout.holderName, readout.cardNo, readout.classes, readout.areaNo,
                               readout.points, readout.endDates, readout.errorCounter))
            return;
    } catch (const CardReaderError &) {
        cxListBox1->addItem(QStringLiteral("读卡出错"));
        return;
    }
    cxListBox1->addItems(readout.lines());
}

void TFrame6::cxButton4Click() {
    const WaitCursor wait;
    cxListBox1->clear();
    std::optional<int> result; // no answer yet: outside the table of results
    int portState = CardReader::PortFailed;
    int cardState = CardReader::CardUnknown;
    if (!reader().checkic(port(), portState, cardState)) {
        cxListBox1->addItems(CardMessages::checkFailed(portState, cardState));
    } else {
        try {
            // On an exception result stays empty, so writeResult gets the same no-answer value as
            // after a failed check.
            result = writeHolder();
        } catch (const CardReaderError &) {
            cxListBox1->addItem(QStringLiteral("写卡失败！"));
        }
    }
    const QString message = CardMessages::writeResult(result);
    // An empty text from writeResult adds no line.
    if (!message.isEmpty())
        cxListBox1->addItem(message);
    // Only a Written answer is logged; a wrong code or a failed write is not.
    if (result == CardReader::Written)
        logCardWrite();
}

int TFrame6::port() const {
    // A 0-based position; FolderCardReader adds 1 to reach the port folder.
    return cxComboBox1->currentIndex();
}

CardReader &TFrame6::reader() {
    return m_context.card->reader();
}

int TFrame6::writeHolder() {
    const TCardInfo &card = m_context.card->holder();
    int writtenClasses = 0; // set by the reader, not needed here
    int writtenDayCodes = 0;
    // The reader's answer is returned unchanged for the caller to compare with
    // CardReader::Written.
    return reader().writeic(card.HolderName, card.CardNo, card.CardCode, card.CardDate,
                            card.DayCodes, writtenClasses, writtenDayCodes,
                            CardReader::WrittenPoints, CardReader::WrittenErrorCounter,
                            CardReader::WrittenFormatVersion);
}

void TFrame6::logCardWrite() {
    // A card the reader accepted has a card number of digits; anything else cannot be logged.
    const std::optional<QString> cardNo = SqlLiteral::integer(m_context.card->holder().CardNo);
    if (!cardNo) {
        m_context.messages.showMessage(LogFailed);
        return;
    }
    // The statements are separated by carriage returns, and the procedure's return code is
    // selected back as the only row; the operator name is quoted by SqlLiteral::text.
    const QString batch = QStringLiteral("declare @RC int\rExecute @RC=tvk_Insopercode ") +
                          *cardNo + QLatin1Char(',') +
                          SqlLiteral::text(m_context.currentOperator.name()) +
                          QStringLiteral(",'WriteCard'\rselect @RC");
    const ClientDataSet &answer = m_context.data.query(batch);
    // Success is exactly one returned value equal to integer 0; no row or any other value is a
    // failed log.
    if (answer.isEmpty() || answer.value(0) != Value::integer(0))
        m_context.messages.showMessage(LogFailed);
}

} // namespace tvk::client
