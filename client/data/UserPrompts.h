#pragma once

#include "ClientDataSet.h"

#include <QString>
#include <optional>

namespace tvk::client {

// What the data layer may ask the operator, without knowing any widget: the user interface
// implements it with real dialogs (client/ui MessageService), tests with scripted answers.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A message box with the text as it stands.
    virtual void showMessage(const QString &text) = 0;
    // A Yes/No question; the caption is "确定" unless said otherwise. True for Yes.
    virtual bool askYesNo(const QString &question,
                          const QString &caption = QStringLiteral("确定")) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                            const QString &initial) = 0;
    // The update-error dialog for a row the server refused; returns the action chosen.
    virtual ReconcileAction reconcile(ClientDataSet &dataSet, ReconcileError &error) = 0;
};

} // namespace tvk::client
