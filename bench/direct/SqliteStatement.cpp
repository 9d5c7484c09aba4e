/*
 * Wraps one prepared sqlite3 statement: binding, stepping and column reads, with every SQLite
 * error turned into an exception carrying the connection's message.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>
#include <stdexcept>

namespace tvk::bench {

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot prepare ") + utf8.constData() + ": " +
                                 sqlite3_errmsg(m_db));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

SqliteStatement &SqliteStatement::bind(int slot, qint64 value) {
    if (sqlite3_bind_int64(m_statement, slot, value) != SQLITE_OK)
        fail();
    return *this;
}

SqliteStatement &SqliteStatement::bind(int slot, const QString &value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the UTF-8 buffer is
    // gone once bind returns.
    if (sqlite3_bind_text(m_statement, slot, utf8.constData(), int(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // On an error the statement is reset before throwing, so its next use starts over; its
    // bindings are kept.
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_statement);
        fail();
    }
    // This also clears the bindings, so a finished statement never carries values into its next
    // use.
    reset();
    return false;
}

void SqliteStatement::execute() {
    // Any rows are stepped through and discarded.
    while (step()) {
    }
}

void SqliteStatement::reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its byte count, the order SQLite requires; a NULL column gives an
    // empty string.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

void SqliteStatement::fail() const {
    throw std::runtime_error(sqlite3_errmsg(m_db));
}

} // namespace tvk::bench
