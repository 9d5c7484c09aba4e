/*
 * Works on CDSservice through the data module. add numbers each new row with nextNumber.
 * receiptCount counts matching receipts on CDSQuery, which replaces that data set's scratch
 * result. toggleOffered and removeCurrent send their change at once with applyUpdates(0) and
 * return false when the server refuses it.
 */
#include "ServiceItems.h"

#include "SqlLiteral.h"
#include "TDataModule12.h"

#include <algorithm>

namespace tvk::client {

namespace {

const QString NumberField = QStringLiteral("serid");
const QString OfferedField = QStringLiteral("valid");

// The valid field may arrive as a boolean or an integer. Any nonzero integer counts as ticked,
// while NULL or any other kind counts as not ticked.
bool isTicked(const Value &value) {
    if (value.type() == Value::Type::Boolean)
        return value.asBoolean();
    return value.type() == Value::Type::Integer && value.asInteger() != 0;
}

} // namespace

ServiceItems::ServiceItems(TDataModule12 &data)
    : m_data(data) {}

ClientDataSet &ServiceItems::dataSet() const {
    return *m_data.CDSservice;
}

// Every row counts, not only the last: the server returns the rows in no promised order.
qint64 ServiceItems::nextNumber() const {
    const ClientDataSet &items = dataSet();
    const int field = items.fieldIndex(NumberField);
    qint64 highest = 0;
    // For rows numbered 3, 1 and 7 the result is 8; a row whose number is not an integer is
    // skipped.
    for (int row = 0; row < items.recordCount(); ++row) {
        const Value number = items.valueAt(row, field);
        if (number.type() == Value::Type::Integer)
            highest = std::max<qint64>(highest, number.asInteger());
    }
    return highest + 1;
}

// The row is appended first: appending posts a row still being inserted, whose number must
// count too.
void ServiceItems::add() {
    ClientDataSet &items = dataSet();
    items.append();
    // The appended row has no number yet when nextNumber runs, so it does not raise the result.
    items.setValue(NumberField, Value::integer(nextNumber()));
    items.setValue(OfferedField, Value::boolean(true));
}

qint64 ServiceItems::receiptCount() {
    const Value number = dataSet().value(NumberField);
    if (number.type() != Value::Type::Integer)
        return 0;
    const ClientDataSet &count =
        m_data.query(QStringLiteral("select count(*) from receiptreg where chargetype=") +
                     SqlLiteral::integer(number.asInteger()));
    // An empty result counts as no receipts.
    return count.isEmpty() ? 0 : count.value(0).asInteger();
}

bool ServiceItems::toggleOffered() {
    ClientDataSet &items = dataSet();
    items.edit();
    // The row is put into edit first. A NULL flag counts as unticked, so it becomes true.
    items.setValue(OfferedField, Value::boolean(!isTicked(items.value(OfferedField))));
    // Returns true only when applyUpdates reports zero refused rows.
    return items.applyUpdates(0) == 0;
}

bool ServiceItems::removeCurrent() {
    ClientDataSet &items = dataSet();
    items.remove();
    return items.applyUpdates(0) == 0;
}

} // namespace tvk::client
