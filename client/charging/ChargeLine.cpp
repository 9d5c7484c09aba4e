/*
 * Turns one charge line into its five cell texts in grid column order, writing the fee in the
 * line's own form.
 */
#include "ChargeLine.h"

namespace tvk::client {

QStringList ChargeLine::cells(QStringView dateFormat) const {
    const QString fee =
        feeForm == FeeForm::Shortest ? monthlyFee.toString() : monthlyFee.toFixed(2);
    return {QString::number(classNumber), amount.toFixed(2), fee, startDate.toString(dateFormat),
            endDate.toString(dateFormat)};
}

} // namespace tvk::client
