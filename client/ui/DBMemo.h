#pragma once

#include <QPlainTextEdit>

namespace tvk::client {

class DataSource;
class FieldDataLink;

// A multi-line edit bound to a text field of the current row (a note); what the operator
// types goes into the field. A read-only memo only shows the field.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldDataLink *dataLink() const { return m_link; }

    // Writes text the field did not take yet; false (message shown) when it does not fit.
    bool updateRecord();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void onTextChanged();

    FieldDataLink *m_link;
};

} // namespace tvk::client
