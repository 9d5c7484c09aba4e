#pragma once

#include <QCoreApplication>
#include <QString>

namespace tvk::client {

struct ScreenContext;

// Whether the operator logged in may use a module: the flag of the module's key in the
// operator's rights row. Every operator needs the right, administrators too; operator
// management also needs the level "管理员". A refusal says why in a message box.
class RightsCheck {
    Q_DECLARE_TR_FUNCTIONS(RightsCheck)
public:
    explicit RightsCheck(ScreenContext &context);

    // Locates the current operator in CDSOperator (which moves CDSpower, its detail, to the
    // operator's rights row) and reads the key's column there: 0 refuses, any other value
    // allows.
    bool allows(const QString &moduleKey);
    // The key's right and the level "管理员".
    bool allowsAdministration(const QString &moduleKey);

private:
    bool locateCurrentOperator();
    bool refuse(const QString &message);

    ScreenContext &m_context;
};

} // namespace tvk::client
