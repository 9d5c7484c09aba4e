#include "ChargeComputation.h"

#include "ChargeError.h"
#include "Fen.h"
#include "ProportionalSplit.h"

#include <QtGlobal>
#include <algorithm>

namespace tvk::client {

namespace {

// A month of viewing counts as 30.5 days: 305 tenths of a day.
constexpr std::int64_t TenthsOfDayPerMonth = 305;

} // namespace

ChargeComputation::ChargeComputation(std::vector<ClassStatus> classes, QDate serverDate)
    : m_classes(std::move(classes))
    , m_serverDate(serverDate) {}

void ChargeComputation::byMonths(ChargeLines &lines, int months) const {
    if (months < 0 || months > MaxMonths)
        throw ChargeError(QStringLiteral("购买月数只能在0到%1之间。").arg(MaxMonths));
    for (const ClassStatus &status : chargedClasses()) {
        const QDate start = startByMonths(status);
        const Money amount = Money::fromUnits(status.monthlyFee.units() * months);
        lines.putAtBottom({status.number, fen::rounded(amount), status.monthlyFee,
                           ChargeLine::FeeForm::Shortest, start, start.addMonths(months)});
    }
}

void ChargeComputation::byAmount(ChargeLines &lines, Money amount) const {
    lines.clear();
    if (amount < Money())
        throw ChargeError(QStringLiteral("交费金额不能为负数。"));
    if (!fen::isWhole(amount))
        throw ChargeError(QStringLiteral("交费金额只能精确到分。"));

    const std::vector<ClassStatus> charged = chargedClasses();
    std::vector<Money> fees;
    Money feeSum;
    for (const ClassStatus &status : charged) {
        fees.push_back(status.monthlyFee);
        feeSum += status.monthlyFee;
    }
    if (feeSum <= Money())
        throw ChargeError(QStringLiteral("所选节目月付额和为零,无法通过金额计算截至日期."));

    const qint64 days = daysBought(amount, feeSum);
    const std::vector<Money> shares = ProportionalSplit::shares(amount, fees);
    for (std::size_t i = 0; i < charged.size(); ++i) {
        const ClassStatus &status = charged[i];
        const QDate start = startByAmount(status);
        lines.putAtBottom({status.number, shares[i], status.monthlyFee,
                           ChargeLine::FeeForm::TwoDecimals, start, start.addDays(days)});
    }
}

qint64 ChargeComputation::daysBought(Money amount, Money feeSum) {
    Q_ASSERT(feeSum > Money() && amount >= Money());
    // amount × 30.5 / feeSum = (amount units × 305) / (feeSum units × 10), both whole numbers;
    // 128 bits leave no room for an overflow.
    const __int128 numerator = __int128(amount.units()) * TenthsOfDayPerMonth;
    const __int128 denominator = __int128(feeSum.units()) * 10;
    return qint64((numerator + denominator - 1) / denominator);
}

std::vector<ClassStatus> ChargeComputation::chargedClasses() const {
    std::vector<ClassStatus> charged;
    std::copy_if(m_classes.begin(), m_classes.end(), std::back_inserter(charged),
                 [](const ClassStatus &status) { return status.isCharged(); });
    return charged;
}

QDate ChargeComputation::firstUnpaidDay(const ClassStatus &status) const {
    return status.endDate > m_serverDate ? status.endDate.addDays(1) : m_serverDate;
}

// Kept days only belong to stopped classes, which are never charged; should a charged class
// carry some, they are added as each computation has always added them: by months after the
// later of the stop date and today, by amount after the first unpaid day.
QDate ChargeComputation::startByMonths(const ClassStatus &status) const {
    if (status.keptDays > 0)
        return std::max(status.endDate, m_serverDate).addDays(status.keptDays);
    return firstUnpaidDay(status);
}

QDate ChargeComputation::startByAmount(const ClassStatus &status) const {
    return firstUnpaidDay(status).addDays(status.keptDays);
}

} // namespace tvk::client
