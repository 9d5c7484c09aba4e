#pragma once

#include "Money.h"

#include <QLineEdit>

namespace tvk::client {

// A money edit of the charging screen ("交费金额：", "现金：", "找补：", "实收金额："). It holds an
// exact amount and shows it with the display format "￥,0.0;￥-,0.0" (one decimal) while the
// operator is elsewhere, and as the plain amount ("100.25") while he types in it. What he typed
// becomes the value when he leaves the edit and whenever a handler takes it (takeTypedText: the
// screen's Enter handlers and buttons), so a button that does not take the focus still reads
// what was typed.
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    static const QString DisplayFormat;

    explicit CurrencyEdit(QWidget *parent = nullptr);

    Money value() const { return m_value; }
    void setValue(Money value);

    // Reads the text as an amount ("￥" and thousands separators allowed; no text is 0), makes
    // it the value and shows it. The text the edit itself shows for its value keeps the exact
    // value (the display rounds to one decimal). Throws ChargeError, text unchanged, when it
    // is no amount.
    Money takeTypedText();

    // The value as the edit shows it while the operator is elsewhere: "￥1,234.5".
    static QString displayText(Money value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool showsEditText() const { return hasFocus() && !isReadOnly(); }
    QString shownText(Money value) const;
    void showValue();
    // Takes the typed text when it is an amount; otherwise it stays for the next reader, who
    // reports it.
    void takeTextIfAmount();

    Money m_value;
};

} // namespace tvk::client
