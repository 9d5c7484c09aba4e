#pragma once

#include "UserPrompts.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace tvk::client::test {

// The operator as a test plays him: records every message and question, answers Yes/No
// questions from a script (No when the script has run out, which the test then sees in the
// recorded questions) and the update-error dialog with a set action.
class ScriptedPrompts : public UserPrompts {
public:
    struct Question {
        QString text;
        QString caption;
    };

    QStringList messages;
    std::vector<Question> questions;
    std::deque<bool> answers;
    std::vector<ReconcileError> reconcileErrors;
    ReconcileAction reconcileAction = ReconcileAction::Skip;

    void showMessage(const QString &text) override { messages << text; }

    bool askYesNo(const QString &question, const QString &caption) override {
        questions.push_back({question, caption});
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }

    ReconcileAction reconcile(ClientDataSet &, ReconcileError &error) override {
        reconcileErrors.push_back(error);
        return reconcileAction;
    }
};

} // namespace tvk::client::test
