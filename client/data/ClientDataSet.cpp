/*
 * Holds the rows a server provider returns, together with a client-side change log of them. open
 * and refresh ask the connection for a packet, loadPacket turns its rows into Records, and
 * rebuildView derives m_view, the visible rows in index order, on which the cursor moves. Edits go
 * to m_editBuffer until post copies them into the record and marks it; applyUpdates then sends the
 * pending records in change order and reconciles the refusals. A detail hangs on its master
 * through setMaster, and moveDetails keeps it on the master's current key, fetching the rows of
 * each key only once.
 */
#include "ClientDataSet.h"

#include "ClientError.h"
#include "ServerConnection.h"
#include "TextWidth.h"
#include "ValueOrder.h"

#include <algorithm>

namespace tvk::client {

// One row held by the data set, with what the change log needs to know of it.
struct ClientDataSet::Record {
    // Unchanged marks a plain row; the other three statuses make the row part of the change log.
    enum class Status { Unchanged, Modified, Inserted, Deleted };

    RecordId id = 0;
    Status status = Status::Unchanged;
    // Stays 0 while the row is Unchanged; otherwise it holds m_lastChange at the row's first
    // change, which is the value pendingRecords sorts by.
    std::uint64_t changeOrder = 0; // when the row joined the change log
    std::vector<Value> values;     // as the data set shows it now
    std::vector<Value> original;   // as the server gave it (empty for an inserted row)
    bool discard = false;          // to be dropped once the operation at hand is done

    bool isPending() const { return status != Status::Unchanged; }
};

namespace {

std::vector<Value> nulls(std::size_t count) {
    return std::vector<Value>(count, Value::null());
}

// Why typed text does not fit a field, in the words the operator reads.
QString mismatchMessage(const FieldDef &field, const QString &text) {
    // The cases are tried in turn: a field that is not text failed to parse; a narrow text field
    // holds characters outside GBK; otherwise the message speaks of length, counted in characters
    // for wide fields and in bytes for narrow ones.
    if (field.valueType() != Value::Type::Text)
        return QStringLiteral("'%1' is not a valid %2 value for field '%3'.")
            .arg(text, Value::typeName(field.valueType()), field.name);
    if (!field.wide && !isGbkRepresentable(text))
        return QStringLiteral("'%1' for field '%2' contains characters that the Chinese code "
                              "page 936 cannot represent.")
            .arg(text, field.name);
    return QStringLiteral("'%1' is too long for field '%2', which holds %3 %4.")
        .arg(text, field.name)
        .arg(field.size)
        .arg(field.wide ? QStringLiteral("characters") : QStringLiteral("bytes"));
}

} // namespace

ClientDataSet::ClientDataSet(const QString &name, QObject *parent)
    : QObject(parent) {
    setObjectName(name);
}

ClientDataSet::~ClientDataSet() = default;

// ---- configuration -------------------------------------------------------------------------

void ClientDataSet::setCommandText(const QString &text) {
    m_commandText = text;
}

void ClientDataSet::setParam(const QString &name, const Value &value) {
    // Names match without case, so setParam("CardNo") replaces a parameter stored as "cardno",
    // keeping its first spelling and its position.
    for (auto &[existing, current] : m_params) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0) {
            current = value;
            return;
        }
    }
    m_params.emplace_back(name, value);
}

Value ClientDataSet::param(const QString &name) const {
    for (const auto &[existing, value] : m_params)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return Value::null();
}

void ClientDataSet::setPersistentFields(std::vector<FieldDef> fields) {
    m_persistentFields = std::move(fields);
    // While the set is open, the fields in use stay as loaded; the new list takes effect at the
    // next load or at close.
    if (!isActive())
        m_fields = m_persistentFields;
}

void ClientDataSet::setIndexFieldNames(const QStringList &fields, bool caseInsensitive) {
    m_indexFields = fields;
    m_indexCaseInsensitive = caseInsensitive;
    // A closed set only records the index; an open one posts any pending edit, re-sorts, and keeps
    // the cursor on the same record.
    if (!isActive())
        return;
    checkBrowseMode();
    rebuildView(currentId());
    announceReset();
}

void ClientDataSet::setMaster(ClientDataSet *master, const QString &masterField,
                              const QString &detailField, const QString &paramName) {
    // The set is unhooked from its previous master first, so it is never in two masters' detail
    // lists; passing a null master only unhooks it.
    if (m_master) {
        auto &siblings = m_master->m_details;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    m_detailParam = paramName;
    if (master)
        master->m_details.emplace_back(this);
}

// ---- opening and closing -------------------------------------------------------------------

void ClientDataSet::requireConnection() const {
    if (!m_connection)
        throw ClientError(QStringLiteral("%1 has no connection to the server.").arg(name()));
    if (m_provider.isEmpty())
        throw ClientError(QStringLiteral("%1 has no provider.").arg(name()));
}

// A detail asks for its master's current key, or, while the master has none, for the key its
// own parameter holds, which gives it its fields and no visible rows.
std::optional<Value> ClientDataSet::fetchKey() const {
    // A set without a detail parameter fetches without a key, limited by m_packetRecords.
    if (m_detailParam.isEmpty())
        return std::nullopt;
    if (const std::optional<Value> key = masterKey())
        return key;
    return param(m_detailParam);
}

protocol::OpenRequest ClientDataSet::openRequest(const std::optional<Value> &detailKey) const {
    protocol::OpenRequest request;
    request.provider = m_provider;
    bool keySent = false;
    for (const auto &[paramName, value] : m_params) {
        // The key replaces the parameter named like the detail parameter (matched without case),
        // or is appended when no such parameter is stored.
        const bool isKey = detailKey && paramName.compare(m_detailParam, Qt::CaseInsensitive) == 0;
        request.parameters.push_back({paramName, isKey ? *detailKey : value});
        keySent = keySent || isKey;
    }
    if (detailKey && !keySent)
        request.parameters.push_back({m_detailParam, *detailKey});
    if (!m_commandText.isEmpty())
        request.commandText = m_commandText;
    // A detail fetch sends -1 as maxRows; every other fetch sends m_packetRecords.
    request.maxRows = detailKey ? -1 : m_packetRecords;
    return request;
}

void ClientDataSet::open() {
    // Opening an open set does nothing; refresh reads the rows again.
    if (isActive())
        return;
    requireConnection();
    const std::optional<Value> key = fetchKey();
    loadPacket(m_connection->openProvider(openRequest(key)), false);
    // The key fetched with the first packet is recorded, so that onMasterMoved does not ask for
    // its rows a second time.
    m_fetchedKeys.clear();
    if (key)
        m_fetchedKeys.push_back(*key);
    activate();
}

void ClientDataSet::activate() {
    setState(DataSetState::Browse);
    // m_shownKey is set here so that a later onMasterMoved on the same key keeps the cursor where
    // it is.
    m_shownKey = masterKey();
    rebuildView();
    // A cursor of -1 stands for an empty view, with both bof and eof true.
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    announceReset();
}

void ClientDataSet::close() {
    if (!isActive())
        return;
    // An unposted edit or insert is dropped, not posted.
    dropEdit();
    m_records.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_fetchedKeys.clear();
    m_shownKey.reset();
    m_fields = m_persistentFields;
    // Details empty first, so whoever hears of the close reads no stale detail rows.
    moveDetails();
    setState(DataSetState::Inactive);
    emit dataReset();
    emit currentChanged(m_cursor);
}

// The rows are read again with the same parameters and command text; a detail drops the rows
// of other master keys. The cursor stays on the row with the same key when there still is one.
void ClientDataSet::refresh() {
    requireActive();
    checkBrowseMode();
    if (beforeRefresh)
        beforeRefresh(*this);
    if (changeCount() > 0)
        throw ClientError(QStringLiteral("%1: %2 changes have not been applied; apply or cancel "
                                         "them before refreshing the data.")
                              .arg(name())
                              .arg(changeCount()));
    requireConnection();
    // The key fields of the cursor row are read before the reload, and recordWithKey later finds
    // the new record with equal values; with no key fields the key is empty and the cursor keeps
    // its position, clamped to the rows.
    const std::vector<Value> keptKey =
        m_cursor >= 0 ? keyValues(currentRecord()) : std::vector<Value>();
    const std::optional<Value> key = fetchKey();
    loadPacket(m_connection->openProvider(openRequest(key)), false);
    m_fetchedKeys.clear();
    if (key)
        m_fetchedKeys.push_back(*key);
    m_shownKey = masterKey();
    rebuildView(recordWithKey(keptKey));
    announceReset();
}

// Runs the command text with every stored parameter and returns the connection's result; the rows
// held, the cursor and the state are left untouched.
std::int64_t ClientDataSet::execute() {
    requireConnection();
    protocol::ExecuteRequest request;
    request.provider = m_provider;
    request.commandText = m_commandText;
    for (const auto &[paramName, value] : m_params)
        request.parameters.push_back({paramName, value});
    return m_connection->execute(request);
}

// ---- loading rows --------------------------------------------------------------------------

std::vector<FieldDef> ClientDataSet::fieldsOf(const protocol::DataPacket &packet) const {
    // Persistent fields, once set, fix the columns and their order whatever the packet sends;
    // loadPacket checks that each of them is present.
    if (!m_persistentFields.empty())
        return m_persistentFields;
    std::vector<FieldDef> fields;
    for (const protocol::FieldInfo &info : packet.fields)
        fields.push_back(FieldDef::fromFieldInfo(info));
    return fields;
}

// The packet's row in the order of this data set's fields, each value in its field's kind
// (a value that cannot be converted is kept as the server sent it).
// A field takes the column at its own position when the names agree there, so columns with
// the same name (unnamed ones such as "select @receiptid,@RC") each keep their own value;
// otherwise (persistent fields in another order) the column is found by its name.
std::vector<Value> ClientDataSet::rowInFieldOrder(const protocol::DataPacket &packet,
                                                  const protocol::Row &row) const {
    const auto sameName = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    std::vector<Value> values;
    values.reserve(m_fields.size());
    for (std::size_t position = 0; position < m_fields.size(); ++position) {
        const FieldDef &field = m_fields[position];
        std::size_t index = position;
        // Example: persistent fields (b, a) against packet columns (a, b): position 0 holds a, so
        // b is looked up by name and found at column 1.
        if (index >= packet.fields.size() || !sameName(packet.fields[index].name, field.name)) {
            const auto column = std::find_if(
                packet.fields.begin(), packet.fields.end(),
                [&](const protocol::FieldInfo &info) { return sameName(info.name, field.name); });
            // A name that is not found gives packet.fields.size(), which the next check turns into
            // a null.
            index = std::size_t(column - packet.fields.begin());
        }
        if (index >= packet.fields.size() || index >= row.size()) {
            values.push_back(Value::null());
            continue;
        }
        // A value that coerce refuses is kept in the form the server sent.
        values.push_back(field.coerce(row[index]).value_or(row[index]));
    }
    return values;
}

void ClientDataSet::loadPacket(const protocol::DataPacket &packet, bool append) {
    // With append, the rows are added to those held and keep the current fields; a detail uses
    // this for each new key.
    if (!append) {
        m_fields = fieldsOf(packet);
        m_records.clear();
    }
    // Persistent fields must all be there: a query that lacks one is a mistake of the screen.
    for (const FieldDef &field : m_persistentFields) {
        const bool present =
            std::any_of(packet.fields.begin(), packet.fields.end(), [&](const auto &info) {
                return info.name.compare(field.name, Qt::CaseInsensitive) == 0;
            });
        if (!present)
            throw ClientError(QStringLiteral("%1: field '%2' not found.").arg(name(), field.name));
    }
    for (const protocol::Row &row : packet.rows) {
        Record record;
        // Ids only grow over the set's life, so no id names two records, even across reloads.
        record.id = ++m_lastRecordId;
        record.values = rowInFieldOrder(packet, row);
        // A loaded row starts with original equal to values, which lets markChanged notice a row
        // edited back to its read state.
        record.original = record.values;
        m_records.push_back(std::move(record));
    }
}

// ---- data packets --------------------------------------------------------------------------

protocol::DataPacket ClientDataSet::data() const {
    protocol::DataPacket packet;
    for (const FieldDef &field : m_fields)
        packet.fields.push_back(field.toFieldInfo());
    // Only the visible rows go out, in view order: a detail gives just the current key's rows, and
    // deleted rows are left out. A row being inserted is sent with its stored values, not with the
    // edit buffer.
    for (int record : m_view)
        packet.rows.push_back(m_records[record].values);
    return packet;
}

void ClientDataSet::setData(const protocol::DataPacket &packet) {
    // The rows are replaced without a server call, and the fetched keys are forgotten, so a detail
    // fetches again the next time its master moves to a key.
    dropEdit();
    loadPacket(packet, false);
    m_fetchedKeys.clear();
    activate();
}

void ClientDataSet::emptyDataSet() {
    requireActive();
    dropEdit();
    // The rows are dropped without entering the change log, so applyUpdates sends nothing to
    // delete them.
    m_records.clear();
    setState(DataSetState::Browse);
    rebuildView();
    announceReset();
}

// ---- the visible rows ----------------------------------------------------------------------

bool ClientDataSet::isVisible(const Record &record, const std::optional<Value> &masterKey,
                              int detailColumn) const {
    // Deleted and discarded rows are hidden; a detail shows only rows whose detail field equals
    // the master key, so with no master key, or no detail field, it shows none.
    if (record.status == Record::Status::Deleted || record.discard)
        return false;
    if (!m_master)
        return true;
    return masterKey && detailColumn >= 0 &&
           ValueOrder::equal(record.values[std::size_t(detailColumn)], *masterKey);
}

bool ClientDataSet::precedes(const Record &a, const Record &b,
                             const std::vector<int> &indexColumns) const {
    // Index columns are compared in order and the first unequal one decides; equal rows give
    // false, so stable_sort keeps them in load order.
    for (int column : indexColumns) {
        const int order = ValueOrder::compare(
            a.values[std::size_t(column)], b.values[std::size_t(column)], m_indexCaseInsensitive);
        if (order != 0)
            return order < 0;
    }
    return false;
}

// The visible rows: those of the master's current key for a detail, in index order, with the
// row being inserted last. The cursor follows keepRecord when given and visible, else it stays
// at its position as far as the rows reach.
void ClientDataSet::rebuildView(std::optional<RecordId> keepRecord) {
    const std::optional<Value> key = masterKey();
    const int detailColumn = m_master ? fieldIndex(m_detailField) : -1;
    m_view.clear();
    // The row being inserted is skipped here and appended after the sort, so a new row shows last
    // until it is posted.
    for (int i = 0; i < int(m_records.size()); ++i)
        if (i != m_insertedRecord && isVisible(m_records[std::size_t(i)], key, detailColumn))
            m_view.push_back(i);
    std::vector<int> indexColumns;
    for (const QString &fieldName : m_indexFields)
        if (const int column = fieldIndex(fieldName); column >= 0)
            indexColumns.push_back(column);
    if (!indexColumns.empty())
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            return precedes(m_records[std::size_t(a)], m_records[std::size_t(b)], indexColumns);
        });
    if (m_insertedRecord >= 0)
        m_view.push_back(m_insertedRecord);
    const int kept = keepRecord ? viewPosition(*keepRecord) : -1;
    const int last = int(m_view.size()) - 1;
    // Example: a cursor at 5 with three rows left is clamped to 2; with no rows last is -1 and
    // min(0, -1) is -1, so the cursor becomes the empty value.
    m_cursor = kept >= 0 ? kept : std::clamp(m_cursor, std::min(0, last), last);
    // A non-empty view clears both flags, so callers that need bof or eof set them afterwards.
    m_bof = m_eof = m_view.empty();
}

int ClientDataSet::viewPosition(RecordId id) const {
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_records[std::size_t(m_view[std::size_t(i)])].id == id)
            return i;
    return -1;
}

std::optional<ClientDataSet::RecordId> ClientDataSet::currentId() const {
    if (m_cursor < 0)
        return std::nullopt;
    return currentRecord().id;
}

std::vector<Value> ClientDataSet::keyValues(const Record &record) const {
    std::vector<Value> key;
    // The values of the key fields, in field order; an empty result means the set has no key
    // fields.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].key)
            key.push_back(record.values[i]);
    return key;
}

std::optional<ClientDataSet::RecordId>
ClientDataSet::recordWithKey(const std::vector<Value> &key) const {
    // With no key fields there is nothing to match, so the cursor falls back to keeping its
    // position.
    if (key.empty())
        return std::nullopt;
    for (const Record &record : m_records)
        if (keyValues(record) == key)
            return record.id;
    return std::nullopt;
}

// ---- cursor --------------------------------------------------------------------------------

void ClientDataSet::setCursor(int recNo) {
    // Moving to the same row sends no signal and leaves the details alone.
    if (recNo == m_cursor)
        return;
    m_cursor = recNo;
    announceMove();
}

void ClientDataSet::announceReset() {
    moveDetails();
    emit dataReset();
    emit currentChanged(m_cursor);
}

void ClientDataSet::announceMove() {
    moveDetails();
    emit currentChanged(m_cursor);
}

// Details follow their master at once and before anybody hears of the move, so whoever
// reacts to the master's signals reads the details of the new row. They are told directly
// rather than through a signal so that a detail's failure to fetch reaches whoever moved
// the master.
void ClientDataSet::moveDetails() {
    // A copy of the list is walked, so a detail that changes the list while reacting cannot
    // disturb the loop; details destroyed meanwhile are null and are passed over.
    for (const QPointer<ClientDataSet> &detail : std::vector(m_details))
        if (detail)
            detail->onMasterMoved();
}

void ClientDataSet::first() {
    requireActive();
    checkBrowseMode();
    // On an empty view the cursor stays at -1 with both bof and eof true.
    setCursor(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataSet::last() {
    requireActive();
    checkBrowseMode();
    setCursor(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void ClientDataSet::next() {
    requireActive();
    checkBrowseMode();
    // At the last row the cursor stays and only eof is set, so a loop running while not eof ends
    // after the last row.
    if (m_cursor + 1 < int(m_view.size())) {
        setCursor(m_cursor + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void ClientDataSet::prior() {
    requireActive();
    checkBrowseMode();
    if (m_cursor > 0) {
        setCursor(m_cursor - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void ClientDataSet::moveTo(int recNo) {
    requireActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    // Out-of-range numbers are clamped: moveTo(99) on five rows lands on row 4.
    setCursor(std::clamp(recNo, 0, int(m_view.size()) - 1));
    m_bof = m_eof = false;
}

bool ClientDataSet::locate(const QString &fieldName, const Value &value, bool caseInsensitive) {
    requireActive();
    checkBrowseMode();
    const FieldDef &target = field(fieldName);
    const std::size_t index = std::size_t(fieldIndex(fieldName));
    // The sought value is converted to the field's kind when coerce accepts it, and is otherwise
    // compared as given.
    const Value wanted = target.coerce(value).value_or(value);
    // The first match in view order wins, and the cursor moves only when a match is found.
    for (int row = 0; row < int(m_view.size()); ++row) {
        if (ValueOrder::equal(m_records[std::size_t(m_view[std::size_t(row)])].values[index],
                              wanted, caseInsensitive)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

// ---- fields and values ---------------------------------------------------------------------

int ClientDataSet::fieldIndex(const QString &fieldName) const {
    // Names match without case, the first match wins, and -1 means no such field.
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (m_fields[std::size_t(i)].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef &ClientDataSet::field(const QString &fieldName) const {
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw ClientError(QStringLiteral("%1: field '%2' not found.").arg(name(), fieldName));
    return m_fields[std::size_t(index)];
}

const std::vector<Value> &ClientDataSet::currentValues() const {
    // While the set is edited, reads come from the buffer, so unposted values are already seen.
    return m_editBuffer ? *m_editBuffer : currentRecord().values;
}

Value ClientDataSet::value(const QString &fieldName) const {
    // Called for its exception: an unknown name raises a ClientError instead of quietly giving
    // null.
    field(fieldName);
    return value(fieldIndex(fieldName));
}

Value ClientDataSet::value(int field) const {
    // A cursor of -1 (closed or empty set) or a bad field index gives null.
    if (m_cursor < 0 || field < 0 || field >= int(m_fields.size()))
        return Value::null();
    return currentValues()[std::size_t(field)];
}

QString ClientDataSet::displayText(const QString &fieldName) const {
    return field(fieldName).displayText(value(fieldName));
}

Value ClientDataSet::valueAt(int recNo, int field) const {
    if (recNo < 0 || recNo >= int(m_view.size()) || field < 0 || field >= int(m_fields.size()))
        return Value::null();
    // Only the cursor row can have an edit buffer, so only that row shows unposted values.
    if (recNo == m_cursor && m_editBuffer)
        return (*m_editBuffer)[std::size_t(field)];
    return m_records[std::size_t(m_view[std::size_t(recNo)])].values[std::size_t(field)];
}

void ClientDataSet::setValue(const QString &fieldName, const Value &value) {
    requireEditing("set a field of");
    const FieldDef &target = field(fieldName);
    // Read-only fields refuse every write, including writes made by code.
    if (target.readOnly)
        throw ClientError(QStringLiteral("Field '%1' cannot be modified.").arg(target.name));
    const std::optional<Value> converted = target.coerce(value);
    if (!converted)
        throw ClientError(QStringLiteral("'%1' is not a valid value for field '%2'.")
                              .arg(value.toDisplayString(), target.name));
    (*m_editBuffer)[std::size_t(fieldIndex(fieldName))] = *converted;
    emit fieldChanged(target.name);
    emit rowChanged(m_cursor);
}

void ClientDataSet::setText(const QString &fieldName, const QString &text) {
    requireEditing("set a field of");
    const FieldDef &target = field(fieldName);
    // The text is parsed first and a failure gets its reason from mismatchMessage; setValue then
    // checks read-only and converts.
    const std::optional<Value> parsed = target.parseText(text);
    if (!parsed)
        throw ClientError(mismatchMessage(target, text));
    setValue(fieldName, *parsed);
}

// ---- editing -------------------------------------------------------------------------------

void ClientDataSet::setState(DataSetState state) {
    // No signal goes out when the state does not change.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void ClientDataSet::requireActive() const {
    if (!isActive())
        throw ClientError(
            QStringLiteral("%1: cannot perform this operation on a closed dataset.").arg(name()));
}

void ClientDataSet::requireEditing(const char *what) const {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw ClientError(QStringLiteral("%1: cannot %2 a dataset that is not in edit or insert "
                                         "mode.")
                              .arg(name(), QLatin1StringView(what)));
}

void ClientDataSet::requireValues() const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const FieldDef &f = m_fields[i];
        // Read-only fields are exempt from the required check, since nothing can fill them through
        // setValue.
        if (f.required && !f.readOnly && (*m_editBuffer)[i].isNull())
            throw ClientError(QStringLiteral("Field '%1' must have a value.").arg(f.name));
    }
}

// Moving, refreshing or sending first posts what is being edited, as a data-aware form does.
void ClientDataSet::checkBrowseMode() {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
}

// Precondition: the cursor stands on a row, that is, m_cursor >= 0.
ClientDataSet::Record &ClientDataSet::currentRecord() {
    return m_records[std::size_t(m_view[std::size_t(m_cursor)])];
}

const ClientDataSet::Record &ClientDataSet::currentRecord() const {
    return m_records[std::size_t(m_view[std::size_t(m_cursor)])];
}

// Editing an empty data set appends a row, as a data-aware form does.
void ClientDataSet::edit() {
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (isEmpty()) {
        append();
        return;
    }
    // The buffer is a copy: the record keeps its values until post, and cancel only drops the
    // copy.
    m_editBuffer = currentRecord().values;
    setState(DataSetState::Edit);
}

// A detail's new row carries its master's key.
void ClientDataSet::append() {
    requireActive();
    // An edit in progress is posted before the new row begins.
    checkBrowseMode();
    Record record;
    record.id = ++m_lastRecordId;
    record.status = Record::Status::Inserted;
    record.values = nulls(m_fields.size());
    const int detail = m_master ? fieldIndex(m_detailField) : -1;
    // The master key is converted to the detail field's kind, or kept raw when that fails, so the
    // new row stays visible under its master.
    if (const std::optional<Value> key = masterKey(); key && detail >= 0)
        record.values[std::size_t(detail)] =
            m_fields[std::size_t(detail)].coerce(*key).value_or(*key);
    // Remembered so that cancel can return the cursor to the row it stood on before the insert.
    m_recordBeforeInsert = currentId();
    m_editBuffer = record.values;
    // The new record's index in m_records; it sits at the end until it is posted or dropped.
    m_insertedRecord = int(m_records.size());
    const RecordId id = record.id;
    m_records.push_back(std::move(record));
    setState(DataSetState::Insert);
    rebuildView(id);
    m_bof = m_eof = false;
    announceReset();
}

void ClientDataSet::markChanged(Record &record) {
    if (record.status == Record::Status::Unchanged) {
        record.status = Record::Status::Modified;
        // Only the first change of a row takes a change order, so a row edited twice keeps its
        // first place in the log.
        record.changeOrder = ++m_lastChange;
    } else if (record.status == Record::Status::Modified && record.values == record.original) {
        record.status = Record::Status::Unchanged;
        record.changeOrder = 0;
    }
}

void ClientDataSet::post() {
    requireEditing("post");
    requireValues();
    Record &record = currentRecord();
    if (m_state == DataSetState::Insert) {
        record.values = *m_editBuffer;
        // The row keeps the Inserted status that append gave it and now takes its place in the
        // change log.
        record.changeOrder = ++m_lastChange;
        m_insertedRecord = -1;
    } else if (record.values != *m_editBuffer) {
        record.values = *m_editBuffer;
        markChanged(record);
    }
    const RecordId id = record.id;
    m_editBuffer.reset();
    setState(DataSetState::Browse);
    // The view is rebuilt because the new values may move the row in index order, and the cursor
    // follows the row.
    rebuildView(id);
    announceReset();
    // afterPost runs after the signals, while the set is already back in Browse.
    if (afterPost)
        afterPost(*this);
}

// Leaves edit or insert mode without keeping anything and without telling anyone.
void ClientDataSet::dropEdit() {
    if (m_insertedRecord >= 0)
        m_records.erase(m_records.begin() + m_insertedRecord);
    m_insertedRecord = -1;
    m_editBuffer.reset();
    // A closed set stays Inactive.
    if (isActive())
        setState(DataSetState::Browse);
}

void ClientDataSet::cancel() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Cancelling an insert returns to the row that was current before append; cancelling an edit
    // stays on the edited row.
    const std::optional<RecordId> back =
        m_state == DataSetState::Insert ? m_recordBeforeInsert : currentId();
    dropEdit();
    rebuildView(back);
    announceReset();
}

void ClientDataSet::remove() {
    requireActive();
    // Removing during an insert only cancels the new row.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw ClientError(
            QStringLiteral("%1: cannot perform this operation on an empty dataset.").arg(name()));
    dropEdit();
    Record &record = currentRecord();
    // A row inserted but never sent is dropped outright; a row from the server is marked Deleted
    // and kept hidden until the deletion is applied.
    if (record.status == Record::Status::Inserted) {
        record.discard = true;
    } else {
        record.status = Record::Status::Deleted;
        record.changeOrder = ++m_lastChange;
    }
    eraseDiscarded();
    rebuildView();
    announceReset();
}

// ---- the change log ------------------------------------------------------------------------

int ClientDataSet::changeCount() const {
    int count = 0;
    // The row being inserted is not counted until it is posted.
    for (int i = 0; i < int(m_records.size()); ++i)
        if (i != m_insertedRecord && m_records[std::size_t(i)].isPending())
            ++count;
    return count;
}

std::vector<int> ClientDataSet::pendingRecords() const {
    std::vector<int> pending;
    for (int i = 0; i < int(m_records.size()); ++i)
        if (m_records[std::size_t(i)].isPending())
            pending.push_back(i);
    // Sorting by changeOrder sends changes in the order they were made: a row modified at order 3
    // goes before one deleted at order 5.
    std::stable_sort(pending.begin(), pending.end(), [this](int a, int b) {
        return m_records[std::size_t(a)].changeOrder < m_records[std::size_t(b)].changeOrder;
    });
    return pending;
}

// What the provider needs of a row: an insert carries every field (nulls leave the table's
// defaults), a modification the key and the changed fields with their original values, a
// deletion the key as read. Without key fields every field goes, so the server finds its own.
protocol::Change ClientDataSet::changeOf(const Record &record) const {
    protocol::Change change;
    const bool hasKey = std::any_of(m_fields.begin(), m_fields.end(),
                                    [](const FieldDef &field) { return field.key; });
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const FieldDef &field = m_fields[i];
        switch (record.status) {
        case Record::Status::Inserted:
            change.kind = protocol::ChangeKind::Insert;
            change.fields << field.name;
            change.values.push_back(record.values[i]);
            break;
        case Record::Status::Modified: {
            change.kind = protocol::ChangeKind::Modify;
            const bool changed = record.values[i] != record.original[i];
            // Example: key field id, fields id, name and phone, only name changed: the change
            // carries id and name, with changed flags false and true.
            if (!changed && hasKey && !field.key)
                break;
            change.fields << field.name;
            change.values.push_back(record.values[i]);
            change.original.push_back(record.original[i]);
            change.changed.push_back(changed);
            break;
        }
        case Record::Status::Deleted:
            change.kind = protocol::ChangeKind::Delete;
            if (hasKey && !field.key)
                break;
            change.fields << field.name;
            change.original.push_back(record.original[i]);
            break;
        case Record::Status::Unchanged:
            break;
        }
    }
    return change;
}

ReconcileError ClientDataSet::reconcileErrorOf(const Record &record,
                                               const protocol::ApplyError &error) const {
    ReconcileError reconcile;
    reconcile.kind = error.kind;
    reconcile.message = error.message;
    reconcile.errorNumber = error.errorNumber;
    const bool inserted = record.status == Record::Status::Inserted;
    const bool deleted = record.status == Record::Status::Deleted;
    // A deletion reports its read values as the current ones; an insertion has no read values, so
    // nulls take their place and each non-null value counts as changed.
    reconcile.values = deleted ? record.original : record.values;
    reconcile.original = inserted ? nulls(m_fields.size()) : record.original;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        reconcile.changed.push_back(inserted  ? !record.values[i].isNull()
                                    : deleted ? false
                                              : record.values[i] != record.original[i]);
    // The server's current row, when one is sent, is put into this set's field order for Refresh
    // and Merge.
    if (error.current && !error.current->rows.empty())
        reconcile.conflicting = rowInFieldOrder(*error.current, error.current->rows.front());
    return reconcile;
}

void ClientDataSet::acceptChange(Record &record) {
    // An applied deletion leaves the set; other rows take their current values as their new
    // originals.
    if (record.status == Record::Status::Deleted) {
        record.discard = true;
        return;
    }
    record.original = record.values;
    record.status = Record::Status::Unchanged;
    record.changeOrder = 0;
}

void ClientDataSet::undoChange(Record &record) {
    // Undoing an insert drops the row; other rows go back to the values read.
    if (record.status == Record::Status::Inserted) {
        record.discard = true;
        return;
    }
    record.values = record.original;
    record.status = Record::Status::Unchanged;
    record.changeOrder = 0;
}

void ClientDataSet::resolve(Record &record, ReconcileAction action, const ReconcileError &error) {
    switch (action) {
    case ReconcileAction::Skip:
    // Skip leaves the row in the log as it is, so it is sent again with the next applyUpdates.
    case ReconcileAction::Abort:
        break;
    case ReconcileAction::Cancel:
        undoChange(record);
        break;
    case ReconcileAction::Correct:
        // Correct takes the values the handler left in the error record, each converted to its
        // field's kind; the row stays in the log for the next apply.
        if (record.status == Record::Status::Deleted)
            break;
        for (std::size_t i = 0; i < m_fields.size() && i < error.values.size(); ++i)
            record.values[i] = m_fields[i].coerce(error.values[i]).value_or(error.values[i]);
        break;
    case ReconcileAction::Refresh:
        // Without a current row the server no longer has the row: nor do we, then.
        if (!error.conflicting) {
            record.discard = true;
            break;
        }
        record.values = record.original = *error.conflicting;
        record.status = Record::Status::Unchanged;
        record.changeOrder = 0;
        break;
    case ReconcileAction::Merge:
        // Merge keeps the local values but takes the server's row as the originals, so the next
        // apply compares against what the server holds now.
        if (error.conflicting && record.status != Record::Status::Inserted)
            record.original = *error.conflicting;
        break;
    }
}

void ClientDataSet::eraseDiscarded() {
    std::erase_if(m_records, [](const Record &record) { return record.discard; });
}

// Sends the change log in the order the changes were made. Rows the server kept become plain
// rows; each refused row goes to onReconcileError, whose action is carried out. When more rows
// failed than tolerated the server undid everything, so every change stays in the log.
int ClientDataSet::applyUpdates(int maxErrors) {
    requireActive();
    checkBrowseMode();
    const std::vector<int> pending = pendingRecords();
    if (pending.empty())
        return 0;
    requireConnection();
    protocol::ApplyRequest request;
    request.provider = m_provider;
    request.maxErrors = maxErrors;
    for (int record : pending)
        request.changes.push_back(changeOf(m_records[std::size_t(record)]));
    const protocol::ApplyReply reply = m_connection->apply(request);

    // A negative maxErrors means no limit here. Example: maxErrors 0 and one refusal gives
    // errorCount 1 > 0, so nothing is accepted.
    const bool serverKeptNone = maxErrors >= 0 && reply.errorCount > maxErrors;
    std::vector<bool> refused(pending.size(), false);
    // Error indexes are positions in the request, which follow pending; indexes outside that range
    // are ignored.
    for (const protocol::ApplyError &error : reply.errors)
        if (error.changeIndex >= 0 && error.changeIndex < int(pending.size()))
            refused[std::size_t(error.changeIndex)] = true;
    if (!serverKeptNone)
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (!refused[i])
                acceptChange(m_records[std::size_t(pending[i])]);

    // The cursor record is kept by id across the discards that follow.
    const std::optional<RecordId> kept = currentId();
    for (const protocol::ApplyError &error : reply.errors) {
        if (error.changeIndex < 0 || error.changeIndex >= int(pending.size()))
            continue;
        Record &record = m_records[std::size_t(pending[std::size_t(error.changeIndex)])];
        ReconcileError reconcile = reconcileErrorOf(record, error);
        // Without a handler each refusal is skipped and stays in the log.
        const ReconcileAction action =
            onReconcileError ? onReconcileError(*this, reconcile) : ReconcileAction::Skip;
        // Abort stops the handling, so the remaining refusals stay in the log untouched.
        if (action == ReconcileAction::Abort)
            break;
        resolve(record, action, reconcile);
    }
    eraseDiscarded();
    rebuildView(kept);
    announceReset();
    // Returns the server's error count, not the number of refusals handled.
    return reply.errorCount;
}

void ClientDataSet::cancelUpdates() {
    if (!isActive())
        return;
    const std::optional<RecordId> kept =
        m_state == DataSetState::Insert ? m_recordBeforeInsert : currentId();
    dropEdit();
    for (Record &record : m_records)
        if (record.isPending())
            undoChange(record);
    eraseDiscarded();
    rebuildView(kept);
    announceReset();
}

void ClientDataSet::mergeChangeLog() {
    requireActive();
    checkBrowseMode();
    const std::optional<RecordId> kept = currentId();
    // Every pending change is accepted locally and nothing is sent: deleted rows go, and the other
    // rows become plain rows.
    for (Record &record : m_records)
        if (record.isPending())
            acceptChange(record);
    eraseDiscarded();
    rebuildView(kept);
    announceReset();
}

// ---- master/detail -------------------------------------------------------------------------

std::optional<Value> ClientDataSet::masterKey() const {
    // There is no key while the master is closed, is empty or has a null key field; the detail
    // then shows no rows.
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return std::nullopt;
    const Value key = m_master->value(m_masterField);
    if (key.isNull())
        return std::nullopt;
    return key;
}

bool ClientDataSet::isFetched(const Value &key) const {
    return std::any_of(m_fetchedKeys.begin(), m_fetchedKeys.end(),
                       [&](const Value &held) { return ValueOrder::equal(held, key); });
}

void ClientDataSet::fetchDetailRows(const Value &key) {
    requireConnection();
    // The rows are appended to those of keys fetched before, so switching back to an earlier key
    // needs no second request.
    loadPacket(m_connection->openProvider(openRequest(key)), true);
    m_fetchedKeys.push_back(key);
}

// The master stands on another row (or was re-read): show that key's rows, asking the
// provider for them the first time. The same key keeps the detail's cursor where it is.
void ClientDataSet::onMasterMoved() {
    if (!isActive())
        return;
    // A pending edit on the detail is posted before its rows change.
    checkBrowseMode();
    const std::optional<Value> key = masterKey();
    if (key && !isFetched(*key))
        fetchDetailRows(*key);
    const bool sameKey = key && m_shownKey && ValueOrder::equal(*key, *m_shownKey);
    if (sameKey) {
        rebuildView(currentId());
    } else {
        rebuildView();
        // A new key starts at the first row with bof set; eof stays as rebuildView left it, true
        // only when the view is empty.
        m_cursor = m_view.empty() ? -1 : 0;
        m_bof = true;
    }
    m_shownKey = key;
    announceReset();
}

} // namespace tvk::client
