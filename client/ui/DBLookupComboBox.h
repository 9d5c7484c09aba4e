#pragma once

#include "Value.h"

#include <QComboBox>
#include <QPointer>
#include <vector>

namespace tvk::client {

class DataSource;
class FieldDataLink;

// A drop-down list bound to a field of the current row whose choices come from another
// data set (the list source): it lists the list field of every row there and, when the
// operator picks one, stores that row's key field in the bound field. The list data set's
// cursor does not move. A value that is no key of the list shows nothing.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldDataLink *dataLink() const { return m_link; }

    void setListSource(DataSource *source);
    DataSource *listSource() const { return m_listSource; }
    void setKeyField(const QString &field);
    QString keyField() const { return m_keyField; }
    void setListField(const QString &field); // empty: the key field
    QString listField() const { return m_listField.isEmpty() ? m_keyField : m_listField; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // The key of the item shown; NULL when none.
    Value currentKey() const;

private:
    void rebuildList();
    void showField();
    void onActivated(int index);

    FieldDataLink *m_link;
    QPointer<DataSource> m_listSource;
    QString m_keyField;
    QString m_listField;
    std::vector<Value> m_keys; // of the items, in list order
};

} // namespace tvk::client
