/*
 * Builds the update-error dialog for one ReconcileError and writes its corrections back into that
 * error on OK. The constructor stacks the header, the field table, the filter check boxes, the
 * action radio buttons and the OK/Cancel row in one vertical layout. The ReconcileFieldModel is
 * created in the initializer list because createFilters and createActionGroup already ask it
 * whether the row has conflicts. The filter boxes and the Correct button drive the model through
 * signals. m_actions maps each offered action to its radio button, and actionButton,
 * selectedAction and accept all read that map.
 */
#include "TReconcileErrorForm.h"

#include "ReconcileFieldModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace tvk::client {

namespace {

// A kind outside the three listed gives an empty text, so the header shows no kind rather than
// failing.
QString updateKindText(protocol::ChangeKind kind) {
    switch (kind) {
    case protocol::ChangeKind::Insert:
        return TReconcileErrorForm::tr("Inserted");
    case protocol::ChangeKind::Modify:
        return TReconcileErrorForm::tr("Modified");
    case protocol::ChangeKind::Delete:
        return TReconcileErrorForm::tr("Deleted");
    }
    return QString();
}

} // namespace

TReconcileErrorForm::TReconcileErrorForm(const ClientDataSet &dataSet, ReconcileError &error,
                                         QWidget *parent)
    : QDialog(parent)
    , m_error(error)
    , m_fields(new ReconcileFieldModel(dataSet.fields(), error, this)) {
    setObjectName(QStringLiteral("ReconcileErrorForm"));
    setWindowTitle(tr("Update Error - %1").arg(dataSet.name()));

    UpdateData = new QTableView(this);
    UpdateData->setObjectName(QStringLiteral("UpdateData"));
    UpdateData->setModel(m_fields);
    UpdateData->verticalHeader()->hide();
    // The field names take what they need; the value columns share the rest, so neither a
    // long value nor a long column title is cut off.
    UpdateData->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // This mode is set after the mode for all sections, because that call applies to every section
    // and would replace a per-column mode set before it.
    UpdateData->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    UpdateData->horizontalHeader()->setMinimumSectionSize(110);
    UpdateData->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(createHeader());
    layout->addWidget(UpdateData, 1);
    layout->addLayout(createFilters());
    layout->addWidget(createActionGroup());
    layout->addLayout(createButtons());
    resize(640, 400);

    // The initial check states were set before the toggled signals were connected, so this call is
    // what hands them to the model the first time.
    applyFilter();
}

QLayout *TReconcileErrorForm::createHeader() {
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    auto *typeLabel = new QLabel(tr("Update Type:"), this);
    UpdateType = new QLabel(updateKindText(m_error.kind), this);
    UpdateType->setObjectName(QStringLiteral("UpdateType"));
    QFont bold = UpdateType->font();
    bold.setBold(true);
    UpdateType->setFont(bold);

    auto *messageLabel = new QLabel(tr("Error Message:"), this);
    ErrorMsg = new QPlainTextEdit(m_error.message, this);
    ErrorMsg->setObjectName(QStringLiteral("ErrorMsg"));
    ErrorMsg->setReadOnly(true);
    // Four lines of the current font at most; a longer message scrolls inside the read-only box.
    ErrorMsg->setMaximumHeight(ErrorMsg->fontMetrics().height() * 4);

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(UpdateType, 1);
    auto *text = new QVBoxLayout;
    text->addLayout(typeRow);
    text->addWidget(messageLabel);
    text->addWidget(ErrorMsg);
    auto *header = new QHBoxLayout;
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addLayout(text, 1);
    return header;
}

QLayout *TReconcileErrorForm::createFilters() {
    ConflictsOnly = new QCheckBox(tr("Show conflicting fields only"), this);
    ConflictsOnly->setObjectName(QStringLiteral("ConflictsOnly"));
    // With conflicts the dialog opens showing conflicting fields only; without them the box stays
    // unchecked and cannot be switched on.
    ConflictsOnly->setEnabled(m_fields->hasConflicts());
    ConflictsOnly->setChecked(m_fields->hasConflicts());
    ChangedOnly = new QCheckBox(tr("Show changed fields only"), this);
    ChangedOnly->setObjectName(QStringLiteral("ChangedOnly"));
    // A deletion sends no new values, so nothing is changed.
    ChangedOnly->setEnabled(m_error.kind != protocol::ChangeKind::Delete);
    // Connecting after setChecked keeps the initial check from reaching applyFilter before the
    // whole dialog exists.
    connect(ConflictsOnly, &QCheckBox::toggled, this, &TReconcileErrorForm::applyFilter);
    connect(ChangedOnly, &QCheckBox::toggled, this, &TReconcileErrorForm::applyFilter);

    auto *row = new QHBoxLayout;
    row->addWidget(ConflictsOnly);
    row->addWidget(ChangedOnly);
    row->addStretch();
    return row;
}

QGroupBox *TReconcileErrorForm::createActionGroup() {
    ActionGroup = new QGroupBox(tr(" Reconcile Action "), this);
    ActionGroup->setObjectName(QStringLiteral("ActionGroup"));
    // The layout belongs to the group box, and addAction reaches it through ActionGroup->layout(),
    // so it must exist before the first button is added.
    new QHBoxLayout(ActionGroup);
    addAction(ReconcileAction::Skip, "ActionSkip", tr("Skip"));
    addAction(ReconcileAction::Cancel, "ActionCancel", tr("Cancel"));
    addAction(ReconcileAction::Correct, "ActionCorrect", tr("Correct"));
    // Taking or merging the server's row needs the server's row.
    if (m_fields->hasConflicts()) {
        addAction(ReconcileAction::Refresh, "ActionRefresh", tr("Refresh"));
        addAction(ReconcileAction::Merge, "ActionMerge", tr("Merge"));
    }
    // The buttons share one parent, so they are mutually exclusive, and Skip is checked when the
    // dialog opens.
    m_actions.at(ReconcileAction::Skip)->setChecked(true);
    // The model gets Correct's checked state each time it turns on or off, so it is correctable
    // only while Correct is chosen.
    connect(m_actions.at(ReconcileAction::Correct), &QRadioButton::toggled, m_fields,
            &ReconcileFieldModel::setCorrectable);
    return ActionGroup;
}

// Adding the same action twice would replace its map entry and leave the first button in the group
// without an entry.
void TReconcileErrorForm::addAction(ReconcileAction action, const char *objectName,
                                    const QString &caption) {
    auto *button = new QRadioButton(caption, ActionGroup);
    button->setObjectName(QLatin1String(objectName));
    ActionGroup->layout()->addWidget(button);
    m_actions[action] = button;
}

QLayout *TReconcileErrorForm::createButtons() {
    OKBtn = new QPushButton(tr("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // This slot is the override below, so OK goes through the write-back of corrections.
    connect(OKBtn, &QPushButton::clicked, this, &TReconcileErrorForm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TReconcileErrorForm::reject);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    return row;
}

void TReconcileErrorForm::applyFilter() {
    // Both boxes are read on every toggle, so switching either one reapplies the pair.
    m_fields->setFilter(ConflictsOnly->isChecked(), ChangedOnly->isChecked());
}

QRadioButton *TReconcileErrorForm::actionButton(ReconcileAction action) const {
    // find is used rather than operator[], so an action that is not offered gives null and adds no
    // empty entry.
    const auto found = m_actions.find(action);
    return found == m_actions.end() ? nullptr : found->second;
}

ReconcileAction TReconcileErrorForm::selectedAction() const {
    // The map is ordered by action value, and the first checked button found wins. When none is
    // checked, the answer is Skip.
    for (const auto &[action, button] : m_actions) {
        if (button->isChecked())
            return action;
    }
    return ReconcileAction::Skip;
}

ReconcileAction TReconcileErrorForm::action() const {
    // result() is Accepted only after accept, so Cancel, Escape or closing the window all give
    // Abort.
    return result() == QDialog::Accepted ? selectedAction() : ReconcileAction::Abort;
}

void TReconcileErrorForm::accept() {
    // A cell still open in its editor holds a correction too.
    UpdateData->setCurrentIndex(QModelIndex());
    // Only Correct copies the edited values. Every other action leaves the error as the server
    // sent it.
    if (selectedAction() == ReconcileAction::Correct) {
        m_error.values = m_fields->values();
        m_error.changed = m_fields->changed();
    }
    QDialog::accept();
}

} // namespace tvk::client
