/*
 * Binds a combo box to one field through a FieldDataLink. dataChanged redraws the box through
 * showField. Picked or typed text goes back to the link through operatorChose, which refreshes
 * from the field when the link refuses it.
 */
#include "DBComboBox.h"

#include "FieldDataLink.h"

#include <QLineEdit>

namespace tvk::client {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldDataLink(this)) {
    setEditable(true);
    connectLineEdit();
    connect(m_link, &FieldDataLink::dataChanged, this, &DBComboBox::showField);
    // activated fires only for the operator's picks, never for the setCurrentIndex call in
    // showField.
    connect(this, &QComboBox::activated, this,
            [this](int index) { operatorChose(itemText(index)); });
    // The combo box selects the first item put into an empty list; the field still says
    // what is shown.
    connect(model(), &QAbstractItemModel::rowsInserted, m_link, &FieldDataLink::refresh);
    connect(model(), &QAbstractItemModel::rowsRemoved, m_link, &FieldDataLink::refresh);
    connect(model(), &QAbstractItemModel::modelReset, m_link, &FieldDataLink::refresh);
}

// Switching to editable gives the combo box a new line edit, so this runs after each such switch
// to connect it and carry the read-only state over.
void DBComboBox::connectLineEdit() {
    if (lineEdit()) {
        // textEdited comes only from typing, so setEditText in showField is not written back.
        connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::operatorChose);
        lineEdit()->setReadOnly(m_link->isReadOnly());
    }
}

void DBComboBox::setDataSource(DataSource *source) {
    m_link->setDataSource(source);
}

DataSource *DBComboBox::dataSource() const {
    return m_link->dataSource();
}

void DBComboBox::setDataField(const QString &field) {
    m_link->setFieldName(field);
}

QString DBComboBox::dataField() const {
    return m_link->fieldName();
}

void DBComboBox::setStyle(Style style) {
    // An unchanged style returns early, so the same line edit is never connected twice.
    if (style == this->style())
        return;
    setEditable(style == Style::DropDown);
    connectLineEdit();
    m_link->refresh();
}

DBComboBox::Style DBComboBox::style() const {
    return isEditable() ? Style::DropDown : Style::DropDownList;
}

void DBComboBox::setReadOnly(bool readOnly) {
    m_link->setReadOnly(readOnly);
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
}

bool DBComboBox::isReadOnly() const {
    return m_link->isReadOnly();
}

bool DBComboBox::updateRecord() {
    return m_link->updateRecord(currentText());
}

void DBComboBox::showField() {
    const QString text = m_link->text(true);
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
}

void DBComboBox::operatorChose(const QString &text) {
    if (!m_link->operatorChangedText(text))
        m_link->refresh();
}

void DBComboBox::focusOutEvent(QFocusEvent *event) {
    if (updateRecord())
        m_link->refresh();
    QComboBox::focusOutEvent(event);
}

} // namespace tvk::client
