/*
 * Binds a plain text edit to a field through a FieldDataLink. The link's dataChanged replaces the
 * text, each edit goes to the link as typed text, and losing focus writes any text that is still
 * pending.
 */
#include "DBMemo.h"

#include "FieldDataLink.h"

namespace tvk::client {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChanged, this, &DBMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
}

void DBMemo::setDataSource(DataSource *source) {
    m_link->setDataSource(source);
}

DataSource *DBMemo::dataSource() const {
    return m_link->dataSource();
}

void DBMemo::setDataField(const QString &field) {
    m_link->setFieldName(field);
}

QString DBMemo::dataField() const {
    return m_link->fieldName();
}

bool DBMemo::updateRecord() {
    return m_link->updateRecord(toPlainText());
}

void DBMemo::showField() {
    // Setting the same text again would move the caret and drop the undo history.
    const QString text = m_link->text(true);
    if (toPlainText() != text)
        setPlainText(text);
}

void DBMemo::onTextChanged() {
    // The link takes the memo's read-only state before each change, so that it refuses changes a
    // read-only memo must not make.
    m_link->setReadOnly(isReadOnly());
    if (!m_link->operatorChangedText(toPlainText()))
        m_link->refresh();
}

void DBMemo::focusOutEvent(QFocusEvent *event) {
    // True means written or nothing pending; refresh then shows the field as stored. On false the
    // typed text stays so that the operator can correct it.
    if (updateRecord())
        m_link->refresh();
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace tvk::client
