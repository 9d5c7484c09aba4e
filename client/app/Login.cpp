#include "Login.h"

#include "ClientError.h"
#include "CurrentOperator.h"
#include "LoginState.h"
#include "MessageService.h"
#include "ScreenContext.h"
#include "SqlLiteral.h"
#include "TDataModule12.h"
#include "TForm27.h"
#include "TForm28.h"
#include "Workstation.h"

#include <QCoreApplication>

namespace tvk::client {

namespace {

// The third wrong password of a run ends it: the counter starts at 1.
constexpr int MostFailedLogins = 3;

const QString OperatorNameField = QStringLiteral("operatorname");

// The first column of the first row as a number; NULL (no row, no password stored) counts as
// 0, which is no match.
qint64 firstInteger(const ClientDataSet &result) {
    if (result.isEmpty())
        return 0;
    const Value value = result.value(0);
    switch (value.type()) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Integer:
        return value.asInteger();
    default:
        return value.toDisplayString().toLongLong();
    }
}

// A value of CDSOperator as the status bar shows it.
QString textOf(const Value &value) {
    return value.isNull() ? QString() : value.toDisplayString();
}

QString operatorNameCondition(const QString &name) {
    return QStringLiteral("operatorname=") + SqlLiteral::text(name);
}

} // namespace

Login::Login(ScreenContext &context)
    : m_context(context) {}

QString Login::operatorName(const QString &typed) {
    return typed.trimmed();
}

// Read by position, not by moving the cursor: CDSOperator is the master of CDSpower, and
// walking it would fetch every operator's rights.
QStringList Login::operatorNames() const {
    ClientDataSet &operators = *m_context.data.CDSOperator;
    if (!operators.isActive())
        operators.open();
    const int nameField = operators.fieldIndex(OperatorNameField);
    QStringList names;
    for (int row = 0; row < operators.recordCount(); ++row)
        names << textOf(operators.valueAt(row, nameField));
    return names;
}

Login::NameCheck Login::checkOperatorName(const QString &name) const {
    const ClientDataSet &rows = m_context.data.query(
        QStringLiteral("select password from operator where ") + operatorNameCondition(name));
    if (rows.recordCount() == 0)
        return NameCheck::Unknown;
    return rows.recordCount() > 1 ? NameCheck::Duplicate : NameCheck::Unique;
}

bool Login::passwordMatches(const QString &name, const QString &typedPassword) const {
    const QString sql = QStringLiteral("select pwdcompare(") + SqlLiteral::text(typedPassword) +
                        QStringLiteral(",(select password from operator where ") +
                        operatorNameCondition(name) + QStringLiteral("))");
    return firstInteger(m_context.data.query(sql)) != 0;
}

bool Login::countWrongPassword() {
    ++m_context.login.failedLogins;
    return m_context.login.failedLogins > MostFailedLogins;
}

void Login::completeLogin(const QString &name) {
    m_context.login.loggedIn = true;
    setCurrentOperator(name);
    reportWorkstation(name);
}

// The row whose name equals the typed one exactly (the server compares without case and
// trailing blanks; this does not), found by position so that CDSpower does not move.
void Login::setCurrentOperator(const QString &name) {
    const ClientDataSet &operators = *m_context.data.CDSOperator;
    const int nameField = operators.fieldIndex(OperatorNameField);
    const int levelField = operators.fieldIndex(QStringLiteral("operatorlevel"));
    const int numberField = operators.fieldIndex(QStringLiteral("operatorid"));
    for (int row = 0; row < operators.recordCount(); ++row) {
        if (textOf(operators.valueAt(row, nameField)) == name) {
            m_context.currentOperator.set(name, textOf(operators.valueAt(row, levelField)),
                                          textOf(operators.valueAt(row, numberField)));
            return;
        }
    }
    m_context.currentOperator.set(name, QString(), QString());
}

void Login::reportWorkstation(const QString &name) {
    m_context.data.SocketConnection1().call(QStringLiteral("GetClientIP"),
                                            Workstation::localAddress() + u';' +
                                                Workstation::hostName() + u';' + name);
}

// An operator who logged in under a name CDSOperator did not list yet has no number; no row
// of the server can then be theirs, and nothing unchecked goes into the statement.
std::optional<QString> Login::currentOperatorNumber() const {
    return SqlLiteral::integer(m_context.currentOperator.number());
}

std::optional<QString> Login::currentOperatorName() const {
    const std::optional<QString> number = currentOperatorNumber();
    if (!number)
        return std::nullopt;
    const ClientDataSet &rows = m_context.data.query(
        QStringLiteral("select operatorname from operator where operatorid=") + *number);
    if (rows.isEmpty())
        return std::nullopt;
    return textOf(rows.value(0));
}

// The password dialog closes at once for an operator without a number, so reaching here
// without one is a request that cannot be served.
QString Login::requiredOperatorNumber() const {
    const std::optional<QString> number = currentOperatorNumber();
    if (!number)
        throw ClientError(QCoreApplication::translate("Login", "当前操作员已被注销。"));
    return *number;
}

bool Login::currentPasswordMatches(const QString &typedPassword) const {
    const QString sql = QStringLiteral("select pwdcompare(") + SqlLiteral::text(typedPassword) +
                        QStringLiteral(",(select password from operator where operatorid=") +
                        requiredOperatorNumber() + QStringLiteral("))");
    return firstInteger(m_context.data.query(sql)) != 0;
}

void Login::setCurrentOperatorPassword(const QString &newPassword) {
    m_context.data.execute(QStringLiteral("update operator set password = pwdencrypt(") +
                           SqlLiteral::text(newPassword) + QStringLiteral(") where operatorid=") +
                           requiredOperatorNumber());
}

bool Login::systemLogin(ScreenContext &context, QWidget *parent) {
    TForm28 dialog(context, parent);
    context.messages.execModal(dialog);
    return context.login.loggedIn;
}

bool Login::systemLock(ScreenContext &context, QWidget *parent) {
    context.login.loggedIn = false;
    return systemLogin(context, parent);
}

void Login::changePassword(ScreenContext &context, QWidget *parent) {
    TForm27 dialog(context, parent);
    context.messages.execModal(dialog);
}

} // namespace tvk::client
