#pragma once

#include "MessageService.h"

namespace tvk::client {

// The messages service of the running client: real message boxes, questions, input boxes,
// file and print dialogs, each on top of the active window, and the update-error dialog
// TReconcileErrorForm for rows the server refused.
class WidgetMessageService : public MessageService {
public:
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &question,
                  const QString &caption = QStringLiteral("确定")) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &initial) override;
    ReconcileAction reconcile(ClientDataSet &dataSet, ReconcileError &error) override;
    std::optional<QString> openFileName(const QString &caption, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &filter) override;
    bool choosePrinter(QPrinter &printer) override;
    int execModal(QDialog &dialog) override;
    void showError(const QString &text) override;
};

} // namespace tvk::client
