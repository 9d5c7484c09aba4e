#include "CurrencyEdit.h"

#include "ChargeAmountText.h"
#include "ChargeError.h"
#include "FieldDef.h"

namespace tvk::client {

const QString CurrencyEdit::DisplayFormat = QStringLiteral("￥,0.0;￥-,0.0");

CurrencyEdit::CurrencyEdit(QWidget *parent)
    : QLineEdit(parent) {
    showValue();
}

void CurrencyEdit::setValue(Money value) {
    m_value = value;
    showValue();
}

QString CurrencyEdit::displayText(Money value) {
    return formatMoney(DisplayFormat, value);
}

QString CurrencyEdit::shownText(Money value) const {
    return showsEditText() ? value.toString() : displayText(value);
}

void CurrencyEdit::showValue() {
    setText(shownText(m_value));
}

// An emptied edit holds no amount, which counts as 0.
Money CurrencyEdit::takeTypedText() {
    if (text().trimmed().isEmpty())
        setValue(Money());
    else if (text() != shownText(m_value))
        setValue(ChargeAmountText::parse(text()));
    return m_value;
}

void CurrencyEdit::takeTextIfAmount() {
    try {
        takeTypedText();
    } catch (const ChargeError &) {
        // Leaving the edit is no request of the operator's: the text stays as typed, and the
        // handler that reads it next reports it.
    }
}

void CurrencyEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (!isReadOnly() && text() == displayText(m_value))
        setText(m_value.toString());
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event) {
    const bool typedHere = !isReadOnly();
    QLineEdit::focusOutEvent(event);
    if (!typedHere)
        return;
    if (text() == m_value.toString())
        showValue();
    else
        takeTextIfAmount();
}

} // namespace tvk::client
