#pragma once

#include "SqlDateTime.h"

#include <QString>

namespace tvk::test {

// The batches of the history screen that move old receipts into a pair of archive tables
// in TVKHistory (R_<name> for receiptreg rows, C_<name> for chargereg rows) and bring them
// back, statements joined by CR as the client joins them.
class ArchiveBatches {
public:
    static QString createReceiptTable(const QString &name);
    static QString createLineTable(const QString &name);
    // Sent once on the connection before moving or restoring.
    static QString abortOnError();
    // Moves every receipt paid before the moment, with its lines, in one transaction.
    static QString moveReceiptsPaidBefore(const QString &name, SqlDateTime moment);
    // Puts the archive's receipts and lines back and drops its tables, in one transaction.
    static QString restore(const QString &name);
};

} // namespace tvk::test
