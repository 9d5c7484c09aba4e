/*
 * Implements the messages service with modal Qt dialogs, each parented to whatever window is
 * active. A dialog that is cancelled, or a file choice left empty, becomes std::nullopt, and
 * choosePrinter becomes false. reconcile and choosePrinter run their dialogs through execModal
 * rather than calling exec directly, so an override of execModal changes how both are shown.
 */
#include "WidgetMessageService.h"

#include "FileDialogFilter.h"
#include "TReconcileErrorForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace tvk::client {

namespace {

QWidget *dialogParent() {
    // This is null when none of the application's windows is active; each dialog is then a
    // top-level window of its own.
    return QApplication::activeWindow();
}

// Plain messages and errors carry the application's title, as the operators know them.
QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

std::optional<QString> chosenFile(const QString &fileName) {
    // The Qt file dialogs return an empty name when the operator cancels.
    if (fileName.isEmpty())
        return std::nullopt;
    return fileName;
}

} // namespace

void WidgetMessageService::showMessage(const QString &text) {
    // Plain messages have no icon, and errors show the critical icon; both take the application's
    // title, while askYesNo uses the caption it is given.
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, dialogParent());
    box.exec();
}

bool WidgetMessageService::askYesNo(const QString &question, const QString &caption) {
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    // With Yes as the default, Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> WidgetMessageService::inputBox(const QString &caption, const QString &prompt,
                                                      const QString &initial) {
    bool confirmed = false;
    const QString typed = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal,
                                                initial, &confirmed);
    // Only a cancelled box gives nullopt. An empty text that is confirmed stays an empty string.
    if (!confirmed)
        return std::nullopt;
    return typed;
}

ReconcileAction WidgetMessageService::reconcile(ClientDataSet &dataSet, ReconcileError &error) {
    TReconcileErrorForm form(dataSet, error, dialogParent());
    execModal(form);
    // The result of exec is not used here, because action() reads the dialog's own result.
    return form.action();
}

std::optional<QString> WidgetMessageService::openFileName(const QString &caption,
                                                          const QString &filter) {
    return chosenFile(
        QFileDialog::getOpenFileName(dialogParent(), caption, QString(), toQtFileFilter(filter)));
}

std::optional<QString> WidgetMessageService::saveFileName(const QString &caption,
                                                          const QString &filter) {
    return chosenFile(
        QFileDialog::getSaveFileName(dialogParent(), caption, QString(), toQtFileFilter(filter)));
}

bool WidgetMessageService::choosePrinter(QPrinter &printer) {
    QPrintDialog dialog(&printer, dialogParent());
    return execModal(dialog) == QDialog::Accepted;
}

int WidgetMessageService::execModal(QDialog &dialog) {
    return dialog.exec();
}

void WidgetMessageService::showError(const QString &text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok,
                    dialogParent());
    box.exec();
}

} // namespace tvk::client
