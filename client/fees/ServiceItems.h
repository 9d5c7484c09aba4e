#pragma once

#include <QtGlobal>

namespace tvk::client {

class ClientDataSet;
class TDataModule12;

// The editing steps of the custom service item list on the shared data set CDSservice: the
// number of a new item, the receipts that name an item, switching an item's offer on or off,
// and deleting it. Changes go to the server at once with no error tolerated; a refused row
// goes through the data module's update-error dialog.
class ServiceItems {
public:
    explicit ServiceItems(TDataModule12 &data);

    ClientDataSet &dataSet() const;

    // One above the highest number the list holds, whatever the order of its rows; 1 for an
    // empty list. Receipts name their item by this number, so it must never repeat one.
    qint64 nextNumber() const;
    // Appends a new item under the next number, offered on the charging screen.
    void add();
    // The receipts, cancelled ones included, that name the current item; 0 for an item not
    // yet saved.
    qint64 receiptCount();
    // Turns the current item's offer on or off and sends the change; false when the server
    // refused it.
    bool toggleOffered();
    // Deletes the current item and sends the deletion; false when the server refused it.
    bool removeCurrent();

private:
    TDataModule12 &m_data;
};

} // namespace tvk::client
