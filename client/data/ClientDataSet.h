#pragma once

#include "FieldDef.h"
#include "Messages.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tvk::client {

class ServerConnection;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What the operator chose for a row the server refused (the update-error dialog's actions).
enum class ReconcileAction {
    Skip,    // leave the row's change in the change log and go on
    Abort,   // stop handling further refused rows (their changes stay)
    Merge,   // take the server's current values as the row's originals, keep the changes
    Correct, // keep the corrected values (in ReconcileError::values) as the pending change
    Cancel,  // undo the local change of the row
    Refresh, // take the server's current row and drop the local change
};

// A row the server refused, as the reconcile handler sees it.
struct ReconcileError {
    protocol::ChangeKind kind = protocol::ChangeKind::Modify;
    QString message;
    int errorNumber = 0;
    std::vector<Value> values;   // the row as sent (all fields); Correct edits these
    std::vector<Value> original; // the row as it was read
    std::vector<bool> changed;   // which fields the change set
    std::optional<std::vector<Value>> conflicting; // the server's current row, when known
};

// An in-memory table filled from a named provider of the server, with field metadata, a
// cursor, the states browse / edit / insert, a change log that is applied (with a tolerated
// error count), cancelled or merged, refresh, command text and parameters, data packets
// copied between data sets, an index that orders the rows, and master/detail links that
// fetch a master key's rows on demand. No widget code: screens bind to it through a
// DataSource. Errors (server refused, wrong state) are thrown as ClientError.
class ClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit ClientDataSet(const QString &name, QObject *parent = nullptr);
    ~ClientDataSet() override;

    QString name() const { return objectName(); }

    // ---- configuration ----
    void setConnection(ServerConnection *connection) { m_connection = connection; }
    ServerConnection *connection() const { return m_connection; }
    void setProviderName(const QString &provider) { m_provider = provider; }
    QString providerName() const { return m_provider; }
    // Client SQL, for providers that take it; empty: the provider's own rows. Set it while
    // the data set is closed.
    void setCommandText(const QString &text);
    QString commandText() const { return m_commandText; }
    // Named parameters sent when opening (names without "@").
    void setParam(const QString &name, const Value &value);
    Value param(const QString &name) const;
    // Rows fetched per open: -1 all, 1 for the current-subscriber data set.
    void setPacketRecords(int count) { m_packetRecords = count; }
    // Fields defined by the client, which take precedence over the server's metadata
    // (types, widths, display formats). Without them every field comes from the server.
    void setPersistentFields(std::vector<FieldDef> fields);
    // Orders the visible rows by these fields (ascending; text optionally without case).
    void setIndexFieldNames(const QStringList &fields, bool caseInsensitive = false);
    QStringList indexFieldNames() const { return m_indexFields; }
    // Makes this a detail of master: it shows the rows whose detailField equals the master's
    // masterField, fetching a key's rows (with parameter paramName = the key) the first time
    // the master stands on it; rows held are not asked for again until a refresh.
    void setMaster(ClientDataSet *master, const QString &masterField, const QString &detailField,
                   const QString &paramName);

    // ---- opening and closing ----
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    // Reads the rows again (runs beforeRefresh first). Refused while changes are pending.
    void refresh();
    // Runs the command text without rows; returns the rows affected.
    std::int64_t execute();

    // ---- data packets ----
    protocol::DataPacket data() const;                // fields and the current (visible) rows
    void setData(const protocol::DataPacket &packet); // replaces everything and opens
    void emptyDataSet();                              // drops every row (no change log)

    // ---- cursor ----
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_cursor; } // 0-based; -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int recNo);
    // Moves to the first row whose field equals value; false (cursor unchanged) when none.
    bool locate(const QString &field, const Value &value, bool caseInsensitive = false);

    // ---- fields and values of the current row ----
    const std::vector<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;        // case-insensitive; -1 when missing
    const FieldDef &field(const QString &name) const; // throws when missing
    Value value(const QString &field) const;
    Value value(int field) const;
    QString displayText(const QString &field) const;
    Value valueAt(int recNo, int field) const; // any visible row (grids)
    // Sets a field of the row being edited or inserted; throws in browse state.
    void setValue(const QString &field, const Value &value);
    // Parses text as the operator typed it; throws ClientError with a clear message when it
    // does not fit the field.
    void setText(const QString &field, const QString &text);

    // ---- editing ----
    DataSetState state() const { return m_state; }
    void edit();
    void append();
    void insert() { append(); }
    void post();   // ends edit/insert; runs afterPost
    void cancel(); // drops the pending edit/insert
    void remove(); // deletes the current row (into the change log)

    // ---- the change log ----
    int changeCount() const;
    // Sends the change log; returns the number of refused rows (0: all applied). When more
    // rows fail than maxErrors tolerates (-1: any number), the server keeps none.
    int applyUpdates(int maxErrors);
    void cancelUpdates();
    void mergeChangeLog();

    // ---- events ----
    std::function<void(ClientDataSet &)> beforeRefresh;
    std::function<void(ClientDataSet &)> afterPost;
    std::function<ReconcileAction(ClientDataSet &, ReconcileError &)> onReconcileError;

signals:
    void stateChanged(tvk::client::DataSetState state);
    void dataReset();                        // fields or rows replaced (open, close, refresh, copy)
    void currentChanged(int recNo);          // the cursor moved (also to another master key's rows)
    void rowChanged(int recNo);              // values of a visible row changed
    void fieldChanged(const QString &field); // a field of the edited row was set

private:
    struct Record;
    using RecordId = std::uint64_t;

    // opening and loading
    void requireConnection() const;
    protocol::OpenRequest openRequest(const std::optional<Value> &detailKey) const;
    std::optional<Value> fetchKey() const;
    void loadPacket(const protocol::DataPacket &packet, bool append);
    std::vector<FieldDef> fieldsOf(const protocol::DataPacket &packet) const;
    std::vector<Value> rowInFieldOrder(const protocol::DataPacket &packet,
                                       const protocol::Row &row) const;
    void activate();

    // the visible rows and the cursor
    void rebuildView(std::optional<RecordId> keepRecord = std::nullopt);
    bool isVisible(const Record &record, const std::optional<Value> &masterKey,
                   int detailColumn) const;
    bool precedes(const Record &a, const Record &b, const std::vector<int> &indexColumns) const;
    int viewPosition(RecordId id) const;
    std::optional<RecordId> currentId() const;
    std::optional<RecordId> recordWithKey(const std::vector<Value> &keyValues) const;
    std::vector<Value> keyValues(const Record &record) const;
    void setCursor(int recNo);
    void announceReset();
    void announceMove();
    void moveDetails();

    // master/detail
    std::optional<Value> masterKey() const;
    bool isFetched(const Value &key) const;
    void fetchDetailRows(const Value &key);
    void onMasterMoved();

    // editing
    void setState(DataSetState state);
    void checkBrowseMode();
    Record &currentRecord();
    const Record &currentRecord() const;
    const std::vector<Value> &currentValues() const;
    void requireActive() const;
    void requireEditing(const char *what) const;
    void requireValues() const;
    void markChanged(Record &record);
    void dropEdit();

    // the change log
    std::vector<int> pendingRecords() const;
    protocol::Change changeOf(const Record &record) const;
    ReconcileError reconcileErrorOf(const Record &record, const protocol::ApplyError &error) const;
    void acceptChange(Record &record);
    void undoChange(Record &record);
    void resolve(Record &record, ReconcileAction action, const ReconcileError &error);
    void eraseDiscarded();

    QString m_provider;
    QString m_commandText;
    std::vector<std::pair<QString, Value>> m_params;
    int m_packetRecords = -1;
    ServerConnection *m_connection = nullptr;

    std::vector<FieldDef> m_persistentFields;
    std::vector<FieldDef> m_fields;
    QStringList m_indexFields;
    bool m_indexCaseInsensitive = false;

    QPointer<ClientDataSet> m_master;
    QString m_masterField;
    QString m_detailField;
    QString m_detailParam;
    std::vector<Value> m_fetchedKeys;
    std::optional<Value> m_shownKey; // the master key whose rows the view shows
    std::vector<QPointer<ClientDataSet>> m_details;

    std::vector<Record> m_records; // everything held, deleted ones included
    std::vector<int> m_view;       // indexes into m_records of the visible rows, in order
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    std::optional<std::vector<Value>> m_editBuffer; // values being edited
    int m_insertedRecord = -1; // the record appended by append(), until post/cancel
    std::optional<RecordId> m_recordBeforeInsert;
    RecordId m_lastRecordId = 0;
    std::uint64_t m_lastChange = 0; // orders the change log
};

} // namespace tvk::client
