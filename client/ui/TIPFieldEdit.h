#pragma once

#include <QLineEdit>
#include <optional>

namespace tvk::client {

// One of the four byte fields of TIPEdit: up to three digits, centred, without a border of
// its own. It keeps its value (0..255) and an error flag, rejects every character but digits,
// and moves between the fields with ".", Backspace and the arrow keys as an IP address editor
// does. Text outside 0..255 becomes "255" after raising the error.
class TIPFieldEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int Minimum = 0;
    static constexpr int Maximum = 255;

    TIPFieldEdit(int position, QWidget *parent = nullptr);

    // The field value a text stands for: a whole number of decimal digits in 0..255.
    static std::optional<int> parseValue(QStringView text);

    int position() const { return m_position; } // 0..3, left to right
    int value() const { return m_value; }
    bool hasError() const { return m_error; }

    // The neighbours the focus moves to; null at the ends.
    void setNeighbours(TIPFieldEdit *previous, TIPFieldEdit *next);
    // Takes the focus with the caret at the start, at the end, or the whole text selected.
    enum class Caret { Start, End, SelectAll };
    void enter(Caret caret);

signals:
    void valueChanged(int position, int value);
    void error(int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void typeKey(QKeyEvent *event);
    void moveTo(TIPFieldEdit *field, Caret caret);

    const int m_position;
    int m_value = 0;
    bool m_error = false;
    bool m_replaced = false; // the text was replaced with "255" since the last key
    TIPFieldEdit *m_previous = nullptr;
    TIPFieldEdit *m_next = nullptr;
};

} // namespace tvk::client
