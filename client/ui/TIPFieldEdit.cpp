#include "TIPFieldEdit.h"

#include <QKeyEvent>

namespace tvk::client {

namespace {

constexpr int MaxDigits = 3;
constexpr int LineEditMargin = 2; // what QLineEdit keeps free left and right of its text

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Keys that type a character the field does not take. Keys without printable text (arrows,
// Home, Delete, Return, Escape, shortcuts) keep their usual meaning.
bool isRejectedCharacter(const QKeyEvent *event) {
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    return !isAsciiDigit(text.front());
}

} // namespace

std::optional<int> TIPFieldEdit::parseValue(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    int number = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        number = number * 10 + c.digitValue();
        if (number > Maximum)
            return std::nullopt;
    }
    return number;
}

TIPFieldEdit::TIPFieldEdit(int position, QWidget *parent)
    : QLineEdit(parent)
    , m_position(position) {
    setFrame(false);
    // Three digits fill a field: the line edit's own margin around the text is given back.
    setTextMargins(-LineEditMargin, 0, -LineEditMargin, 0);
    setAlignment(Qt::AlignCenter);
    setMaxLength(MaxDigits);
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TIPFieldEdit::onTextChanged);
}

void TIPFieldEdit::setNeighbours(TIPFieldEdit *previous, TIPFieldEdit *next) {
    m_previous = previous;
    m_next = next;
}

void TIPFieldEdit::enter(Caret caret) {
    setFocus(Qt::OtherFocusReason);
    switch (caret) {
    case Caret::Start:
        setCursorPosition(0);
        break;
    case Caret::End:
        setCursorPosition(int(text().size()));
        break;
    case Caret::SelectAll:
        selectAll();
        break;
    }
}

void TIPFieldEdit::moveTo(TIPFieldEdit *field, Caret caret) {
    if (field)
        field->enter(caret);
}

void TIPFieldEdit::keyPressEvent(QKeyEvent *event) {
    const int caret = cursorPosition();
    switch (event->key()) {
    case Qt::Key_Period:
        if (!hasSelectedText() && !text().isEmpty())
            moveTo(m_next, Caret::SelectAll);
        return;
    case Qt::Key_Backspace:
        if (caret == 0 && !hasSelectedText()) {
            moveTo(m_previous, Caret::End);
            return;
        }
        break;
    case Qt::Key_Left:
        if (caret == 0) {
            moveTo(m_previous, Caret::End);
            return;
        }
        break;
    case Qt::Key_Right:
        if (caret == text().size()) {
            moveTo(m_next, Caret::Start);
            return;
        }
        break;
    default:
        if (isRejectedCharacter(event))
            return;
        break;
    }
    typeKey(event);
}

void TIPFieldEdit::typeKey(QKeyEvent *event) {
    const QString before = text();
    m_replaced = false;
    QLineEdit::keyPressEvent(event);
    if (m_replaced) {
        // A replaced text leaves the caret at the start, as a text set by the program does,
        // so a wrong number does not move the operator on.
        setCursorPosition(0);
        return;
    }
    if (text() != before && text().size() == MaxDigits && cursorPosition() == MaxDigits)
        moveTo(m_next, Caret::SelectAll);
}

void TIPFieldEdit::onTextChanged(const QString &text) {
    // An empty field is allowed while the operator types; it keeps the value it had.
    if (text.isEmpty())
        return;
    const std::optional<int> number = parseValue(text);
    if (!number) {
        m_error = true;
        emit error(m_position);
        m_replaced = true;
        setText(QString::number(Maximum));
        return;
    }
    // The replacement "255" is a change like any other, so the flag lasts through the
    // error event only.
    m_error = false;
    if (*number != m_value) {
        m_value = *number;
        emit valueChanged(m_position, m_value);
    }
}

} // namespace tvk::client
