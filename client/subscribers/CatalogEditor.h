#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tvk::client {

class ClientDataSet;
class MessageService;

// The editing steps the program class screen and the program screen share, on the shared
// catalogue data set each maintains (CDSClasstab, CDSJiemuTab). Every change goes to the
// server at once, with no error tolerated; after a submit the rows are read again, so the
// screen shows what the server holds and a refused change is dropped.
class CatalogEditor {
public:
    CatalogEditor(ClientDataSet &dataSet, MessageService &messages);

    ClientDataSet &dataSet() const { return m_dataSet; }
    // A row is being edited or inserted.
    bool isEditing() const;
    bool isInserting() const;

    // The submit of both screens. While a row is edited or inserted: validate (it shows its
    // own message and focuses the field when it refuses), then apply; onApplied runs when the
    // server took the change. In every case but a refused validation the rows are then read
    // again.
    void submit(const std::function<bool()> &validate, const std::function<void()> &onApplied);
    // Asks question; on Yes deletes the current row and sends the deletion.
    void removeCurrent(const QString &question);
    // Drops the pending edit and the change log.
    void cancel();
    // Drops the pending edit and the change log, then reads the rows again.
    void refresh();

    // A validation that refuses: shows message, focuses field, returns false.
    bool refuse(const QString &message, QWidget *field);

    // The message of a change the server refused or that could not be sent.
    static QString submitFailedText();

private:
    // Sends the change log; false ("数据提交失败" shown) when the server refused a row or the
    // send failed.
    bool apply();
    // Clears the change log and reads the rows again from the server.
    void reload();

    ClientDataSet &m_dataSet;
    MessageService &m_messages;
};

} // namespace tvk::client
