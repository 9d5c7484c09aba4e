#include "TFrame31.h"

#include "CardLayer.h"
#include "DBEdit.h"
#include "DayCode.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "TDataModule12.h"
#include "TFrame18.h"
#include "TFrame6.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tvk::client {

namespace {

constexpr int ClassCount = 16;
constexpr int CardDateEntry = ClassCount; // DayCodes: 16 end dates, then the card date

// The code an end date takes on the card. An end date before the card's calendar (or none at
// all) means no paid time: it becomes the calendar's first day, which has passed, and never a
// code that a 16-bit field would read as a far future. nullopt for a date too late to fit.
std::optional<int> endDayCode(const Value &endDay) {
    static const SqlDateTime calendarStart = *SqlDateTime::fromParts(2000, 1, 1);
    if (endDay.type() != Value::Type::DateTime || endDay.asDateTime() < calendarStart)
        return 0;
    return DayCode::fromDate(endDay.asDateTime());
}

} // namespace

TFrame31::TFrame31(ScreenContext &context, QWidget *parent)
    : QFrame(parent)
    , m_context(context) {
    Q_ASSERT(context.card);
    setObjectName(QStringLiteral("Frame31"));
    Frame181 = new TFrame18(context, this);
    Frame61 = new TFrame6(context, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Frame181, 3);
    layout->addWidget(Frame61, 2);

    // Writing waits for the first image prepared here: the holder may still carry another
    // screen's image.
    enableWriting(false);
    connect(Frame181, &TFrame18::cardNumberChanged, this,
            &TFrame31::Frame181cxDBTextEdit1PropertiesChange);
}

QString TFrame31::wrongDataText() {
    return tr("该用户数据有误！");
}

QString TFrame31::dateOutOfRangeText() {
    return tr("收视截至日期超出系统范围！");
}

TCardInfo &TFrame31::holder() const {
    return m_context.card->holder();
}

ClientDataSet &TFrame31::status() const {
    return *m_context.data.CDSUserstatus;
}

void TFrame31::takeReissueMoment() {
    m_reissueMoment =
        m_context.data.query(QStringLiteral("select getdate()")).value(0).asDateTime();
}

// Runs once at opening (for the subscriber already current) and whenever the panel shows
// another card number. Without a reissue moment there is no card date yet: nothing is
// prepared until the opening took it.
void TFrame31::Frame181cxDBTextEdit1PropertiesChange() {
    const QString cardNumber = Frame181->cxDBTextEdit1->text().trimmed();
    if (cardNumber.isEmpty() || !m_reissueMoment)
        return;
    fillHolderFields();
    if (!statusBelongsTo(cardNumber)) {
        m_context.messages.showMessage(wrongDataText());
        enableWriting(false);
        return;
    }
    std::vector<int> &dayCodes = holder().DayCodes;
    dayCodes.resize(ClassCount + 1);
    dayCodes[CardDateEntry] = DayCode::fromDate(*m_reissueMoment).value_or(0);
    enableWriting(storeEndDayCodes());
}

void TFrame31::fillHolderFields() {
    const ClientDataSet &subscriber = *m_context.data.CDSUserinfo;
    TCardInfo &image = holder();
    image.CardNo = subscriber.displayText(QStringLiteral("cardno")).trimmed();
    image.HolderName = subscriber.displayText(QStringLiteral("username"));
    image.CardCode = m_context.card->accessCode();
    image.CardDate = m_reissueMoment->format(u"yyyyMMdd");
    image.Count = 0;
}

bool TFrame31::statusBelongsTo(const QString &cardNumber) const {
    const ClientDataSet &row = status();
    if (!row.isActive() || row.isEmpty())
        return false;
    const Value statusCardNumber = row.value(QStringLiteral("cardno"));
    return !statusCardNumber.isNull() &&
           row.displayText(QStringLiteral("cardno")).trimmed() == cardNumber;
}

bool TFrame31::storeEndDayCodes() {
    std::vector<int> &dayCodes = holder().DayCodes;
    for (int classId = 1; classId <= ClassCount; ++classId) {
        const std::optional<int> code =
            endDayCode(status().value(QStringLiteral("endday%1").arg(classId)));
        if (!code) {
            m_context.messages.showMessage(dateOutOfRangeText());
            return false;
        }
        dayCodes[std::size_t(classId - 1)] = *code;
    }
    return true;
}

void TFrame31::enableWriting(bool enabled) {
    Frame61->cxButton4->setEnabled(enabled);
}

} // namespace tvk::client
