#pragma once

#include <QFrame>
#include <array>

namespace tvk::client {

class TIPFieldEdit;

// The IP address editor: a bordered control with four byte fields side by side and the dots
// painted between them. IPString reads "a.b.c.d" from the field values and, when written,
// takes the text part by part: a part that is no number in 0..255 becomes 255, and a text
// without four parts separated by "." changes nothing. Defaults: 125 by 21 pixels, bold
// 9 point, every field "0".
class TIPEdit : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString IPString READ IPString WRITE setIPString NOTIFY changed)
    Q_PROPERTY(bool Error READ hasError)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
public:
    static constexpr int FieldCount = 4;

    explicit TIPEdit(QWidget *parent = nullptr);

    QString IPString() const;
    void setIPString(const QString &text);
    // True while any field has its error flag set.
    bool hasError() const;
    bool isReadOnly() const; // of the first field
    void setReadOnly(bool readOnly);
    TIPFieldEdit *field(int position) const { return m_fields.at(position); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changed();
    void error(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Geometry {
        int fieldWidth;
        int fieldHeight;
        int gapWidth;
        int left;
        int top;
    };
    Geometry naturalGeometry() const;  // what the font needs
    Geometry geometryOfFields() const; // laid out in the control as it is
    void layoutFields();
    QFont dotFont() const;
    bool anyFieldHasFocus() const;

    std::array<TIPFieldEdit *, FieldCount> m_fields{};
};

} // namespace tvk::client
