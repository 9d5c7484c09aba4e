/*
 * Each check stops at its first failed step, shows the reason in a message box and returns false.
 * The current operator must still be found in CDSOperator, the operator's rights row in CDSpower
 * must exist, and the module's column must not hold integer 0.
 */
#include "RightsCheck.h"

#include "CurrentOperator.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "TDataModule12.h"

namespace tvk::client {

namespace {

const QString OperatorId = QStringLiteral("operatorid");

} // namespace

RightsCheck::RightsCheck(ScreenContext &context)
    : m_context(context) {}

bool RightsCheck::allows(const QString &moduleKey) {
    if (!locateCurrentOperator())
        return refuse(tr("该操作员身份已被注销，请重新登录系统。"));
    ClientDataSet &rights = *m_context.data.CDSpower;
    if (rights.isEmpty())
        return refuse(tr("操作权限表无该操作员。"));
    // Only an integer 0 refuses; NULL or any other value allows.
    if (rights.value(moduleKey) == Value::integer(0))
        return refuse(tr("对不起，你无权进行该项操作。"));
    return true;
}

bool RightsCheck::allowsAdministration(const QString &moduleKey) {
    if (!allows(moduleKey))
        return false;
    if (!m_context.currentOperator.isAdministrator())
        return refuse(tr("对不起，你无权进行该项操作。"));
    return true;
}

// The operator may have been deleted since the login; the cursor then stays where it was,
// on another operator's row, or on none.
bool RightsCheck::locateCurrentOperator() {
    ClientDataSet &operators = *m_context.data.CDSOperator;
    const QString number = m_context.currentOperator.number();
    operators.locate(OperatorId, Value::text(number));
    // A row counts as found only when its operatorid reads as the current number, since a failed
    // locate leaves the cursor elsewhere.
    return !operators.isEmpty() && operators.value(OperatorId).toDisplayString() == number;
}

bool RightsCheck::refuse(const QString &message) {
    m_context.messages.showMessage(message);
    return false;
}

} // namespace tvk::client
