#pragma once

#include "Ast.h"
#include "Binder.h"
#include "Catalog.h"
#include "Procedure.h"
#include "StoreConnection.h"
#include "TsqlError.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tvk::server {
class SqliteStore;
}

namespace tvk::tsql {

// What every session of one server shares: the store, the catalog snapshot, the database
// names, the procedures and a few settings. Thread-safe.
class EngineEnvironment {
public:
    struct Settings {
        server::DatabaseNames names;
        // The password a new operator starts with; empty when none is configured (then a new
        // operator has no password and cannot log in until one is set).
        QString initialOperatorPassword;
        // Files a backup must never overwrite (the store itself).
        QStringList protectedPaths;
    };

    EngineEnvironment(std::function<std::unique_ptr<server::StoreConnection>()> connect,
                      Settings settings, ProcedureRegistry procedures);

    std::unique_ptr<server::StoreConnection> connect() const { return m_connect(); }
    const server::DatabaseNames &names() const { return m_settings.names; }
    const Settings &settings() const { return m_settings; }
    const ProcedureRegistry &procedures() const { return m_procedures; }

    server::CatalogSnapshot catalog() const;
    void publishCatalog(server::CatalogSnapshot catalog);
    // Reads the catalog as the given connection sees it (its own uncommitted DDL included).
    static server::CatalogSnapshot loadCatalog(server::StoreConnection &connection);

private:
    std::function<std::unique_ptr<server::StoreConnection>()> m_connect;
    Settings m_settings;
    ProcedureRegistry m_procedures;
    mutable QMutex m_mutex;
    server::CatalogSnapshot m_catalog;
};

struct ResultSet {
    std::vector<ResultColumn> columns;
    std::vector<std::vector<Value>> rows;
    bool truncated = false;
};

// What a batch did: its result sets in order, the rows its writes changed, PRINT messages,
// and every error it met (in order). A batch with errors may still have done part of its
// work, exactly as T-SQL does unless XACT_ABORT is on.
struct BatchOutcome {
    std::vector<ResultSet> resultSets;
    std::int64_t rowsAffected = 0;
    QStringList messages;
    std::vector<TsqlError> errors;
};

using Variables = std::vector<std::pair<QString, Value>>; // "@name", value (type from value)

// One client's session: its store connection, variables, open transaction, XACT_ABORT and
// current database, and the batch interpreter that runs T-SQL text statement by statement.
class SqlSession final : public BindContext {
public:
    explicit SqlSession(EngineEnvironment &environment);
    ~SqlSession() override;

    // Parses and runs a batch. A syntax error refuses the whole batch before anything runs.
    // maxRows limits the rows read of each result set (< 0: all).
    BatchOutcome runBatch(QStringView text, std::int64_t maxRows = -1);

    // Runs one statement whose variables are given (for procedures and providers). Errors
    // are thrown. The parsed text is cached, so a procedure pays the parsing once.
    ResultSet query(const QString &text, const Variables &variables = {},
                    std::int64_t maxRows = -1);
    std::int64_t execute(const QString &text, const Variables &variables = {});

    // Runs fn inside a write transaction (or a savepoint when one is open); commits when fn
    // returns normally, undoes everything when it throws.
    void inWriteTransaction(const std::function<void()> &fn);

    server::StoreConnection &store() { return *m_store; }
    // Reads the catalog again (after DDL done behind the engine's back, at initialisation).
    void reloadCatalog() { refreshCatalog(); }
    EngineEnvironment &environment() { return m_environment; }
    // The time getdate() gives the statement that runs now.
    SqlDateTime now() const { return m_statementTime; }
    bool inTransaction() const { return m_tranCount > 0; }

    // BindContext
    const server::Catalog &catalog() const override { return *m_catalog; }
    server::DatabaseId currentDatabase() const override { return m_database; }
    const server::DatabaseNames &databaseNames() const override { return m_environment.names(); }
    std::optional<server::SqlType> variableType(const QString &name) const override;

private:
    struct SessionVariable {
        QString name;
        server::SqlType type;
        Value value;
    };
    class ProcedureCallImpl;

    bool executeStatement(const Statement &statement, BatchOutcome &outcome, std::int64_t maxRows);
    void dispatch(const Statement &statement, BatchOutcome &outcome, std::int64_t maxRows);
    void runSelect(const SelectStatement &s, BatchOutcome &outcome, std::int64_t maxRows);
    void runWrite(const BoundStatement &bound, BatchOutcome &outcome);
    void runDeclare(const DeclareStatement &s);
    void runSetOption(const SetOptionStatement &s);
    void runExecute(const ExecuteStatement &s, BatchOutcome &outcome);
    void runBegin();
    void runCommit();
    void runRollback();
    void runUse(const UseStatement &s);
    void runBackup(const BackupStatement &s);
    void runCreateTable(const CreateTableStatement &s);
    void runDropTable(const DropTableStatement &s);

    Value evaluate(const Expr &expression, std::optional<server::SqlType> target);
    std::vector<Value> parameterValues(const BoundStatement &bound) const;
    server::StoreResult runBound(const BoundStatement &bound, std::int64_t maxRows);
    void withWriteLock(const std::function<void()> &fn);
    void afterInsert(const BoundStatement &bound, std::int64_t previousMaxOperator);
    void rollbackAll();
    void refreshCatalog();
    void setVariable(const QString &name, const Value &value);
    SessionVariable *findVariable(const QString &name);
    const SessionVariable *findVariable(const QString &name) const;
    void startStatement();
    std::shared_ptr<const Batch> parseCached(const QString &text);
    const BoundStatement &bindCached(const QString &text, const Statement &statement);
    void callProcedure(const ProcedureDef &procedure, std::vector<Value> &arguments,
                       const std::vector<bool> &outputs, int &status);

    EngineEnvironment &m_environment;
    std::unique_ptr<server::StoreConnection> m_store;
    server::CatalogSnapshot m_catalog;
    bool m_catalogLocal = false; // this session changed the catalog in its open transaction
    server::DatabaseId m_database = server::DatabaseId::Working;
    std::vector<SessionVariable> m_variables;
    std::vector<std::vector<SessionVariable>> m_savedVariables; // statement-level variable frames
    int m_tranCount = 0;
    bool m_xactAbort = false;
    int m_error = 0;
    std::int64_t m_rowCount = 0;
    std::int64_t m_identity = 0;
    bool m_identitySet = false;
    SqlDateTime m_statementTime;
    int m_savepointCounter = 0;
    QHash<QString, std::shared_ptr<const Batch>> m_parseCache;
    struct CachedBinding {
        server::CatalogSnapshot catalog; // keeps the tables the binding points at alive
        BoundStatement bound;
    };
    QHash<QString, CachedBinding> m_bindCache;
};

} // namespace tvk::tsql
