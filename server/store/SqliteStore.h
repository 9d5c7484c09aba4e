#pragma once

#include "StoreConnection.h"

#include <QString>
#include <memory>
#include <mutex>

namespace tvk::server {

struct SqliteOptions {
    QString path;                // the store file: both databases live in it
    bool synchronousFull = true; // a commit survives a power loss (else: survives a crash)
    // How long a writer waits for another's transaction; below the clients' own 30 s wait,
    // so a client hears "busy" from the server rather than a timeout of its own.
    int busyTimeoutMs = 15000;
    int cacheKiB = 4096; // page cache per connection
    // Writers of one server queue here before they take the store's write lock, so a writer
    // is woken the moment the one before it commits instead of polling for the lock.
    std::shared_ptr<std::timed_mutex> writeQueue;
};

// The embedded SQLite store: one file in WAL mode, one connection per session. Readers never
// block writers; writers take the lock in turn.
class SqliteStore {
public:
    explicit SqliteStore(SqliteOptions options);

    // Creates the file with the store's own bookkeeping tables; fails when it exists.
    void create();
    // Checks that the file exists and is a TVK store.
    void checkExisting() const;
    bool exists() const;

    std::unique_ptr<StoreConnection> connect() const;
    const SqliteOptions &options() const { return m_options; }

private:
    SqliteOptions m_options;
};

} // namespace tvk::server
