/*
 * Test implementation of MessageService. Each prompt method first records a Prompt, then take pops
 * the next answer from the queue for that kind of prompt. When the queue is empty, take logs a
 * warning, notes the prompt's text and leaves the caller's default answer in place. The open and
 * save file dialogs share one queue through fileName. Reconcile and modal answers may carry a
 * callback that acts on the data set or on the shown dialog.
 */
#include "ScriptedMessageService.h"

#include <QDialog>
#include <QtDebug>

namespace tvk::client {

namespace {
// A dialog result no dialog closes with, to tell whether a driver closed the dialog.
constexpr int NotClosed = -1;
} // namespace

void ScriptedMessageService::queueYesNo(bool yes) {
    m_yesNo.push_back(yes);
}

void ScriptedMessageService::queueInput(std::optional<QString> typed) {
    m_inputs.push_back(std::move(typed));
}

void ScriptedMessageService::queueFileName(std::optional<QString> fileName) {
    m_fileNames.push_back(std::move(fileName));
}

void ScriptedMessageService::queuePrinter(bool accepted, PrinterSetup setup) {
    m_printers.push_back({accepted, std::move(setup)});
}

void ScriptedMessageService::queueReconcile(ReconcileAction action, ReconcileDriver correct) {
    m_reconciles.push_back({action, std::move(correct)});
}

void ScriptedMessageService::queueModal(int result, ModalDriver drive) {
    m_modals.push_back({result, std::move(drive)});
}

QStringList ScriptedMessageService::texts() const {
    QStringList all;
    for (const Prompt &prompt : m_prompts)
        all.append(prompt.text);
    return all;
}

QStringList ScriptedMessageService::texts(Kind kind) const {
    QStringList ofKind;
    for (const Prompt &prompt : m_prompts) {
        if (prompt.kind == kind)
            ofKind.append(prompt.text);
    }
    return ofKind;
}

void ScriptedMessageService::clear() {
    m_prompts.clear();
    // The unanswered list is forgotten too.
    m_unanswered.clear();
    m_yesNo.clear();
    m_inputs.clear();
    m_fileNames.clear();
    m_printers.clear();
    m_reconciles.clear();
    m_modals.clear();
}

void ScriptedMessageService::record(Kind kind, const QString &text, const QString &caption) {
    m_prompts.push_back({kind, text, caption});
}

template <typename T> bool ScriptedMessageService::take(std::deque<T> &queue, T &answer) {
    if (queue.empty()) {
        // Requires record to have run first, so that back() is the prompt being answered.
        const QString &text = m_prompts.back().text;
        qWarning("ScriptedMessageService: no answer queued for \"%s\"", qPrintable(text));
        m_unanswered.append(text);
        return false;
    }
    answer = std::move(queue.front());
    queue.pop_front();
    return true;
}

void ScriptedMessageService::showMessage(const QString &text) {
    record(Kind::Message, text);
}

bool ScriptedMessageService::askYesNo(const QString &question, const QString &caption) {
    record(Kind::Question, question, caption);
    bool yes = false;
    // When the queue is empty, the answer is No whatever yes holds.
    return take(m_yesNo, yes) && yes;
}

std::optional<QString> ScriptedMessageService::inputBox(const QString &caption,
                                                        const QString &prompt,
                                                        const QString &initial) {
    Q_UNUSED(initial);
    // The caption is recorded as text and the prompt as caption; the initial text plays no part.
    record(Kind::Input, caption, prompt);
    std::optional<QString> typed;
    take(m_inputs, typed);
    return typed;
}

ReconcileAction ScriptedMessageService::reconcile(ClientDataSet &dataSet, ReconcileError &error) {
    record(Kind::Reconcile, dataSet.name(), error.message);
    // The default answer is Abort with no corrector.
    ReconcileAnswer answer{ReconcileAction::Abort, {}};
    take(m_reconciles, answer);
    // The corrector runs before the action is returned, so its changes to the data set or error
    // are in place when the caller acts.
    if (answer.correct)
        answer.correct(dataSet, error);
    return answer.action;
}

std::optional<QString> ScriptedMessageService::fileName(Kind kind, const QString &caption,
                                                        const QString &filter) {
    record(kind, caption, filter);
    std::optional<QString> chosen;
    take(m_fileNames, chosen);
    return chosen;
}

std::optional<QString> ScriptedMessageService::openFileName(const QString &caption,
                                                            const QString &filter) {
    return fileName(Kind::OpenFile, caption, filter);
}

std::optional<QString> ScriptedMessageService::saveFileName(const QString &caption,
                                                            const QString &filter) {
    return fileName(Kind::SaveFile, caption, filter);
}

bool ScriptedMessageService::choosePrinter(QPrinter &printer) {
    record(Kind::Printer, QStringLiteral("print"));
    PrinterAnswer answer{false, {}};
    take(m_printers, answer);
    // The printer is set up only for an accepted dialog.
    if (answer.accepted && answer.setup)
        answer.setup(printer);
    return answer.accepted;
}

int ScriptedMessageService::execModal(QDialog &dialog) {
    record(Kind::Modal, dialog.windowTitle(), dialog.objectName());
    ModalAnswer answer{QDialog::Rejected, {}};
    take(m_modals, answer);
    // Shown, so that its widgets can take the focus and be pressed as an operator would.
    dialog.setResult(NotClosed);
    dialog.show();
    if (answer.drive)
        answer.drive(dialog);
    // If the driver calls accept(), the dialog is hidden and its result is 1, which is returned.
    // If the driver does nothing, the dialog is still visible and is closed with the queued
    // result. If it was hidden without done(), the result is still NotClosed and the queued result
    // is used.
    if (dialog.isVisible() || dialog.result() == NotClosed)
        dialog.done(answer.result);
    return dialog.result();
}

void ScriptedMessageService::showError(const QString &text) {
    record(Kind::Error, text);
}

} // namespace tvk::client
