#include "CatalogEditor.h"

#include "ClientDataSet.h"
#include "ClientError.h"
#include "MessageService.h"

#include <QCoreApplication>
#include <QWidget>

namespace tvk::client {

CatalogEditor::CatalogEditor(ClientDataSet &dataSet, MessageService &messages)
    : m_dataSet(dataSet)
    , m_messages(messages) {}

QString CatalogEditor::submitFailedText() {
    return QCoreApplication::translate("CatalogEditor", "数据提交失败");
}

bool CatalogEditor::isEditing() const {
    return m_dataSet.state() == DataSetState::Edit || m_dataSet.state() == DataSetState::Insert;
}

bool CatalogEditor::isInserting() const {
    return m_dataSet.state() == DataSetState::Insert;
}

void CatalogEditor::submit(const std::function<bool()> &validate,
                           const std::function<void()> &onApplied) {
    if (isEditing()) {
        if (!validate())
            return;
        if (apply())
            onApplied();
    }
    reload();
}

// A row that cannot even be posted (a required field the screen does not check) or a send
// that fails on the way counts as a refusal: the operator sees the one message either way,
// and the reload that follows shows what the server holds.
bool CatalogEditor::apply() {
    try {
        if (m_dataSet.applyUpdates(0) == 0)
            return true;
    } catch (const ClientError &) {
    }
    m_messages.showMessage(submitFailedText());
    return false;
}

void CatalogEditor::reload() {
    m_dataSet.cancelUpdates();
    m_dataSet.refresh();
}

void CatalogEditor::removeCurrent(const QString &question) {
    if (m_dataSet.isEmpty())
        return;
    if (!m_messages.askYesNo(question))
        return;
    m_dataSet.remove();
    apply();
}

bool CatalogEditor::refuse(const QString &message, QWidget *field) {
    m_messages.showMessage(message);
    field->setFocus();
    return false;
}

void CatalogEditor::cancel() {
    m_dataSet.cancel();
    m_dataSet.cancelUpdates();
}

void CatalogEditor::refresh() {
    cancel();
    m_dataSet.refresh();
}

} // namespace tvk::client
