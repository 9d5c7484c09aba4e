#include "WriteTransaction.h"

namespace tvk::bench {

WriteTransaction::WriteTransaction(SqliteDatabase &db)
    : m_db(db) {
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

WriteTransaction::~WriteTransaction() {
    if (!m_open)
        return;
    try {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &) {
        // SQLite may have rolled back already (after an I/O error); nothing is left to undo.
    }
}

void WriteTransaction::commit() {
    m_db.exec(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace tvk::bench
