#pragma once

#include "ClientDataSet.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tvk::client {

class ReconcileFieldModel;

// The update-error dialog for a row the server refused: the kind of change, the server's
// message, the row's fields (value sent, conflicting and original values), and the action
// to take. OK returns the chosen action; Cancel or closing the window returns Abort. With
// Correct chosen the value column can be edited, and OK writes the corrections into the
// error's values (and marks the fields changed).
class TReconcileErrorForm : public QDialog {
    Q_OBJECT
public:
    TReconcileErrorForm(const ClientDataSet &dataSet, ReconcileError &error,
                        QWidget *parent = nullptr);

    QLabel *UpdateType;
    QPlainTextEdit *ErrorMsg;
    QTableView *UpdateData;
    QCheckBox *ConflictsOnly;
    QCheckBox *ChangedOnly;
    QGroupBox *ActionGroup;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The radio button of an action; null when the action is not offered.
    QRadioButton *actionButton(ReconcileAction action) const;
    // The action selected in the group.
    ReconcileAction selectedAction() const;
    // What the dialog answered: the selected action once accepted, Abort otherwise.
    ReconcileAction action() const;

    void accept() override;

private:
    QLayout *createHeader();
    QLayout *createFilters();
    QGroupBox *createActionGroup();
    QLayout *createButtons();
    void addAction(ReconcileAction action, const char *objectName, const QString &caption);
    void applyFilter();

    ReconcileError &m_error;
    ReconcileFieldModel *m_fields;
    std::map<ReconcileAction, QRadioButton *> m_actions;
};

} // namespace tvk::client
