#pragma once

#include <QCheckBox>

namespace tvk::client {

class DataSource;
class FieldDataLink;

// A check box bound to a boolean (bit) field of the current row: ticked for true (or a
// number other than 0), unticked for false and NULL. Clicking it writes the new state into
// the field at once. A read-only check box only shows the field.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldDataLink *dataLink() const { return m_link; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

private:
    void showField();
    void onToggled(bool checked);

    FieldDataLink *m_link;
};

} // namespace tvk::client
