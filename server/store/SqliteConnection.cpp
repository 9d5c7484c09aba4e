/*
 * Implements the store connection over one SQLite handle. It opens the file in WAL mode with the
 * T-SQL collation and functions registered, runs parameterised SQL through a most-recently-used
 * cache of prepared statements, decodes stored values back into typed Values, and maps SQLite
 * errors to TsqlError. Writers share a timed mutex as a queue: beginWrite and writeAlone enter it;
 * commit, rollback, the destructor and throwError (once SQLite has left the transaction) release
 * it. createTable and dropTable keep tvk_catalog in step with the real tables, and backupTo writes
 * a snapshot through a temporary file.
 */
#include "SqliteConnection.h"

#include "TsqlError.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace tvk::server {

using tsql::TsqlError;

namespace {

// Embedded quotes are doubled, so a"b becomes "a""b" and the whole name stays one SQLite
// identifier.
QString quoted(const QString &name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Checks run in this order, so text and binary never reach the numeric rules. Exact numerics with
// scale 0 to 4 are kept as scaled integers, while a numeric(10,6) (scale 6) becomes REAL. ANY is
// allowed in STRICT tables and keeps whatever kind was stored.
QString affinity(const SqlType &type) {
    if (type.isText())
        return QStringLiteral("TEXT");
    if (type.isBinary())
        return QStringLiteral("BLOB");
    if (type.isFloat() || (type.kind() == SqlType::Kind::Numeric && type.scale() > 4))
        return QStringLiteral("REAL");
    if (type.isUnknown())
        return QStringLiteral("ANY");
    // Integers, bit, money (ten-thousandths), numeric with up to four decimals (likewise),
    // datetime (milliseconds).
    return QStringLiteral("INTEGER");
}

// "UNIQUE constraint failed: TVKHistory.R_x.receiptid" -> table "TVKHistory.R_x", column
// "receiptid".
void splitConstraintTarget(const QString &message, QString &table, QString &column) {
    // Only the text after the last colon is used, and only the first column when SQLite names
    // several separated by commas. The last dot splits table from column because history table
    // names contain a dot themselves. With no dot, the whole target is the table and the column
    // stays empty.
    const int colon = message.lastIndexOf(u':');
    QString target = message.mid(colon + 1).trimmed();
    const int comma = target.indexOf(u',');
    if (comma >= 0)
        target = target.left(comma);
    const int dot = target.lastIndexOf(u'.');
    table = dot >= 0 ? target.left(dot) : target;
    column = dot >= 0 ? target.mid(dot + 1) : QString();
}

// Store names of history tables carry the "TVKHistory." prefix; show T-SQL's form.
QString displayTable(const QString &storeName) {
    if (storeName.startsWith(QLatin1String("TVKHistory.")))
        return QStringLiteral("TVKHistory.dbo.") + storeName.mid(11);
    return QStringLiteral("dbo.") + storeName;
}

} // namespace

SqliteConnection::SqliteConnection(const SqliteOptions &options)
    : m_synchronousFull(options.synchronousFull)
    , m_busyTimeoutMs(options.busyTimeoutMs)
    , m_writeQueue(options.writeQueue)
    , m_cacheKiB(options.cacheKiB) {
    const QByteArray path = QFile::encodeName(options.path);
    // NOMUTEX leaves the handle without internal locking, so one connection is used by one thread
    // at a time. Without SQLITE_OPEN_CREATE a missing store file fails here instead of being
    // created empty.
    const int rc = sqlite3_open_v2(path.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even on failure. Its message is read before closing,
        // and a null handle means allocation failed.
        const QString message =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("Cannot open the store %1: %2").arg(options.path, message),
                        TsqlError::Scope::Batch);
    }
    // Extended codes are needed by throwError, which tells PRIMARYKEY, UNIQUE, NOTNULL, DATATYPE
    // and the busy variants apart.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
    // Registered before any statement is prepared, because tables declared with COLLATE tsql_ci
    // and SQL calling tsql_* need them. m_functionState is handed over as user data so tsql_now
    // reads this connection's statement time.
    registerSqliteFunctions(m_db, &m_functionState);
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=%1")
             .arg(options.synchronousFull ? QStringLiteral("FULL") : QStringLiteral("NORMAL")));
    exec(QStringLiteral("PRAGMA cache_size=-%1").arg(options.cacheKiB));
    exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

SqliteConnection::~SqliteConnection() {
    // Cached statements are finalised before the handle is closed. A transaction still open is
    // rolled back, and the queue slot is given back if this connection held it.
    for (auto &cached : m_cache)
        sqlite3_finalize(cached.stmt);
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    releaseWriteQueue();
}

void SqliteConnection::exec(const QString &sql) {
    char *error = nullptr;
    // sqlite3_exec may run several semicolon-separated statements. SQLite's allocated error text
    // is copied and freed before throwError, which never returns.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throwError(rc, message);
    }
}

void SqliteConnection::setBulkLoad(bool on) {
    if (on) {
        // Negative cache_size counts KiB, so 262144 gives a 256 MiB cache. Switching off restores
        // the configured cache, WAL and synchronous level from the constructor.
        exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(QStringLiteral("PRAGMA synchronous=OFF"));
        exec(QStringLiteral("PRAGMA cache_size=-262144"));
    } else {
        exec(QStringLiteral("PRAGMA cache_size=-%1").arg(m_cacheKiB));
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=%1")
                 .arg(m_synchronousFull ? QStringLiteral("FULL") : QStringLiteral("NORMAL")));
    }
}

void SqliteConnection::enterWriteQueue() {
    // Without a shared mutex, writes are not queued. m_inWriteQueue makes a second entry on the
    // same connection a no-op, so nesting writeAlone and beginWrite does not deadlock on the
    // non-recursive mutex.
    if (!m_writeQueue || m_inWriteQueue)
        return;
    // Waits as long as SQLite's own busy timeout. On timeout nothing has started, so the caller
    // can simply retry.
    if (!m_writeQueue->try_lock_for(std::chrono::milliseconds(m_busyTimeoutMs)))
        throw TsqlError(TsqlError::LockTimeout,
                        QStringLiteral("Lock request time out period exceeded: the database was "
                                       "busy with other sessions' work; the statement was not "
                                       "run. Try again."));
    m_inWriteQueue = true;
}

void SqliteConnection::beginWrite() {
    enterWriteQueue();
    // IMMEDIATE takes SQLite's write lock at once, so a conflict surfaces here rather than at the
    // first write. A failed BEGIN leaves autocommit on, so throwError releases the queue.
    control(QStringLiteral("BEGIN IMMEDIATE"));
}

// Holds the queue around fn without opening a transaction; the queue is released whether fn
// returns or throws.
void SqliteConnection::writeAlone(const std::function<void()> &fn) {
    enterWriteQueue();
    try {
        fn();
    } catch (...) {
        releaseWriteQueue();
        throw;
    }
    releaseWriteQueue();
}

void SqliteConnection::commit() {
    // If COMMIT throws while SQLite still holds the transaction, the queue stays held and the
    // caller must call rollback to free it.
    control(QStringLiteral("COMMIT"));
    releaseWriteQueue();
}

void SqliteConnection::rollback() {
    // ROLLBACK is skipped when SQLite has already ended the transaction itself, since it would
    // fail with no transaction active; the queue is released either way.
    if (!sqlite3_get_autocommit(m_db))
        control(QStringLiteral("ROLLBACK"));
    releaseWriteQueue();
}

void SqliteConnection::control(const QString &sql) {
    // Prepared once and kept: these run around every write.
    run(sql, {}, {}, 0);
}

void SqliteConnection::releaseWriteQueue() {
    // The flag is cleared before unlocking, so a second call (for example the destructor after
    // rollback) never unlocks twice.
    if (m_inWriteQueue) {
        m_inWriteQueue = false;
        m_writeQueue->unlock();
    }
}

bool SqliteConnection::inTransaction() const {
    return !sqlite3_get_autocommit(m_db);
}

void SqliteConnection::savepoint(const QString &name) {
    exec(QStringLiteral("SAVEPOINT ") + quoted(name));
}

void SqliteConnection::releaseSavepoint(const QString &name) {
    exec(QStringLiteral("RELEASE ") + quoted(name));
}

void SqliteConnection::rollbackToSavepoint(const QString &name) {
    exec(QStringLiteral("ROLLBACK TO ") + quoted(name));
    // ROLLBACK TO undoes the work but keeps the savepoint open; the RELEASE removes it, so both
    // outcomes leave the same savepoint nesting.
    exec(QStringLiteral("RELEASE ") + quoted(name));
}

void SqliteConnection::setStatementTime(SqlDateTime time) {
    // tsql_now reads this through the state registered at open, so every call in one statement
    // sees the same instant.
    m_functionState.statementTimeMs = time.msSinceEpoch();
}

// On a hit the entry is spliced to the front (iterators in m_cacheIndex stay valid) and reset and
// unbound before reuse. On a miss the new statement goes in front. Past 128 entries, the least
// recently used one at the back is finalised and removed from both containers.
sqlite3_stmt *SqliteConnection::prepare(const QString &sql) {
    const auto it = m_cacheIndex.find(sql);
    if (it != m_cacheIndex.end()) {
        m_cache.splice(m_cache.begin(), m_cache, *it);
        sqlite3_stmt *stmt = m_cache.front().stmt;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // PERSISTENT tells SQLite the statement will be kept and reused many times.
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throwError(rc);
    m_cache.push_front({sql, stmt});
    m_cacheIndex.insert(sql, m_cache.begin());
    if (int(m_cache.size()) > CacheCapacity) {
        sqlite3_finalize(m_cache.back().stmt);
        m_cacheIndex.remove(m_cache.back().sql);
        m_cache.pop_back();
    }
    return stmt;
}

void SqliteConnection::bind(sqlite3_stmt *stmt, const std::vector<Value> &parameters) {
    // Value i goes to slot i+1, since ?1 is the first. Money binds its unit count and datetime its
    // milliseconds since the epoch, the same forms readColumn decodes.
    for (int i = 0; i < int(parameters.size()); ++i) {
        const Value &v = parameters[i];
        const int slot = i + 1;
        switch (v.type()) {
        case Value::Type::Null:
            sqlite3_bind_null(stmt, slot);
            break;
        case Value::Type::Integer:
            sqlite3_bind_int64(stmt, slot, v.asInteger());
            break;
        case Value::Type::Float:
            sqlite3_bind_double(stmt, slot, v.asFloat());
            break;
        case Value::Type::Money:
            sqlite3_bind_int64(stmt, slot, v.asMoney().units());
            break;
        case Value::Type::Text: {
            const QByteArray utf8 = v.asText().toUtf8();
            // TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed at
            // the end of this case.
            sqlite3_bind_text(stmt, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::DateTime:
            sqlite3_bind_int64(stmt, slot, v.asDateTime().msSinceEpoch());
            break;
        case Value::Type::Boolean:
            sqlite3_bind_int(stmt, slot, v.asBoolean() ? 1 : 0);
            break;
        case Value::Type::Blob:
            sqlite3_bind_blob(stmt, slot, v.asBlob().constData(), int(v.asBlob().size()),
                              SQLITE_TRANSIENT);
            break;
        }
    }
}

Value SqliteConnection::readColumn(sqlite3_stmt *stmt, int column, const SqlType &type) const {
    // Values are decoded by the declared type, not the stored kind. A REAL found in an integer,
    // money, datetime or bit column is rounded first, so 2.6 in an integer column reads as 3.
    const int storeType = sqlite3_column_type(stmt, column);
    if (storeType == SQLITE_NULL)
        return Value::null();
    const auto text = [&] {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt, column));
    };
    const auto integer = [&]() -> std::int64_t {
        if (storeType == SQLITE_FLOAT)
            return std::int64_t(std::llround(sqlite3_column_double(stmt, column)));
        return sqlite3_column_int64(stmt, column);
    };
    switch (type.valueType()) {
    case Value::Type::Null: // unknown type: keep the store's own kind
        switch (storeType) {
        case SQLITE_INTEGER:
            return Value::integer(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT:
            return Value::floating(sqlite3_column_double(stmt, column));
        case SQLITE_BLOB:
            // A blob leaves the inner switch and falls into the Blob case below; text and any
            // other kind are read as text.
            break;
        default:
            return Value::text(text());
        }
        [[fallthrough]];
    case Value::Type::Blob: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return Value::blob(QByteArray(p, sqlite3_column_bytes(stmt, column)));
    }
    case Value::Type::Integer:
        return Value::integer(integer());
    case Value::Type::Float:
        return Value::floating(sqlite3_column_double(stmt, column));
    case Value::Type::Money:
        return Value::money(Money::fromUnits(integer()));
    case Value::Type::Text:
        return Value::text(text());
    case Value::Type::DateTime:
        return Value::dateTime(SqlDateTime::fromMsSinceEpoch(integer()));
    case Value::Type::Boolean:
        return Value::boolean(integer() != 0);
    }
    return Value::null();
}

StoreResult SqliteConnection::run(const QString &sql, const std::vector<Value> &parameters,
                                  const std::vector<SqlType> &resultTypes, std::int64_t maxRows) {
    sqlite3_stmt *stmt = prepare(sql);
    bind(stmt, parameters);
    StoreResult result;
    const int columns = sqlite3_column_count(stmt);
    const SqlType unknown;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        // The statement is reset before throwing, so its cached copy can be stepped again on the
        // next use.
        if (rc != SQLITE_ROW) {
            sqlite3_reset(stmt);
            throwError(rc);
        }
        // The limit is checked after a row has been stepped. With maxRows 1, a second row sets
        // truncated without being read; maxRows 0 still steps once, which executes statements like
        // COMMIT; a negative maxRows reads every row.
        if (maxRows >= 0 && std::int64_t(result.rows.size()) >= maxRows) {
            result.truncated = true;
            break;
        }
        std::vector<Value> row;
        row.reserve(std::size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(
                readColumn(stmt, c, c < int(resultTypes.size()) ? resultTypes[c] : unknown));
        result.rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    // sqlite3_changes64 keeps the count of the connection's last write, so read-only statements
    // report 0 instead. lastInsertId is likewise whatever this connection last inserted.
    result.rowsAffected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes64(m_db);
    result.lastInsertId = sqlite3_last_insert_rowid(m_db);
    return result;
}

QString SqliteConnection::createTableSql(const TableDef &table) {
    // A single integral key column becomes the rowid alias; any other key is declared at table
    // level with WITHOUT ROWID. IDENTITY maps to AUTOINCREMENT, which SQLite allows only on that
    // alias, hence the check.
    const bool rowidKey =
        table.primaryKey.size() == 1 && table.columns[table.primaryKey[0]].type.isIntegral();
    const int identity = table.identityColumn();
    if (identity >= 0 && !(rowidKey && table.primaryKey[0] == identity))
        throw TsqlError(TsqlError::NotSupported,
                        QStringLiteral("Table '%1': this store supports an IDENTITY column only "
                                       "as the table's single-column primary key.")
                            .arg(table.name),
                        TsqlError::Scope::Statement);
    QStringList parts;
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const ColumnDef &c = table.columns[i];
        QString line = quoted(c.name) + u' ' + affinity(c.type);
        if (rowidKey && table.primaryKey[0] == i) {
            line += QStringLiteral(" PRIMARY KEY");
            if (c.identity)
                line += QStringLiteral(" AUTOINCREMENT");
        }
        // Text columns use tsql_ci, so keys, uniqueness and comparisons ignore case and trailing
        // blanks.
        if (c.type.isText())
            line += QStringLiteral(" COLLATE tsql_ci");
        if (!c.nullable)
            line += QStringLiteral(" NOT NULL");
        parts << line;
    }
    // STRICT makes SQLite reject values that do not fit the column type. That arrives as
    // SQLITE_CONSTRAINT_DATATYPE, which throwError turns into a conversion error.
    QString options = QStringLiteral(" STRICT");
    if (!rowidKey && !table.primaryKey.empty()) {
        QStringList keys;
        for (int i : table.primaryKey)
            keys << quoted(table.columns[i].name);
        parts << QStringLiteral("PRIMARY KEY (") + keys.join(u',') + u')';
        options += QStringLiteral(", WITHOUT ROWID");
    }
    return QStringLiteral("CREATE TABLE ") + quoted(table.storeName()) + QStringLiteral(" (") +
           parts.join(QStringLiteral(", ")) + u')' + options;
}

void SqliteConnection::createTable(const TableDef &table) {
    const std::vector<SqlType> none;
    // COLLATE NOCASE because T-SQL names ignore case. Any schema object of that name, not only a
    // table, raises ObjectExists before anything is created.
    const auto existing =
        run(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"),
            {Value::text(table.storeName())}, none, 1);
    if (!existing.rows.empty())
        throw TsqlError(TsqlError::ObjectExists,
                        QStringLiteral("There is already an object named '%1' in the database.")
                            .arg(table.name));
    exec(createTableSql(table));
    // The catalog row keeps the CREATE statement text that loadTableDefinitions returns. Inside a
    // write transaction the table and its row commit or roll back together.
    run(QStringLiteral("INSERT INTO tvk_catalog(db, name, definition) VALUES (?1, ?2, ?3)"),
        {Value::integer(int(table.database)), Value::text(table.name),
         Value::text(table.createStatement())},
        none, 0);
}

void SqliteConnection::dropTable(const TableDef &table) {
    exec(QStringLiteral("DROP TABLE ") + quoted(table.storeName()));
    run(QStringLiteral("DELETE FROM tvk_catalog WHERE db = ?1 AND name = ?2 COLLATE NOCASE"),
        {Value::integer(int(table.database)), Value::text(table.name)}, {}, 0);
}

std::vector<QString> SqliteConnection::loadTableDefinitions(DatabaseId database) {
    // ORDER BY rowid returns definitions in creation order. varchar(8000) only selects text
    // decoding, and -1 lifts the row limit.
    const auto result = run(QStringLiteral("SELECT definition FROM tvk_catalog WHERE db = ?1 "
                                           "ORDER BY rowid"),
                            {Value::integer(int(database))}, {SqlType::varchar(8000)}, -1);
    std::vector<QString> definitions;
    for (const auto &row : result.rows)
        definitions.push_back(row[0].asText());
    return definitions;
}

std::vector<TableDef> SqliteConnection::builtInViews() {
    std::vector<TableDef> views;
    // The view's two integer columns are described here instead of being read from tvk_catalog; a
    // store without the view yields an empty list.
    const auto found = run(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'view' AND "
                                          "name = 'UserofClass'"),
                           {}, {}, 1);
    if (found.rows.empty())
        return views;
    TableDef view;
    view.database = DatabaseId::Working;
    view.name = QStringLiteral("UserofClass");
    view.isView = true;
    for (const char *name : {"classid", "usercount"}) {
        ColumnDef column;
        column.name = QString::fromLatin1(name);
        column.type = SqlType::integer();
        column.nullable = false;
        view.columns.push_back(column);
    }
    views.push_back(std::move(view));
    return views;
}

qint64 SqliteConnection::schemaVersion() {
    const auto result = run(QStringLiteral("PRAGMA schema_version"), {}, {SqlType::bigint()}, 1);
    // An empty result yields 0.
    return result.rows.empty() ? 0 : result.rows[0][0].asInteger();
}

void SqliteConnection::backupTo(const QString &path) {
    // The copy is built under path.part and renamed only when complete, so a failed backup leaves
    // nothing under the final name. A leftover .part from an earlier attempt is deleted first.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3 *target = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &target,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close_v2(target);
        throw TsqlError(TsqlError::BackupFailed,
                        QStringLiteral("Cannot open backup device '%1': %2. BACKUP DATABASE is "
                                       "terminating abnormally.")
                            .arg(path, message));
    }
    // One step copies every page under one read transaction: a consistent snapshot, while
    // other sessions go on writing to the WAL.
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", m_db, "main");
    // A page count of -1 copies everything in one step; with no backup object, the target's error
    // code stands in.
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
    if (backup)
        sqlite3_backup_finish(backup);
    // The message is read before the target is closed, while the handle still holds it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(target));
    if (rc == SQLITE_DONE) {
        // A backup file is a plain rollback-journal database that opens on its own.
        rc = sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(target);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        QFile::remove(partial);
        throw TsqlError(TsqlError::BackupFailed,
                        QStringLiteral("Writing the backup to '%1' failed: %2. BACKUP DATABASE "
                                       "is terminating abnormally.")
                            .arg(path, message));
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(partial);
        throw TsqlError(TsqlError::BackupFailed,
                        QStringLiteral("Cannot write the backup file '%1'. BACKUP DATABASE is "
                                       "terminating abnormally.")
                            .arg(path));
    }
}

void SqliteConnection::throwError(int rc, const QString &context) {
    // When SQLite gave up the transaction on its own (a disk error), the next writer may go.
    if (m_db && sqlite3_get_autocommit(m_db))
        releaseWriteQueue();
    const QString message = context.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : context;
    // Errors raised by our own SQL functions carry their T-SQL number.
    if (message.startsWith(QLatin1String("TSQL"))) {
        const int colon = message.indexOf(u':');
        bool ok = false;
        // For "TSQL8134:Divide by zero error encountered.", the digits between "TSQL" and the
        // colon give 8134 and the rest becomes the message. If the digits do not parse, the
        // generic handling below applies.
        const int number = message.mid(4, colon - 4).toInt(&ok);
        if (ok)
            throw TsqlError(number, message.mid(colon + 1));
    }
    QString table, column;
    // Constraint messages are rewritten in T-SQL form. "NOT NULL constraint failed:
    // TVKHistory.R_x.note" reports column "note" of "TVKHistory.dbo.R_x".
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
        splitConstraintTarget(message, table, column);
        throw TsqlError(TsqlError::DuplicateKey,
                        QStringLiteral("Violation of PRIMARY KEY constraint on '%1'. Cannot insert "
                                       "duplicate key in object '%1'.")
                            .arg(displayTable(table)));
    case SQLITE_CONSTRAINT_NOTNULL:
        splitConstraintTarget(message, table, column);
        throw TsqlError(TsqlError::CannotInsertNull,
                        QStringLiteral("Cannot insert the value NULL into column '%1', table "
                                       "'%2'; column does not allow nulls.")
                            .arg(column, displayTable(table)));
    case SQLITE_CONSTRAINT_DATATYPE:
        throw TsqlError(TsqlError::ConversionFailed,
                        QStringLiteral("Conversion failed: %1.").arg(message));
    // Every busy and locked code becomes the same retryable lock timeout that enterWriteQueue
    // raises.
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_BUSY_TIMEOUT:
    case SQLITE_LOCKED:
        throw TsqlError(TsqlError::LockTimeout,
                        QStringLiteral("Lock request time out period exceeded: the database was "
                                       "busy with other sessions' work; the statement was not "
                                       "run. Try again."));
    default:
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("The store reported an error: %1").arg(message));
    }
}

} // namespace tvk::server
