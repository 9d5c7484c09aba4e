#pragma once

#include <QComboBox>

namespace tvk::client {

class DataSource;
class FieldDataLink;

// A combo box bound to a text field of the current row. Editable (the default), the operator
// may type any text or pick one of the items; as a drop-down list only the items can be
// chosen, and a field value that is no item shows nothing. The text the operator types or
// picks goes into the field; filling or clearing the item list does not touch the field.
// A read-only combo box only shows the field.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Style { DropDown, DropDownList };

    explicit DBComboBox(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldDataLink *dataLink() const { return m_link; }

    void setStyle(Style style);
    Style style() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Writes text the field did not take yet; false (message shown) when it does not fit.
    bool updateRecord();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void connectLineEdit();
    void operatorChose(const QString &text);

    FieldDataLink *m_link;
};

} // namespace tvk::client
