/*
 * Builds a new store from nothing. It checks the administrator options, creates the store, runs
 * every working and history CREATE TABLE through a T-SQL session, adds the SQLite indexes,
 * triggers and view on the session's connection, and reloads the catalog. The administrator is
 * then written with every right in one write transaction, and demo data is loaded last when
 * requested.
 */
#include "StoreInitializer.h"

#include "DemoData.h"
#include "Schema.h"
#include "SqlSession.h"
#include "SqliteConnection.h"
#include "SqliteStore.h"

namespace tvk::server {

using tsql::TsqlError;

namespace {

// Only the first error of a failing batch is thrown; any further errors in the outcome are
// dropped.
void runOrThrow(tsql::SqlSession &session, const QString &batch) {
    const tsql::BatchOutcome outcome = session.runBatch(batch);
    if (!outcome.errors.empty())
        throw outcome.errors.front();
}

} // namespace

void StoreInitializer::initialize(SqliteStore &store, tsql::EngineEnvironment &environment,
                                  const InitOptions &options) {
    // Both options are checked before store.create(), so bad options stop the process before any
    // store is created.
    if (options.adminPassword.isEmpty())
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("The administrator needs a password (TVK_ADMIN_PASSWORD)."),
                        TsqlError::Scope::Batch);
    if (options.adminName.trimmed().isEmpty())
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("The administrator needs a name (--admin-name)."),
                        TsqlError::Scope::Batch);
    store.create();
    tsql::SqlSession session(environment);
    for (const QString &table : Schema::workingTables() + Schema::historyTables())
        runOrThrow(session, table);
    // A dynamic_cast to a reference throws std::bad_cast when the session's store is not a
    // SqliteConnection.
    auto &sqlite = dynamic_cast<SqliteConnection &>(session.store());
    Schema::installSqliteExtras(sqlite);
    // The catalog is reloaded after the extras, which were added directly through SQLite and not
    // by the session.
    session.reloadCatalog();

    session.inWriteTransaction([&] {
        session.execute(
            QStringLiteral("insert into operator(operatorname, operatorlevel, password) "
                           "values (@name, '管理员', pwdencrypt(@password))"),
            {{QStringLiteral("@name"), Value::text(options.adminName.trimmed())},
             {QStringLiteral("@password"), Value::text(options.adminPassword)}});
        QStringList grants;
        for (const QString &key : Schema::rightKeys())
            grants << QStringLiteral("[%1] = 1").arg(key);
        // The operator insert's trigger has just made a power row of zeros. This update sets every
        // right to 1 on the newest operator with that name, which is the one inserted above.
        session.execute(QStringLiteral("update power set ") + grants.join(u',') +
                            QStringLiteral(" where operid = (select max(operatorid) from "
                                           "operator where operatorname = @name)"),
                        {{QStringLiteral("@name"), Value::text(options.adminName.trimmed())}});
    });
    // Demo data is loaded after the transaction, using the same session and connection.
    if (options.demo)
        DemoData::load(session, sqlite, options);
}

} // namespace tvk::server
