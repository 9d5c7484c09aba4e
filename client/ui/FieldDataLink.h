#pragma once

#include "DataSource.h"
#include "FieldDef.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace tvk::client {

// What every data-aware widget shares: the binding to a data source and a field name, the
// text to show for the current row, and the way an operator's change goes into the field.
//
// A change puts the data set into edit mode (a row is appended when it has none) and writes
// the text at once when it fits the field, so that a post right after typing finds the value
// in place. Text that does not fit yet ("12." for a money field, "abc" for a number) stays
// pending in the widget; updateRecord() writes it when the operator leaves the widget and
// shows the data layer's message when it still does not fit.
//
// While the link tells its widget to show the field again (dataChanged), the widget's own
// change notifications are not taken for the operator's.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }

    // A read-only link only shows the field: the widget's changes are taken back.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    ClientDataSet *dataSet() const;
    // The bound field of the open data set; null when closed, unbound or without the field.
    const FieldDef *field() const;
    // The data set edits or inserts a row.
    bool isEditing() const;
    // An operator's change can go into the field: it exists, neither it nor the link is
    // read-only, and the data set is open.
    bool canModify() const;

    // The value of the current row's field; NULL without a current row.
    Value value() const;
    // The text to show: the edit text while the row is edited (or, with forEditing, whenever
    // the field can be modified: a focused edit shows the text the operator will change),
    // otherwise the display text with the field's display format.
    QString text(bool forEditing = false) const;

    // The operator changed the widget: the data set goes into edit mode and the text or
    // value is written. False when the field cannot take the change; the widget should then
    // show the field again (refresh()). A widget bound to no field keeps what it shows.
    bool operatorChangedText(const QString &text);
    bool operatorChangedValue(const Value &value);
    // Text the operator typed that did not fit the field yet.
    bool hasPendingText() const { return m_pendingText; }
    // Writes pending text; when it does not fit, shows the message through the messages
    // service and returns false (the text stays pending). A refused change of the two
    // functions above is shown the same way.
    bool updateRecord(const QString &text);

    // Tells the widget to show the field again.
    void refresh();

signals:
    void dataChanged();

private:
    void connectSource();
    void onFieldChanged(const QString &field);
    void onRowChanged(int recNo);
    bool beginChange();
    // Runs write with the data set in edit mode; false (message shown) when it fails.
    bool applyChange(const std::function<void()> &write);

    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_refreshing = false;
    bool m_changing = false;
    bool m_pendingText = false;
};

} // namespace tvk::client
