/*
 * Binds a line edit to one field through a FieldDataLink. dataChanged redraws the edit and typed
 * text is offered to the link. Focus changes switch between display and edit text, and leaving the
 * edit commits the text.
 */
#include "DBEdit.h"

#include "FieldDataLink.h"

#include <QEvent>

namespace tvk::client {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChanged, this, &DBEdit::showField);
    connect(this, &QLineEdit::textChanged, this, &DBEdit::onTextChanged);
}

void DBEdit::setDataSource(DataSource *source) {
    m_link->setDataSource(source);
}

DataSource *DBEdit::dataSource() const {
    return m_link->dataSource();
}

void DBEdit::setDataField(const QString &field) {
    m_link->setFieldName(field);
}

QString DBEdit::dataField() const {
    return m_link->fieldName();
}

bool DBEdit::updateRecord() {
    return m_link->updateRecord(text());
}

void DBEdit::showField() {
    setText(m_link->text(hasFocus()));
}

void DBEdit::onTextChanged(const QString &text) {
    if (!m_link->operatorChangedText(text))
        m_link->refresh();
}

void DBEdit::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    // Keeps the link's read-only flag in step with setReadOnly called on the edit itself.
    if (event->type() == QEvent::ReadOnlyChange)
        m_link->setReadOnly(isReadOnly());
}

void DBEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // Switches to the edit text on entry, unless the link still holds typed text that refresh
    // would overwrite.
    if (!m_link->hasPendingText())
        m_link->refresh();
}

void DBEdit::focusOutEvent(QFocusEvent *event) {
    if (updateRecord())
        m_link->refresh();
    QLineEdit::focusOutEvent(event);
}

} // namespace tvk::client
