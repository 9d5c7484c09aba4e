/*
 * Makes, checks and opens the store file. create() refuses an existing path, lets SQLite create an
 * empty file, then uses a SqliteConnection to lay down four bookkeeping tables and record a format
 * marker. checkExisting() accepts a file only when that marker reads back exactly. connect()
 * builds a new connection from the same options on each call and does not check the file itself.
 */
#include "SqliteStore.h"

#include "SqliteConnection.h"
#include "TsqlError.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace tvk::server {

using tsql::TsqlError;

namespace {
// Format marker that create() writes and checkExisting() compares; a file carrying any other value
// is rejected as not a store.
const char *const StoreFormat = "tvk-store-1";
}

SqliteStore::SqliteStore(SqliteOptions options)
    : m_options(std::move(options)) {}

bool SqliteStore::exists() const {
    return QFileInfo::exists(m_options.path);
}

void SqliteStore::create() {
    if (exists())
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("The store %1 exists already; it is never overwritten.")
                            .arg(m_options.path),
                        TsqlError::Scope::Batch);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_options.path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The error text is read before the handle is closed; SQLite leaves db null only when it could
    // not allocate a handle, hence the fallback text.
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw TsqlError(
            TsqlError::ServerError,
            QStringLiteral("Cannot create the store %1: %2").arg(m_options.path, message),
            TsqlError::Scope::Batch);
    SqliteConnection connection(m_options);
    // The tables go in within one transaction, but the format row follows as a separate statement.
    // A file whose format insert fails therefore has tables but no marker: checkExisting() refuses
    // it, and so does create(), because the file exists.
    connection.exec(QStringLiteral(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE tvk_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) STRICT;"
        "CREATE TABLE tvk_catalog(db INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, "
        "  definition TEXT NOT NULL, PRIMARY KEY(db, name)) STRICT;"
        "CREATE TABLE tvk_device(name TEXT PRIMARY KEY COLLATE NOCASE, kind TEXT NOT NULL, "
        "  path TEXT NOT NULL) STRICT;"
        "CREATE TABLE tvk_receipt_day(day INTEGER PRIMARY KEY, last INTEGER NOT NULL) STRICT;"
        "COMMIT;"));
    connection.run(QStringLiteral("INSERT INTO tvk_meta(key, value) VALUES ('format', ?1)"),
                   {Value::text(QString::fromLatin1(StoreFormat))}, {}, 0);
}

void SqliteStore::checkExisting() const {
    if (!exists())
        throw TsqlError(
            TsqlError::ServerError,
            QStringLiteral("There is no store at %1; create it with --init.").arg(m_options.path),
            TsqlError::Scope::Batch);
    SqliteConnection connection(m_options);
    QString format;
    try {
        const auto result =
            connection.run(QStringLiteral("SELECT value FROM tvk_meta WHERE key = 'format'"), {},
                           {SqlType::varchar(100)}, 1);
        // No matching row leaves format empty, which fails the comparison below just as a failed
        // read does.
        if (!result.rows.empty())
            format = result.rows[0][0].asText();
    } catch (const TsqlError &) {
        // Not one of our stores; reported below.
    }
    if (format != QLatin1String(StoreFormat))
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("%1 is not a TVK store.").arg(m_options.path),
                        TsqlError::Scope::Batch);
}

std::unique_ptr<StoreConnection> SqliteStore::connect() const {
    return std::make_unique<SqliteConnection>(m_options);
}

} // namespace tvk::server
