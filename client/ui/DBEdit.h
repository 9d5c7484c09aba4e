#pragma once

#include <QLineEdit>

namespace tvk::client {

class DataSource;
class FieldDataLink;

// A line edit bound to a field of the current row: it shows the display text, the edit text
// while the row is edited or the edit has the focus, and writes what the operator types
// (any change of its text that does not come from the field) into the field. A read-only
// edit only shows the field.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldDataLink *dataLink() const { return m_link; }

    // Writes text the field did not take yet; false (message shown) when it does not fit.
    bool updateRecord();

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void onTextChanged(const QString &text);

    FieldDataLink *m_link;
};

} // namespace tvk::client
