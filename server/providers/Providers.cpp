/*
 * Serves the named providers clients open. Each one either runs its own parameterised query or
 * runs SQL the client sends, and turns result sets into DataPackets. Client change lists are
 * written back to a provider's working table through generated, parameterised insert, update and
 * delete statements. All of them run in one write transaction, with a nested transaction per
 * change. A modify only matches while the changed columns still hold their original values. Errors
 * come back as TsqlError, and apply collects per-row failures until more occur than the request
 * tolerates.
 */
#include "Providers.h"

#include "AstPrinter.h"
#include "ValueCoercion.h"

namespace tvk::server {

using protocol::ApplyError;
using protocol::ApplyReply;
using protocol::Change;
using protocol::ChangeKind;
using protocol::DataPacket;
using protocol::FieldInfo;
using tsql::ResultSet;
using tsql::SqlSession;
using tsql::TsqlError;

namespace {

// Shared by every provider parameter that is bound as an integer.
const SqlType IntParam = SqlType::integer();

// Tables that grow without bound (subscribers, receipts) serve no rows by their provider's
// own query: their screens always send their own SQL, and start-up stays fast.
std::vector<ProviderDef> makeProviders() {
    // Each entry gives the name, the table it applies to, its own query, that query's parameters
    // and whether client SQL is accepted. A "where 1 = 0" query returns the column layout with no
    // rows. DataSetProvider2 has neither table nor query, so it can only run client SQL, and apply
    // refuses it. Parameter names such as receiptiid must match what clients send, apart from
    // case.
    return {
        {QStringLiteral("DataSetProvider2"), QString(), QString(), {}, true},
        {QStringLiteral("DataSetProvider1"),
         QStringLiteral("userinfo"),
         QStringLiteral("select * from userinfo where 1 = 0"),
         {},
         true},
        {QStringLiteral("Provider_ClassTab"),
         QStringLiteral("classtab"),
         QStringLiteral("select * from classtab"),
         {},
         false},
        {QStringLiteral("Provider_QueryUser"),
         QStringLiteral("userinfo"),
         QStringLiteral("select * from userinfo where 1 = 0"),
         {},
         true},
        {QStringLiteral("Provider_jiemuqurey"),
         QStringLiteral("jiemutab"),
         QStringLiteral("select * from jiemutab where classid = @genus"),
         {{QStringLiteral("genus"), IntParam}},
         false},
        {QStringLiteral("Provider_JiemuTab"),
         QStringLiteral("jiemutab"),
         QStringLiteral("select * from jiemutab"),
         {},
         false},
        // The password hash never leaves the server.
        {QStringLiteral("Provider_operator"),
         QStringLiteral("operator"),
         QStringLiteral("select operatorid, operatorname, operatorlevel, tele from operator"),
         {},
         false},
        {QStringLiteral("Provider_chargesort"),
         QStringLiteral("ChargeSort"),
         QStringLiteral("select * from ChargeSort"),
         {},
         false},
        {QStringLiteral("Provider_receiptreg"),
         QStringLiteral("receiptreg"),
         QStringLiteral("select * from receiptreg where 1 = 0"),
         {},
         true},
        {QStringLiteral("Provider_chargereg"),
         QStringLiteral("chargereg"),
         QStringLiteral("select * from chargereg where receiptid = @receiptiid"),
         {{QStringLiteral("receiptiid"), SqlType::varchar(15)}},
         false},
        {QStringLiteral("Provider_Userstatus"),
         QStringLiteral("userstatus"),
         QStringLiteral("select * from userstatus where cardno = @cardno"),
         {{QStringLiteral("cardno"), IntParam}},
         false},
        {QStringLiteral("Provider_service"),
         QStringLiteral("service"),
         QStringLiteral("select * from service"),
         {},
         true},
        {QStringLiteral("Provider_power"),
         QStringLiteral("power"),
         QStringLiteral("select * from power where operid = @operatorid"),
         {{QStringLiteral("operatorid"), IntParam}},
         false},
        {QStringLiteral("Provider_BoxHis"),
         QStringLiteral("BoxHistory"),
         QStringLiteral("select * from BoxHistory where cardno = @cardno"),
         {{QStringLiteral("cardno"), IntParam}},
         false},
    };
}

// The lookup is case-insensitive through Providers::find, and an unknown name becomes a
// ServerError rather than a null.
const ProviderDef &requireProvider(QStringView name) {
    const ProviderDef *provider = Providers::find(name);
    if (!provider)
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("The server has no provider named '%1'.").arg(name));
    return *provider;
}

// Only the first error of the batch is rethrown. Callers check that errors is non-empty first,
// because front() on an empty vector is undefined.
[[noreturn]] void throwFirst(const tsql::BatchOutcome &outcome) {
    throw outcome.errors.front();
}

// Modify and delete locate rows by primary key. A provider must therefore name a table that exists
// in the working database and has a key, or every apply is refused before any change is tried.
const TableDef &providerTable(SqlSession &session, const ProviderDef &provider) {
    const TableDef *table = provider.table.isEmpty()
                                ? nullptr
                                : session.catalog().find(DatabaseId::Working, provider.table);
    if (!table)
        throw TsqlError(
            TsqlError::ServerError,
            QStringLiteral("%1 applies no changes: it has no table.").arg(provider.name));
    if (table->primaryKey.empty())
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("%1 cannot apply changes: table %2 has no key.")
                            .arg(provider.name, table->name));
    return *table;
}

// The values of a change by column, checked against the table.
struct RowValues {
    // Entries keep the order of the change's fields, so entry i belongs to field i. applyModify
    // relies on this to pair new and original values.
    std::vector<std::pair<int, Value>> columns; // column index, value converted to its type
};

// Every field must name a column of the table, and there must be exactly one value per field. Each
// value is coerced to its column's type, and the "table.column" label is passed along for coercion
// messages. A change with 3 fields and 2 values throws ColumnCountMismatch before any SQL runs.
RowValues columnValues(const TableDef &table, const QStringList &fields,
                       const protocol::Row &values) {
    if (values.size() != std::size_t(fields.size()))
        throw TsqlError(TsqlError::ColumnCountMismatch,
                        QStringLiteral("The change carries %1 values for %2 fields.")
                            .arg(values.size())
                            .arg(fields.size()));
    RowValues out;
    for (int i = 0; i < fields.size(); ++i) {
        const int index = table.columnIndex(fields[i]);
        if (index < 0)
            throw TsqlError(TsqlError::InvalidColumn,
                            QStringLiteral("Invalid column name '%1'.").arg(fields[i]));
        const ColumnDef &column = table.columns[index];
        out.columns.emplace_back(
            index, tsql::coerceForColumn(values[i], column.type, table.name + u'.' + column.name));
    }
    return out;
}

// History tables get the history database's three-part name. Apply only ever reaches working
// tables through providerTable, so it uses the bare quoted name.
QString qualifiedTable(const TableDef &table) {
    return table.database == DatabaseId::History
               ? historyDatabaseName() + QStringLiteral(".dbo.") + tsql::quoteIdentifier(table.name)
               : tsql::quoteIdentifier(table.name);
}

// "k1 = @k0 and k2 = @k1" over the key columns, taking the key values from the row.
QString keyCondition(const TableDef &table, const RowValues &row, tsql::Variables &variables) {
    // Variables are numbered from the current size of the list, so key variables never collide
    // with @v or @o variables added earlier. For example, after @v0 and @o1 the first key becomes
    // @k2. A key column that is missing or null throws, because it could not identify the row.
    QStringList parts;
    for (int key : table.primaryKey) {
        const auto it = std::find_if(row.columns.begin(), row.columns.end(),
                                     [&](const auto &c) { return c.first == key; });
        if (it == row.columns.end() || it->second.isNull())
            throw TsqlError(TsqlError::ServerError,
                            QStringLiteral("The change does not carry the key column '%1' of "
                                           "table %2.")
                                .arg(table.columns[key].name, table.name));
        const QString variable = QStringLiteral("@k%1").arg(variables.size());
        parts << tsql::quoteIdentifier(table.columns[key].name) + QStringLiteral(" = ") + variable;
        variables.emplace_back(variable, it->second);
    }
    return parts.join(QStringLiteral(" and "));
}

// Re-reads the row by key with at most one row returned. It gives nullopt when the row is gone,
// which lets applyModify tell a conflict from a deletion.
std::optional<DataPacket> currentRow(SqlSession &session, const TableDef &table,
                                     const RowValues &keyRow) {
    tsql::Variables variables;
    const QString where = keyCondition(table, keyRow, variables);
    const ResultSet current =
        session.query(QStringLiteral("select * from ") + qualifiedTable(table) +
                          QStringLiteral(" where ") + where,
                      variables, 1);
    if (current.rows.empty())
        return std::nullopt;
    return Providers::toPacket(current);
}

// Runs in the caller's savepoint. A failed insert throws, and the caller records the throw as an
// ApplyError.
void applyInsert(SqlSession &session, const TableDef &table, const Change &change) {
    const RowValues row = columnValues(table, change.fields, change.values);
    QStringList columns, placeholders;
    tsql::Variables variables;
    // Example: fields (id identity, name 'A', note null) yield "insert into t ([name]) values
    // (@v0)", with @v0 = 'A'.
    for (const auto &[index, value] : row.columns) {
        // Nulls are left out so the column's default applies; generated columns are the
        // database's to fill.
        if (value.isNull() || table.columns[index].identity)
            continue;
        const QString variable = QStringLiteral("@v%1").arg(variables.size());
        columns << tsql::quoteIdentifier(table.columns[index].name);
        placeholders << variable;
        variables.emplace_back(variable, value);
    }
    // When every value is null or generated, no column list is left, so the row is inserted with
    // default values.
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("insert into ") + qualifiedTable(table) +
                                  QStringLiteral(" default values")
                            : QStringLiteral("insert into ") + qualifiedTable(table) +
                                  QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                                  QStringLiteral(") values (") +
                                  placeholders.join(QStringLiteral(", ")) + u')';
    session.execute(sql, variables);
}

// A mask sent by the client wins. Otherwise a field counts as changed when no original exists at
// its position or the new value differs. Callers validate values against fields first, so
// values[i] is in range.
std::vector<bool> changedFields(const Change &change) {
    if (!change.changed.empty())
        return change.changed;
    std::vector<bool> changed(change.fields.size(), false);
    for (std::size_t i = 0; i < changed.size(); ++i)
        changed[i] = i >= change.original.size() || change.values[i] != change.original[i];
    return changed;
}

// A modification is applied only where the row still holds the original values of the
// fields it changes; otherwise another user changed them since the row was read.
std::optional<ApplyError> applyModify(SqlSession &session, const TableDef &table,
                                      const Change &change) {
    // Original values are validated like the new ones, so a modify must carry one original per
    // field, or it fails with ColumnCountMismatch.
    const RowValues values = columnValues(table, change.fields, change.values);
    const RowValues original = columnValues(table, change.fields, change.original);
    const std::vector<bool> changed = changedFields(change);
    tsql::Variables variables;
    QStringList sets, checks;
    for (std::size_t i = 0; i < values.columns.size(); ++i) {
        if (!changed[i])
            continue;
        // The same index i addresses values, original and changed, because columnValues keeps the
        // field order.
        const auto &[index, value] = values.columns[i];
        if (table.columns[index].identity)
            continue;
        const QString column = tsql::quoteIdentifier(table.columns[index].name);
        const QString newValue = QStringLiteral("@v%1").arg(variables.size());
        variables.emplace_back(newValue, value);
        sets << column + QStringLiteral(" = ") + newValue;
        const Value &old = original.columns[i].second;
        // A null original needs "is null", because "= null" would never match and every such row
        // would look changed.
        if (old.isNull()) {
            checks << column + QStringLiteral(" is null");
        } else {
            // Numbered after the new value is pushed: the first changed column uses @v0 and @o1,
            // the second @v2 and @o3.
            const QString oldValue = QStringLiteral("@o%1").arg(variables.size());
            variables.emplace_back(oldValue, old);
            checks << column + QStringLiteral(" = ") + oldValue;
        }
    }
    // Nothing changed apart from identity columns, so the change succeeds without touching the
    // database.
    if (sets.isEmpty())
        return std::nullopt;
    // The key comes from the original values, so a change that edits a key column still finds the
    // old row.
    const QString where = keyCondition(table, original, variables);
    const std::int64_t rows = session.execute(
        QStringLiteral("update ") + qualifiedTable(table) + QStringLiteral(" set ") +
            sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + where +
            (checks.isEmpty() ? QString()
                              : QStringLiteral(" and ") + checks.join(QStringLiteral(" and "))),
        variables);
    // Zero rows means the key no longer matches, or a checked column no longer holds its original
    // value.
    if (rows > 0)
        return std::nullopt;
    ApplyError error;
    error.current = currentRow(session, table, original);
    if (error.current) {
        error.errorNumber = TsqlError::RowConflict;
        error.message = QStringLiteral("The row was changed by another user since it was read; "
                                       "nothing was changed. The server's current values are "
                                       "shown.");
    } else {
        error.errorNumber = TsqlError::RowMissing;
        error.message = QStringLiteral("The row no longer exists on the server.");
    }
    return error;
}

std::optional<ApplyError> applyDelete(SqlSession &session, const TableDef &table,
                                      const Change &change) {
    // Deletes check only the key, not the other columns. A row another user edited is still
    // deleted, and a missing row is the only error.
    const bool hasOriginal = !change.original.empty();
    const RowValues row =
        columnValues(table, change.fields, hasOriginal ? change.original : change.values);
    tsql::Variables variables;
    const QString where = keyCondition(table, row, variables);
    const std::int64_t rows = session.execute(
        QStringLiteral("delete from ") + qualifiedTable(table) + QStringLiteral(" where ") + where,
        variables);
    if (rows > 0)
        return std::nullopt;
    ApplyError error;
    error.errorNumber = TsqlError::RowMissing;
    error.message = QStringLiteral("The row no longer exists on the server.");
    return error;
}

// A marker exception thrown out of the outer transaction's body so that inWriteTransaction undoes
// it. apply catches it and still returns the reply.
struct TooManyErrors {};

} // namespace

// Built once on first use; C++ guarantees a function-local static is initialised only once, even
// with concurrent callers.
const std::vector<ProviderDef> &Providers::all() {
    static const std::vector<ProviderDef> providers = makeProviders();
    return providers;
}

// A linear case-insensitive scan, where the first name that matches wins.
const ProviderDef *Providers::find(QStringView name) {
    for (const ProviderDef &p : all())
        if (QStringView(p.name).compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// A column is required only when it is not nullable, has no default and is not an identity. An
// unknown type gives an empty type name and a Null value type. A non-positive length is reported
// as size 0.
FieldInfo Providers::toField(const tsql::ResultColumn &column) {
    FieldInfo f;
    f.name = column.name;
    f.sqlType = column.type.isUnknown() ? QString() : column.type.name();
    f.valueType = column.type.isUnknown() ? Value::Type::Null : column.type.valueType();
    f.size = column.type.length() > 0 ? column.type.length() : 0;
    f.precision = column.type.precision();
    f.scale = column.type.scale();
    f.required = !column.nullable && !column.hasDefault && !column.identity;
    f.readOnly = column.identity;
    f.key = column.key;
    f.autoIncrement = column.identity;
    return f;
}

DataPacket Providers::toPacket(const ResultSet &result) {
    DataPacket packet;
    for (const tsql::ResultColumn &c : result.columns)
        packet.fields.push_back(toField(c));
    packet.rows = result.rows;
    return packet;
}

// Command text is refused unless the provider accepts SQL. Only the first result set is returned,
// and a batch without one gives an empty packet. Without command text the provider's own query
// runs. Each declared parameter must be present in the request (matched without "@", ignoring
// case) and is coerced to its declared type. Extra request parameters are ignored.
DataPacket Providers::open(SqlSession &session, const protocol::OpenRequest &request) {
    const ProviderDef &provider = requireProvider(request.provider);
    if (request.commandText) {
        if (!provider.acceptsSql)
            throw TsqlError(TsqlError::ServerError,
                            QStringLiteral("%1 serves its own rows and takes no command text.")
                                .arg(provider.name));
        const tsql::BatchOutcome outcome = session.runBatch(*request.commandText, request.maxRows);
        if (!outcome.errors.empty())
            throwFirst(outcome);
        if (outcome.resultSets.empty())
            return {};
        return toPacket(outcome.resultSets.front());
    }
    if (provider.defaultQuery.isEmpty())
        throw TsqlError(
            TsqlError::ServerError,
            QStringLiteral("%1 has no rows of its own; send command text.").arg(provider.name));
    tsql::Variables variables;
    for (const auto &[name, type] : provider.parameters) {
        const auto it = std::find_if(request.parameters.begin(), request.parameters.end(),
                                     [&](const protocol::Parameter &p) {
                                         return p.name.compare(name, Qt::CaseInsensitive) == 0;
                                     });
        if (it == request.parameters.end())
            throw TsqlError(
                TsqlError::ServerError,
                QStringLiteral("%1 needs the parameter '%2'.").arg(provider.name, name));
        variables.emplace_back(u'@' + name, tsql::coerceValue(it->value, type));
    }
    return toPacket(session.query(provider.defaultQuery, variables, request.maxRows));
}

// Runs the whole batch without a row limit and returns the total rows affected. The first batch
// error is thrown instead.
std::int64_t Providers::execute(SqlSession &session, const protocol::ExecuteRequest &request) {
    const ProviderDef &provider = requireProvider(request.provider);
    if (!provider.acceptsSql)
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("%1 takes no command text.").arg(provider.name));
    const tsql::BatchOutcome outcome = session.runBatch(request.commandText);
    if (!outcome.errors.empty())
        throwFirst(outcome);
    return outcome.rowsAffected;
}

// Provider and table are checked before the transaction opens, so an unusable provider fails with
// nothing started.
ApplyReply Providers::apply(SqlSession &session, const protocol::ApplyRequest &request) {
    const ProviderDef &provider = requireProvider(request.provider);
    const TableDef &table = providerTable(session, provider);
    ApplyReply reply;
    // A negative maxErrors tolerates any number of errors. With maxErrors 0 the first error
    // aborts; with 2 the third one does.
    const auto tooMany = [&] {
        return request.maxErrors >= 0 && reply.errorCount > request.maxErrors;
    };
    try {
        // The outer transaction holds all changes; it commits only when the body returns normally.
        session.inWriteTransaction([&] {
            for (int i = 0; i < int(request.changes.size()); ++i) {
                const Change &change = request.changes[i];
                std::optional<ApplyError> error;
                try {
                    // Each row on its own savepoint: a failed row leaves the others intact.
                    session.inWriteTransaction([&] {
                        switch (change.kind) {
                        case ChangeKind::Insert:
                            applyInsert(session, table, change);
                            break;
                        case ChangeKind::Modify:
                            error = applyModify(session, table, change);
                            break;
                        case ChangeKind::Delete:
                            error = applyDelete(session, table, change);
                            break;
                        }
                    });
                } catch (const TsqlError &e) {
                    // A throw has already rolled back this change's savepoint. Its message and
                    // number become the row's error, and the loop goes on with the next change.
                    error = ApplyError{};
                    error->message = e.message();
                    error->errorNumber = e.number();
                }
                // Conflicts and missing rows returned by applyModify or applyDelete changed
                // nothing, so they are recorded like thrown errors.
                if (error) {
                    error->changeIndex = i;
                    error->kind = change.kind;
                    reply.errors.push_back(*error);
                    ++reply.errorCount;
                    if (tooMany())
                        throw TooManyErrors{};
                }
            }
        });
    } catch (const TooManyErrors &) {
        // More rows failed than tolerated: the transaction was undone; the errors say why.
    }
    // Within the tolerance, the reply lists the failed changes while the successful ones are
    // committed.
    return reply;
}

} // namespace tvk::server
