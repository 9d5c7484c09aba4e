#pragma once

#include <QString>

namespace tvk::tsql {
class EngineEnvironment;
}

namespace tvk::server {

class SqliteStore;

struct InitOptions {
    QString adminName = QStringLiteral("admin");
    QString adminPassword; // required: never a built-in value
    bool demo = false;
    int demoSubscribers = 50;
};

// Creates a new store with both databases, their tables, and one administrator holding every
// right; with demo, also the demo data set. Refuses to touch an existing store.
class StoreInitializer {
public:
    static void initialize(SqliteStore &store, tsql::EngineEnvironment &environment,
                           const InitOptions &options);
};

} // namespace tvk::server
