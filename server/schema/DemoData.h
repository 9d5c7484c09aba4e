#pragma once

namespace tvk::tsql {
class SqlSession;
}

namespace tvk::server {

class SqliteConnection;
struct InitOptions;

// The demo data set, in Chinese: subscriber types with their fees, program classes and
// programs, custom service items, two counter operators, and subscribers with status rows;
// the first two thousand subscribers also get their opening history, receipts with charge
// lines, and log lines over the past months. Deterministic for a given day: the same
// generator sequence every time, with dates counted back from the day of loading.
// Subscribers are written in bulk, so a million of them load in seconds.
class DemoData {
public:
    static void load(tsql::SqlSession &session, SqliteConnection &connection,
                     const InitOptions &options);
};

} // namespace tvk::server
