/*
 * Reads and writes the per-class columns of the current CDSUserstatus row, whose names are built
 * from the class number, and writes the log entry for a change through AccountRecords. The readers
 * return nullopt or 0 when a column does not hold the expected type. send writes every change into
 * one edit of the row and applies them all in one call.
 */
#include "ClassStatusRow.h"

#include "AccountRecords.h"
#include "CurrentOperator.h"
#include "ScreenContext.h"
#include "TDataModule12.h"

namespace tvk::client {

namespace {

// Class 3 gives the column "endday3"; keptDaysField gives "Sta3".
QString endDateField(int classId) {
    return QStringLiteral("endday") + QString::number(classId);
}

QString keptDaysField(int classId) {
    return QStringLiteral("Sta") + QString::number(classId);
}

} // namespace

SqlDateTime ClassStatusRow::serverTime() {
    return m_context.data.query(QStringLiteral("select getdate()")).value(0).asDateTime();
}

std::optional<SqlDateTime> ClassStatusRow::endDate(int classId) const {
    const Value end = m_context.data.CDSUserstatus->value(endDateField(classId));
    if (end.type() != Value::Type::DateTime)
        return std::nullopt;
    return end.asDateTime();
}

int ClassStatusRow::keptDays(int classId) const {
    const Value kept = m_context.data.CDSUserstatus->value(keptDaysField(classId));
    return kept.type() == Value::Type::Integer ? int(kept.asInteger()) : 0;
}

bool ClassStatusRow::send(const std::vector<ClassChange> &changes) {
    ClientDataSet &status = *m_context.data.CDSUserstatus;
    status.edit();
    for (const ClassChange &change : changes) {
        status.setValue(endDateField(change.classId), Value::dateTime(change.endDate));
        status.setValue(keptDaysField(change.classId), Value::integer(change.keptDays));
    }
    status.post();
    // applyUpdates is given 0 tolerated errors, and send reports success only when its result is
    // 0.
    return status.applyUpdates(0) == 0;
}

int ClassStatusRow::log(const QString &prefix, const std::vector<ClassChange> &changes) {
    const Value cardNumber = m_context.data.CDSUserinfo->value(QStringLiteral("cardno"));
    return AccountRecords(m_context.data)
        .writeLog(cardNumber.type() == Value::Type::Integer ? cardNumber.asInteger() : 0,
                  m_context.currentOperator.name(), prefix + classList(changes));
}

QString ClassStatusRow::classList(const std::vector<ClassChange> &changes) {
    QString list;
    // With no changes the list is empty, and the log text is the prefix alone.
    for (const ClassChange &change : changes)
        list += QString::number(change.classId) + u',';
    return list;
}

} // namespace tvk::client
