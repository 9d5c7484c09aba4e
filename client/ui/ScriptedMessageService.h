#pragma once

#include "MessageService.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tvk::client {

// The messages service of the tests: records every text shown or asked, in order, and gives
// the answers the test queued, without showing any window. A prompt with no queued answer
// gets the answer of an operator who cancels (No, nothing typed, no file, Abort, Rejected);
// it is listed in unanswered() so that a test can tell it went unplanned.
class ScriptedMessageService : public MessageService {
public:
    enum class Kind {
        Message,
        Question,
        Input,
        OpenFile,
        SaveFile,
        Printer,
        Modal,
        Error,
        Reconcile
    };

    // One prompt as the code under test raised it. text: the message, question, input box
    // caption, file dialog caption, error text, dialog title or (reconcile) data set name.
    // caption: the question's caption, the input box prompt, the file filter, the dialog's
    // object name or the refused row's message.
    struct Prompt {
        Kind kind;
        QString text;
        QString caption;
    };

    using ModalDriver = std::function<void(QDialog &)>;
    using ReconcileDriver = std::function<void(ClientDataSet &, ReconcileError &)>;
    using PrinterSetup = std::function<void(QPrinter &)>;

    // ---- answers, each queue consumed in order ----
    void queueYesNo(bool yes);
    void queueInput(std::optional<QString> typed);       // nullopt: the operator cancels
    void queueFileName(std::optional<QString> fileName); // open and save dialogs alike
    void queuePrinter(bool accepted, PrinterSetup setup = {});
    void queueReconcile(ReconcileAction action, ReconcileDriver correct = {});
    // The modal window is shown (not modally) and drive, when given, runs with it, as an
    // operator would fill and press it. When drive closed the window (accept(), reject(),
    // done()) its own result is returned; otherwise the window is closed with result.
    void queueModal(int result, ModalDriver drive = {});

    // ---- what happened ----
    const std::vector<Prompt> &prompts() const { return m_prompts; }
    QStringList texts() const; // every prompt's text, in order
    QStringList texts(Kind kind) const;
    QStringList unanswered() const { return m_unanswered; }
    // Forgets the prompts and every queued answer.
    void clear();

    // ---- MessageService ----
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

private:
    struct PrinterAnswer {
        bool accepted;
        PrinterSetup setup;
    };
    struct ReconcileAnswer {
        ReconcileAction action;
        ReconcileDriver correct;
    };
    struct ModalAnswer {
        int result;
        ModalDriver drive;
    };

    void record(Kind kind, const QString &text, const QString &caption = {});
    // Takes the next answer of a queue; false (answer unchanged, a note in unanswered())
    // when it is empty.
    template <typename T> bool take(std::deque<T> &queue, T &answer);
    std::optional<QString> fileName(Kind kind, const QString &caption, const QString &filter);

    std::vector<Prompt> m_prompts;
    QStringList m_unanswered;
    std::deque<bool> m_yesNo;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_fileNames;
    std::deque<PrinterAnswer> m_printers;
    std::deque<ReconcileAnswer> m_reconciles;
    std::deque<ModalAnswer> m_modals;
};

} // namespace tvk::client
