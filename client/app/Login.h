#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tvk::client {

struct ScreenContext;

// The steps of logging in and of changing one's password, without any window: the login
// dialog (TForm28) and the password dialog (TForm27) call them in their order and add the
// messages and the focus. The client never sees a password hash: it sends the typed password
// inside SQL to the server's pwdcompare / pwdencrypt and reads back only the comparison.
// Every statement runs on the scratch data set CDSQuery; every value goes in as a literal.
//
// Also the three commands of the main window that open these dialogs.
class Login {
public:
    explicit Login(ScreenContext &context);

    // ---- logging in ----
    enum class NameCheck { Unknown, Duplicate, Unique };

    // The name as the operator meant it: blanks around it are not part of it. (A password is
    // taken as typed.)
    static QString operatorName(const QString &typed);
    // The names for the login list, in CDSOperator's order; opens CDSOperator when closed
    // (an open one is not read again, so operators added meanwhile are not listed).
    QStringList operatorNames() const;
    // How many operators carry this name on the server.
    NameCheck checkOperatorName(const QString &name) const;
    bool passwordMatches(const QString &name, const QString &typedPassword) const;
    // Counts a wrong password over the whole run; true when it was the third of the run and
    // the program has to end.
    bool countWrongPassword();
    // A successful login: the login flag, the current operator (level and number from
    // CDSOperator's row of exactly this name, empty when it has none), and the workstation
    // reported to the server.
    void completeLogin(const QString &name);

    // ---- changing the current operator's password ----
    // The current operator's name on the server; nullopt when the operator is gone.
    std::optional<QString> currentOperatorName() const;
    bool currentPasswordMatches(const QString &typedPassword) const;
    void setCurrentOperatorPassword(const QString &newPassword);

    // ---- the main window's commands ----
    // Each dialog centres on parent (the main window; null before there is one).
    // "系统登录": the login dialog, modally, the login flag as it is. The result: whether an
    // operator is logged in afterwards; false means the program ends.
    static bool systemLogin(ScreenContext &context, QWidget *parent);
    // "系统锁定": nobody is logged in until the dialog is passed again.
    static bool systemLock(ScreenContext &context, QWidget *parent);
    // "更改密码": the password dialog, modally.
    static void changePassword(ScreenContext &context, QWidget *parent);

private:
    void setCurrentOperator(const QString &name);
    void reportWorkstation(const QString &name);
    // The current operator's number as an SQL integer; nullopt when there is none.
    std::optional<QString> currentOperatorNumber() const;
    // The same, throwing ClientError when there is none.
    QString requiredOperatorNumber() const;

    ScreenContext &m_context;
};

} // namespace tvk::client
