/*
 * Runs parsed T-SQL batches for one client session against its own store connection. runBatch
 * parses the text, executeStatement wraps each statement with error handling, and dispatch sends
 * it by kind to a run* method. Those methods bind the statement through Binder into store SQL and
 * run it with runBound, which fills each placeholder from a constant, a session variable or a
 * system value. Across the statements of a batch the session keeps its variables, transaction
 * count, @@error, @@rowcount and @@identity, plus a catalog snapshot shared through
 * EngineEnvironment and reloaded after DDL or rollback. query and execute let procedures run one
 * statement with their own variables, going through a parse cache and a bind cache.
 */
#include "SqlSession.h"

#include "AstPrinter.h"
#include "Parser.h"
#include "SqlDialect.h"
#include "ValueCoercion.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopeGuard>

namespace tvk::tsql {

using server::CatalogSnapshot;
using server::DatabaseId;
using server::SqlType;
using server::TableDef;

namespace {

// Thrown to leave nested statements (IF, BEGIN ... END) when the batch must stop.
struct StopBatch {};

// Every connection gets the same SQLite dialect; the connection argument is not examined. The
// static object is built on the first call.
const SqlDialect &dialectFor(const server::StoreConnection &) {
    static const SqliteDialect sqlite;
    return sqlite;
}

// Chooses the SQL type a variable passed to query or execute takes, from its runtime value. Text
// becomes nvarchar(4000), blobs varbinary(8000), and NULL the unknown type, so a NULL argument
// carries no fixed type into the binder.
SqlType typeOfValue(const Value &v) {
    switch (v.type()) {
    case Value::Type::Integer:
        return SqlType::bigint();
    case Value::Type::Float:
        return SqlType::floating();
    case Value::Type::Money:
        return SqlType::money();
    case Value::Type::Text:
        return SqlType(SqlType::Kind::NVarChar, 4000);
    case Value::Type::DateTime:
        return SqlType::dateTime();
    case Value::Type::Boolean:
        return SqlType::bit();
    case Value::Type::Blob:
        return SqlType(SqlType::Kind::VarBinary, 8000);
    case Value::Type::Null:
        return SqlType::unknown();
    }
    return SqlType::unknown();
}

// The option arrives upper-cased from runSetOption. NOCOUNT is accepted whether ON or OFF; the
// listed options only when turned ON, so SET ANSI_NULLS OFF returns false and is refused.
bool isHarmlessOption(const QString &option, bool on) {
    // Options whose value only restates how this server behaves anyway.
    static const QStringList alwaysOn = {
        QStringLiteral("ANSI_NULLS"),        QStringLiteral("ANSI_PADDING"),
        QStringLiteral("ANSI_WARNINGS"),     QStringLiteral("ARITHABORT"),
        QStringLiteral("QUOTED_IDENTIFIER"), QStringLiteral("CONCAT_NULL_YIELDS_NULL"),
        QStringLiteral("ANSI_NULL_DFLT_ON"),
    };
    if (option == u"NOCOUNT")
        return true;
    return on && alwaysOn.contains(option);
}

} // namespace

// ---- ProcedureRegistry -------------------------------------------------------------------

void ProcedureRegistry::add(ProcedureDef procedure) {
    // Stored under the case-folded name so find matches regardless of case; a second procedure
    // with the same folded name replaces the first.
    const QString key = procedure.name.toCaseFolded();
    m_procedures.insert(key, std::move(procedure));
}

const ProcedureDef *ProcedureRegistry::find(QStringView name) const {
    // The returned pointer points into the hash and stays valid only while the registry is not
    // changed.
    const auto it = m_procedures.constFind(name.toString().toCaseFolded());
    return it == m_procedures.constEnd() ? nullptr : &*it;
}

// ---- EngineEnvironment -------------------------------------------------------------------

EngineEnvironment::EngineEnvironment(
    std::function<std::unique_ptr<server::StoreConnection>()> connect, Settings settings,
    ProcedureRegistry procedures)
    : m_connect(std::move(connect))
    , m_settings(std::move(settings))
    , m_procedures(std::move(procedures)) {}

// Null until some session has loaded and published a catalog; SqlSession's constructor handles
// that case.
CatalogSnapshot EngineEnvironment::catalog() const {
    QMutexLocker lock(&m_mutex);
    return m_catalog;
}

// An equal version also replaces the stored snapshot, so a reload after DDL with an unchanged
// version number still takes effect.
void EngineEnvironment::publishCatalog(CatalogSnapshot catalog) {
    QMutexLocker lock(&m_mutex);
    // A snapshot read before another session's DDL must not replace a newer one.
    if (!m_catalog || catalog->version() >= m_catalog->version())
        m_catalog = std::move(catalog);
}

// Builds a new catalog from the store: each stored definition text of the working and history
// databases is parsed again as SQL and turned into a TableDef. A definition that fails to parse,
// is not one CREATE TABLE, or fails conversion aborts the whole load with a batch-scoped error.
// The version comes from the store's schema version, which publishCatalog compares.
CatalogSnapshot EngineEnvironment::loadCatalog(server::StoreConnection &connection) {
    auto catalog = std::make_shared<server::Catalog>();
    catalog->setVersion(connection.schemaVersion());
    for (const DatabaseId db : {DatabaseId::Working, DatabaseId::History}) {
        for (const QString &definition : connection.loadTableDefinitions(db)) {
            auto parsed = Parser::parse(definition);
            if (std::holds_alternative<ParseError>(parsed))
                throw TsqlError(TsqlError::ServerError,
                                QStringLiteral("The catalog holds a definition this server cannot "
                                               "read: %1")
                                    .arg(std::get<ParseError>(parsed).message),
                                TsqlError::Scope::Batch);
            const Batch &batch = std::get<Batch>(parsed);
            if (batch.statements.size() != 1 ||
                batch.statements[0]->kind != StatementKind::CreateTable)
                throw TsqlError(TsqlError::ServerError,
                                QStringLiteral("The catalog holds a definition that is not a "
                                               "CREATE TABLE."),
                                TsqlError::Scope::Batch);
            TableDef def;
            QString error;
            if (!TableDef::fromCreateStatement(batch.statements[0]->as<CreateTableStatement>(), db,
                                               def, &error))
                throw TsqlError(TsqlError::ServerError, error, TsqlError::Scope::Batch);
            catalog->add(std::move(def));
        }
    }
    // Built-in views are added after all tables of both databases.
    for (TableDef view : connection.builtInViews())
        catalog->add(std::move(view));
    return catalog;
}

// ---- SqlSession --------------------------------------------------------------------------

class SqlSession::ProcedureCallImpl final : public ProcedureCall {
public:
    // Keeps references to the session and to the caller's argument vector, so it must not outlive
    // callProcedure. Outputs are written into the same vector as the arguments: after
    // setOutput(i), argument(i) returns the new value.
    ProcedureCallImpl(SqlSession &session, std::vector<Value> &arguments)
        : m_session(session)
        , m_arguments(arguments) {}
    // at() throws std::out_of_range for an index outside the parameter list.
    const Value &argument(int index) const override { return m_arguments.at(std::size_t(index)); }
    void setOutput(int index, Value value) override {
        m_arguments.at(std::size_t(index)) = std::move(value);
    }
    SqlSession &session() override { return m_session; }

private:
    SqlSession &m_session;
    std::vector<Value> &m_arguments;
};

// Opens this session's store connection. If no catalog is published yet, the first session loads
// it through its own connection and publishes it for the sessions after it.
SqlSession::SqlSession(EngineEnvironment &environment)
    : m_environment(environment)
    , m_store(environment.connect()) {
    m_catalog = m_environment.catalog();
    if (!m_catalog) {
        m_catalog = EngineEnvironment::loadCatalog(*m_store);
        m_environment.publishCatalog(m_catalog);
    }
}

// A TsqlError from rollback is swallowed so the destructor does not throw.
SqlSession::~SqlSession() {
    // A session that ends inside a transaction (the client went away) leaves nothing behind.
    if (m_store && m_store->inTransaction()) {
        try {
            m_store->rollback();
        } catch (const TsqlError &) {
            // The connection closes next, which undoes the transaction anyway.
        }
    }
}

// nullopt means the name is not declared in the current variable set.
std::optional<SqlType> SqlSession::variableType(const QString &name) const {
    const SessionVariable *v = findVariable(name);
    if (!v)
        return std::nullopt;
    return v->type;
}

// Linear search with case-insensitive names, so @Card and @card are one variable.
SqlSession::SessionVariable *SqlSession::findVariable(const QString &name) {
    for (SessionVariable &v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Const twin of the lookup above, used where the session is read only, such as parameterValues.
const SqlSession::SessionVariable *SqlSession::findVariable(const QString &name) const {
    for (const SessionVariable &v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// The new value is converted to the declared type before it is stored, so a variable always holds
// a value of its own type.
void SqlSession::setVariable(const QString &name, const Value &value) {
    SessionVariable *v = findVariable(name);
    if (!v)
        throw TsqlError(TsqlError::MustDeclareVariable,
                        QStringLiteral("Must declare the scalar variable \"%1\".").arg(name),
                        TsqlError::Scope::Batch);
    v->value = coerceValue(value, v->type);
}

// One timestamp per statement is handed to the store, so every now() within the statement agrees.
// Only outside any transaction does the session take the newest published catalog; inside one it
// keeps its snapshot, so tables it bound against do not change under it.
void SqlSession::startStatement() {
    m_statementTime = SqlDateTime::now();
    m_store->setStatementTime(m_statementTime);
    if (m_tranCount == 0 && !m_store->inTransaction()) {
        if (CatalogSnapshot shared = m_environment.catalog())
            m_catalog = std::move(shared);
    }
}

// A parse error stops the batch before any statement runs, and its line is carried into the error.
BatchOutcome SqlSession::runBatch(QStringView text, std::int64_t maxRows) {
    BatchOutcome outcome;
    auto parsed = Parser::parse(text);
    if (std::holds_alternative<ParseError>(parsed)) {
        const ParseError &error = std::get<ParseError>(parsed);
        TsqlError e(error.number, error.message, TsqlError::Scope::Batch);
        e.setLine(error.location.line);
        outcome.errors.push_back(e);
        return outcome;
    }
    const Batch &batch = std::get<Batch>(parsed);
    // Variables and the current database are reset for each batch, so DECLARE and USE last one
    // batch only.
    m_variables.clear();
    m_database = DatabaseId::Working;
    try {
        for (const StatementPtr &statement : batch.statements) {
            // executeStatement returns false on a batch-scoped error or under XACT_ABORT, ending
            // the batch.
            if (!executeStatement(*statement, outcome, maxRows))
                break;
        }
    } catch (const StopBatch &) {
        // A nested statement stopped the batch; its error is recorded already.
    }
    if (m_tranCount > 0) {
        // Transactions never span batches here: a client that went away between two batches
        // would otherwise hold the store's write lock.
        rollbackAll();
        // This error is appended after any errors the statements themselves recorded.
        outcome.errors.emplace_back(TsqlError::TransactionLeftOpen,
                                    QStringLiteral("The batch ended inside a transaction; the "
                                                   "transaction was rolled back."));
    }
    return outcome;
}

// If and Block neither start a statement nor reset @@error here: the If case starts its own for
// the condition, and each inner statement comes back through this method. On success @@error
// becomes 0. A TsqlError gets the statement's line unless it already has one, is recorded, and
// sets @@error to its number. Returns false when the enclosing batch or block must stop.
bool SqlSession::executeStatement(const Statement &statement, BatchOutcome &outcome,
                                  std::int64_t maxRows) {
    try {
        if (statement.kind != StatementKind::If && statement.kind != StatementKind::Block)
            startStatement();
        dispatch(statement, outcome, maxRows);
        if (statement.kind != StatementKind::If && statement.kind != StatementKind::Block)
            m_error = 0;
        return true;
    } catch (TsqlError &e) {
        if (e.line() == 0)
            e.setLine(statement.location.line);
        outcome.errors.push_back(e);
        m_error = e.number();
        // The session still counts a transaction but the store has none open.
        if (m_tranCount > 0 && !m_store->inTransaction()) {
            // The store abandoned the transaction (a disk or lock failure).
            m_tranCount = 0;
            refreshCatalog();
        }
        // A statement-scoped error without XACT_ABORT lets the next statement run and leaves an
        // open transaction open.
        if (e.scope() == TsqlError::Scope::Batch || m_xactAbort) {
            if (m_tranCount > 0)
                rollbackAll();
            return false;
        }
        return true;
    }
}

// Each write gets a fresh Binder built over this session and the store's dialect.
void SqlSession::dispatch(const Statement &statement, BatchOutcome &outcome, std::int64_t maxRows) {
    const SqlDialect &dialect = dialectFor(*m_store);
    switch (statement.kind) {
    case StatementKind::Select:
        runSelect(statement.as<SelectStatement>(), outcome, maxRows);
        return;
    case StatementKind::Insert:
        runWrite(Binder(*this, dialect).insert(statement.as<InsertStatement>()), outcome);
        return;
    case StatementKind::Update:
        runWrite(Binder(*this, dialect).update(statement.as<UpdateStatement>()), outcome);
        return;
    case StatementKind::Delete:
        runWrite(Binder(*this, dialect).remove(statement.as<DeleteStatement>()), outcome);
        return;
    case StatementKind::Declare:
        runDeclare(statement.as<DeclareStatement>());
        return;
    case StatementKind::SetVariable: {
        const auto &s = statement.as<SetVariableStatement>();
        // SET on an undeclared variable is a batch-scoped error; the value is evaluated toward the
        // variable's own type, then @@rowcount becomes 1.
        const auto type = variableType(s.name);
        if (!type)
            throw TsqlError(TsqlError::MustDeclareVariable,
                            QStringLiteral("Must declare the scalar variable \"%1\".").arg(s.name),
                            TsqlError::Scope::Batch);
        setVariable(s.name, evaluate(*s.value, *type));
        m_rowCount = 1;
        return;
    }
    case StatementKind::SetOption:
        runSetOption(statement.as<SetOptionStatement>());
        return;
    case StatementKind::Execute:
        runExecute(statement.as<ExecuteStatement>(), outcome);
        return;
    case StatementKind::BeginTransaction:
        runBegin();
        return;
    case StatementKind::Commit:
        runCommit();
        return;
    case StatementKind::Rollback:
        runRollback();
        return;
    // The condition is bound as a one-row query. It holds only when the first column is non-NULL
    // and non-zero, so a NULL condition takes the ELSE branch. @@error is reset after the
    // condition. When the chosen branch stops, StopBatch unwinds through every enclosing If and
    // Block up to runBatch.
    case StatementKind::If: {
        const auto &s = statement.as<IfStatement>();
        startStatement();
        const BoundStatement bound = Binder(*this, dialectFor(*m_store)).condition(*s.condition);
        const server::StoreResult result = runBound(bound, 1);
        const bool holds = !result.rows.empty() && !result.rows[0][0].isNull() &&
                           result.rows[0][0].asInteger() != 0;
        m_error = 0;
        const Statement *branch = holds ? s.thenBranch.get() : s.elseBranch.get();
        if (branch && !executeStatement(*branch, outcome, maxRows))
            throw StopBatch{};
        return;
    }
    // The first inner statement that stops the batch ends the block and, by StopBatch, the whole
    // batch.
    case StatementKind::Block:
        for (const StatementPtr &inner : statement.as<BlockStatement>().statements) {
            if (!executeStatement(*inner, outcome, maxRows))
                throw StopBatch{};
        }
        return;
    case StatementKind::Use:
        runUse(statement.as<UseStatement>());
        return;
    case StatementKind::Backup:
        runBackup(statement.as<BackupStatement>());
        // The message is added only when runBackup returned without throwing.
        outcome.messages << QStringLiteral("BACKUP DATABASE successfully processed.");
        return;
    case StatementKind::CreateTable:
        runCreateTable(statement.as<CreateTableStatement>());
        return;
    case StatementKind::DropTable:
        runDropTable(statement.as<DropTableStatement>());
        return;
    // PRINT evaluates toward nvarchar(4000); a NULL value prints as an empty line.
    case StatementKind::Print: {
        const Value v =
            evaluate(*statement.as<PrintStatement>().value, SqlType(SqlType::Kind::NVarChar, 4000));
        outcome.messages << (v.isNull() ? QString() : v.asText());
        return;
    }
    }
}

// Produces one value per entry of bound.parameters, in the same order, as the store expects them
// for the placeholders. An undeclared variable yields NULL here rather than an error.
std::vector<Value> SqlSession::parameterValues(const BoundStatement &bound) const {
    std::vector<Value> values;
    values.reserve(bound.parameters.size());
    for (const ParameterRef &p : bound.parameters) {
        if (p.kind == ParameterRef::Kind::Constant) {
            values.push_back(p.value);
            continue;
        }
        if (p.kind == ParameterRef::Kind::Variable) {
            const SessionVariable *v = findVariable(p.name);
            values.push_back(v ? v->value : Value::null());
            continue;
        }
        // A system value other than the listed ones yields the working database's name.
        if (p.name == u"@@error")
            values.push_back(Value::integer(m_error));
        else if (p.name == u"@@rowcount")
            values.push_back(Value::integer(m_rowCount));
        else if (p.name == u"@@trancount")
            values.push_back(Value::integer(m_tranCount));
        else if (p.name == u"@@identity")
            values.push_back(m_identitySet ? Value::integer(m_identity) : Value::null());
        else if (p.name == u"@@version")
            values.push_back(Value::text(
                QStringLiteral("TVK server 2.2 (T-SQL subset on %1)").arg(m_store->dialect())));
        else
            values.push_back(Value::text(m_environment.names().working));
    }
    return values;
}

// The result types from the binder go with the SQL, so the store can return values in the expected
// representation.
server::StoreResult SqlSession::runBound(const BoundStatement &bound, std::int64_t maxRows) {
    return m_store->run(bound.sql, parameterValues(bound), bound.resultTypes(), maxRows);
}

// Evaluates one expression by running it as a one-row statement in the store; no row or no column
// yields NULL. Without a target the binder picks the type.
Value SqlSession::evaluate(const Expr &expression, std::optional<SqlType> target) {
    const BoundStatement bound = Binder(*this, dialectFor(*m_store)).scalar(expression, target);
    const server::StoreResult result = runBound(bound, 1);
    if (result.rows.empty() || result.rows[0].empty())
        return Value::null();
    return result.rows[0][0];
}

void SqlSession::runSelect(const SelectStatement &s, BatchOutcome &outcome, std::int64_t maxRows) {
    const BoundStatement bound = Binder(*this, dialectFor(*m_store)).select(s);
    server::StoreResult result = runBound(bound, maxRows);
    // @@rowcount counts the rows returned, which may be cut to maxRows; truncated then tells the
    // client.
    m_rowCount = std::int64_t(result.rows.size());
    ResultSet set;
    set.columns = bound.columns;
    set.rows = std::move(result.rows);
    set.truncated = result.truncated;
    outcome.resultSets.push_back(std::move(set));
}

// If a transaction is open, in the session or in the store, fn just joins it. Otherwise the
// store's write transaction is begun, committed when fn returns, and rolled back before any
// exception propagates.
void SqlSession::withWriteLock(const std::function<void()> &fn) {
    if (m_tranCount > 0 || m_store->inTransaction()) {
        fn();
        return;
    }
    m_store->beginWrite();
    try {
        fn();
    } catch (...) {
        m_store->rollback();
        throw;
    }
    m_store->commit();
}

// Inside an open transaction fn gets its own savepoint, named from an increasing counter (tvk_sp1,
// tvk_sp2, ...), so a failure undoes only fn's work and leaves the outer transaction running; the
// counter keeps nested savepoint names distinct. Outside any transaction this is withWriteLock.
void SqlSession::inWriteTransaction(const std::function<void()> &fn) {
    if (m_tranCount > 0 || m_store->inTransaction()) {
        const QString savepoint = QStringLiteral("tvk_sp%1").arg(++m_savepointCounter);
        m_store->savepoint(savepoint);
        try {
            fn();
        } catch (...) {
            m_store->rollbackToSavepoint(savepoint);
            throw;
        }
        m_store->releaseSavepoint(savepoint);
        return;
    }
    withWriteLock(fn);
}

void SqlSession::runWrite(const BoundStatement &bound, BatchOutcome &outcome) {
    const TableDef *target = bound.target;
    // Set for an INSERT into the working database's operator table while an initial operator
    // password is configured; such inserts need the extra steps below inside one transaction.
    const bool newOperators = target && target->database == DatabaseId::Working &&
                              target->name.compare(u"operator", Qt::CaseInsensitive) == 0 &&
                              bound.sql.startsWith(QLatin1String("INSERT")) &&
                              !m_environment.settings().initialOperatorPassword.isEmpty();
    server::StoreResult result;
    // Any other write outside a transaction goes through writeAlone.
    if (!newOperators && m_tranCount == 0 && !m_store->inTransaction()) {
        // One statement on its own commits by itself: no transaction statements around it.
        m_store->writeAlone([&] { result = runBound(bound, -1); });
    } else {
        withWriteLock([&] {
            std::int64_t previousMax = 0;
            if (newOperators) {
                // The highest id before the insert marks the new rows: with a maximum of 7, every
                // row whose operatorid exceeds 7 afterwards counts as new. An empty table or NULL
                // maximum leaves 0.
                const ResultSet max = query(QStringLiteral("select max(operatorid) from operator"));
                if (!max.rows.empty() && !max.rows[0][0].isNull())
                    previousMax = max.rows[0][0].asInteger();
            }
            result = runBound(bound, -1);
            if (newOperators)
                afterInsert(bound, previousMax);
        });
    }
    // outcome.rowsAffected sums over the batch, while @@rowcount holds only this statement's
    // count.
    outcome.rowsAffected += result.rowsAffected;
    m_rowCount = result.rowsAffected;
    // @@identity changes only after an INSERT into a table with an identity column that added at
    // least one row; other writes keep the previous value.
    if (target && target->identityColumn() >= 0 && bound.sql.startsWith(QLatin1String("INSERT")) &&
        result.rowsAffected > 0) {
        m_identity = result.lastInsertId;
        m_identitySet = true;
    }
}

// Only new rows whose password is NULL get the initial password, so an operator inserted with an
// explicit password keeps it. The update goes through execute, so its text is parsed and bound
// once and then served from the caches.
void SqlSession::afterInsert(const BoundStatement &, std::int64_t previousMaxOperator) {
    // A new operator starts with the configured initial password (never a built-in one) and,
    // through the database, with no rights.
    execute(QStringLiteral("update operator set password = pwdencrypt(@initial) "
                           "where operatorid > @previous and password is null"),
            {{QStringLiteral("@initial"),
              Value::text(m_environment.settings().initialOperatorPassword)},
             {QStringLiteral("@previous"), Value::integer(previousMaxOperator)}});
}

// A name already declared in this batch is a batch-scoped error, and a type that cannot be
// resolved fails with 2715. An initial value is evaluated toward the declared type and coerced
// again before the variable is added.
void SqlSession::runDeclare(const DeclareStatement &s) {
    for (const VariableDeclaration &d : s.variables) {
        if (findVariable(d.name))
            throw TsqlError(TsqlError::VariableAlreadyDeclared,
                            QStringLiteral("The variable name '%1' has already been declared. "
                                           "Variable names must be unique within a query batch "
                                           "or stored procedure.")
                                .arg(d.name),
                            TsqlError::Scope::Batch);
        QString error;
        const auto type = SqlType::fromDataType(d.type, &error);
        if (!type)
            throw TsqlError(2715, error, TsqlError::Scope::Batch);
        Value initial;
        if (d.initialValue)
            initial = coerceValue(evaluate(*d.initialValue, *type), *type);
        m_variables.push_back({d.name, *type, initial});
    }
}

// XACT_ABORT sets the flag that makes executeStatement stop the batch on any error. Any option
// that is neither XACT_ABORT nor harmless is a batch-scoped error.
void SqlSession::runSetOption(const SetOptionStatement &s) {
    const QString option = s.option.toUpper();
    if (option == u"XACT_ABORT") {
        m_xactAbort = s.on;
        return;
    }
    if (isHarmlessOption(option, s.on))
        return;
    throw TsqlError(TsqlError::NotSupported,
                    QStringLiteral("SET %1 %2 is not supported by this server.")
                        .arg(option, s.on ? QStringLiteral("ON") : QStringLiteral("OFF")),
                    TsqlError::Scope::Batch);
}

// Matches arguments to parameters: named ones by case-insensitive name, positional ones in order;
// once a named argument appears, a positional one fails with 119. A named argument given twice
// leaves the later value. After the call, output values are copied back into the caller's
// variables and the status into the return variable.
void SqlSession::runExecute(const ExecuteStatement &s, BatchOutcome &) {
    const QString name = s.procedure.name();
    const ProcedureDef *procedure = m_environment.procedures().find(name);
    if (!procedure)
        throw TsqlError(TsqlError::ProcedureNotFound,
                        QStringLiteral("Could not find stored procedure '%1'.")
                            .arg(s.procedure.parts.join(u'.')));
    const auto &params = procedure->parameters;
    std::vector<Value> arguments(params.size());
    std::vector<bool> given(params.size(), false);
    std::vector<QString> outputVariables(params.size());
    int position = 0;
    bool named = false;
    for (const ExecArgument &arg : s.arguments) {
        int index = -1;
        if (!arg.parameterName.isEmpty()) {
            named = true;
            // The loop runs to the end, so if two parameter names matched, the later one would
            // win.
            for (int i = 0; i < int(params.size()); ++i)
                if (params[i].name.compare(arg.parameterName, Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0)
                throw TsqlError(8145, QStringLiteral("%1 is not a parameter for procedure %2.")
                                          .arg(arg.parameterName, procedure->name));
        } else {
            if (named)
                throw TsqlError(119, QStringLiteral("Must pass parameter number %1 and subsequent "
                                                    "parameters as '@name = value'. After the "
                                                    "form '@name = value' has been used, all "
                                                    "subsequent parameters must be passed in the "
                                                    "form '@name = value'.")
                                         .arg(position + 1));
            index = position++;
            // Example: a procedure with two parameters given three positional arguments fails at
            // the third with 8144.
            if (index >= int(params.size()))
                throw TsqlError(8144, QStringLiteral("Procedure or function %1 has too many "
                                                     "arguments specified.")
                                          .arg(procedure->name));
        }
        // OUTPUT needs a variable. Its name is remembered only when the parameter is itself an
        // output parameter; on any other parameter OUTPUT is accepted but nothing is written back.
        if (arg.output) {
            if (arg.value->kind != ExprKind::Variable)
                throw TsqlError(179, QStringLiteral("Cannot use the OUTPUT option when passing a "
                                                    "constant to a stored procedure."));
            if (params[index].output)
                outputVariables[index] = arg.value->as<Variable>().name;
        }
        // Every argument, OUTPUT ones included, is evaluated without a target type and then
        // coerced to the parameter type, so the procedure sees an output variable's current value
        // as input.
        arguments[index] = coerceValue(evaluate(*arg.value, std::nullopt), params[index].type);
        given[index] = true;
    }
    // A required parameter that is left out fails with 201; output and optional parameters left
    // out keep the default Value in arguments.
    for (int i = 0; i < int(params.size()); ++i) {
        if (!given[i] && !params[i].output && !params[i].optional)
            throw TsqlError(201, QStringLiteral("Procedure or function '%1' expects parameter "
                                                "'%2', which was not supplied.")
                                     .arg(procedure->name, params[i].name));
    }
    int status = 0;
    callProcedure(*procedure, arguments, std::vector<bool>(), status);
    for (int i = 0; i < int(params.size()); ++i) {
        if (!outputVariables[i].isEmpty())
            setVariable(outputVariables[i], arguments[i]);
    }
    if (!s.returnVariable.isEmpty())
        setVariable(s.returnVariable, Value::integer(status));
}

// The caller's variables are swapped out so the body starts with none; the scope guard swaps them
// back even when the body throws.
void SqlSession::callProcedure(const ProcedureDef &procedure, std::vector<Value> &arguments,
                               const std::vector<bool> &, int &status) {
    ProcedureCallImpl call(*this, arguments);
    // The procedure's own statements must not see the caller's variables.
    std::vector<SessionVariable> callerVariables;
    std::swap(callerVariables, m_variables);
    const auto restore = qScopeGuard([&] { std::swap(callerVariables, m_variables); });
    // A non-transactional body's status is returned as is, and anything it did stays.
    if (!procedure.transactional) {
        status = procedure.body(call);
        return;
    }
    struct Failed {};
    // A non-zero status throws Failed inside inWriteTransaction, which undoes the savepoint or
    // transaction; Failed is then caught so the status still reaches the caller. A TsqlError from
    // the body also undoes the work and propagates.
    try {
        inWriteTransaction([&] {
            status = procedure.body(call);
            if (status != 0)
                throw Failed{}; // a failing procedure changes nothing
        });
    } catch (const Failed &) {
        // The transaction (or savepoint) was undone; the status tells the caller.
    }
}

// Only the outermost BEGIN opens a store transaction; nested ones only raise the count. Example:
// BEGIN, BEGIN, COMMIT leaves the count at 1 with nothing committed; the second COMMIT commits.
void SqlSession::runBegin() {
    if (m_tranCount == 0 && !m_store->inTransaction())
        m_store->beginWrite();
    ++m_tranCount;
}

void SqlSession::runCommit() {
    if (m_tranCount == 0)
        throw TsqlError(TsqlError::CommitWithoutBegin,
                        QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN "
                                       "TRANSACTION."));
    // After the outermost commit, a catalog that was loaded inside the transaction (after DDL) is
    // reloaded and now published.
    if (--m_tranCount == 0) {
        m_store->commit();
        if (m_catalogLocal)
            refreshCatalog();
    }
}

// ROLLBACK undoes every nesting level at once and resets the count to 0.
void SqlSession::runRollback() {
    if (m_tranCount == 0)
        throw TsqlError(TsqlError::RollbackWithoutBegin,
                        QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding "
                                       "BEGIN TRANSACTION."));
    rollbackAll();
}

// A catalog that reflected uncommitted DDL is reloaded, so the rolled-back tables leave the
// session's view.
void SqlSession::rollbackAll() {
    m_store->rollback();
    m_tranCount = 0;
    if (m_catalogLocal)
        refreshCatalog();
}

// Reloads the catalog from this connection. Inside a transaction it reflects uncommitted DDL, so
// it stays private to the session until commit or rollback; outside one it is published to other
// sessions.
void SqlSession::refreshCatalog() {
    m_catalog = EngineEnvironment::loadCatalog(*m_store);
    m_catalogLocal = m_store->inTransaction();
    if (!m_catalogLocal)
        m_environment.publishCatalog(m_catalog);
}

// The chosen database applies to the rest of the batch; runBatch resets it to Working.
void SqlSession::runUse(const UseStatement &s) {
    const auto db = m_environment.names().find(s.database);
    if (!db)
        throw TsqlError(TsqlError::DatabaseDoesNotExist,
                        QStringLiteral("Database '%1' does not exist. Make sure that the name is "
                                       "entered correctly.")
                            .arg(s.database),
                        TsqlError::Scope::Batch);
    m_database = *db;
}

// Refuses a backup inside a transaction, of an unknown database, or of the history database, which
// is kept with the working one.
void SqlSession::runBackup(const BackupStatement &s) {
    if (m_tranCount > 0)
        throw TsqlError(3021, QStringLiteral("Cannot perform a backup or restore operation within "
                                             "a transaction."));
    const auto db = m_environment.names().find(s.database);
    if (!db)
        throw TsqlError(TsqlError::DatabaseDoesNotExist,
                        QStringLiteral("Database '%1' does not exist. Make sure that the name is "
                                       "entered correctly. BACKUP DATABASE is terminating "
                                       "abnormally.")
                            .arg(s.database));
    if (*db == DatabaseId::History)
        throw TsqlError(TsqlError::BackupFailed,
                        QStringLiteral("%1 is stored with the working database; back up '%2', "
                                       "whose backup holds both. BACKUP DATABASE is terminating "
                                       "abnormally.")
                            .arg(server::historyDatabaseName(), m_environment.names().working));
    QString path = s.diskPath;
    // Without a disk path, the device name is looked up case-insensitively in tvk_device; the
    // first match's path is used.
    if (path.isEmpty()) {
        const server::StoreResult device = m_store->run(
            QStringLiteral("SELECT path FROM tvk_device WHERE name = ?1 COLLATE NOCASE"),
            {Value::text(s.device)}, {SqlType::varchar(4000)}, 1);
        if (device.rows.empty())
            throw TsqlError(3206, QStringLiteral("No entry in sysdevices for backup device '%1'. "
                                                 "Update sysdevices and rerun statement. BACKUP "
                                                 "DATABASE is terminating abnormally.")
                                      .arg(s.device));
        path = device.rows[0][0].asText();
    }
    const QFileInfo target(path);
    if (!target.isAbsolute())
        throw TsqlError(TsqlError::BackupFailed,
                        QStringLiteral("The backup file '%1' must be named by an absolute path on "
                                       "the server. BACKUP DATABASE is terminating abnormally.")
                            .arg(path));
    if (!target.absoluteDir().exists())
        throw TsqlError(TsqlError::BackupFailed,
                        QStringLiteral("The folder of the backup file '%1' does not exist on the "
                                       "server. BACKUP DATABASE is terminating abnormally.")
                            .arg(path));
    // The folder is made canonical, resolving symbolic links and "..", before the file name is
    // appended, so two spellings of the same file compare equal. Each configured protected path is
    // normalized the same way, and a backup onto any of them is refused.
    const QString canonicalTarget = target.absoluteDir().canonicalPath() + u'/' + target.fileName();
    for (const QString &protectedPath : m_environment.settings().protectedPaths) {
        const QFileInfo p(protectedPath);
        const QString canonical = p.absoluteDir().canonicalPath() + u'/' + p.fileName();
        if (canonical == canonicalTarget)
            throw TsqlError(TsqlError::BackupFailed,
                            QStringLiteral("The backup file '%1' is the database itself; choose "
                                           "another file. BACKUP DATABASE is terminating "
                                           "abnormally.")
                                .arg(path));
    }
    m_store->backupTo(path);
}

// Resolves the name against the current database and refuses names starting with tvk_ (in any
// case), names containing a dot, and names already in the session's catalog.
void SqlSession::runCreateTable(const CreateTableStatement &s) {
    QString error;
    const auto resolved =
        server::resolveTableName(s.table, m_database, m_environment.names(), &error);
    if (!resolved)
        throw TsqlError(TsqlError::InvalidObject, error, TsqlError::Scope::Batch);
    TableDef def;
    if (!TableDef::fromCreateStatement(s, resolved->database, def, &error))
        throw TsqlError(TsqlError::ServerError, error);
    if (def.name.startsWith(QLatin1String("tvk_"), Qt::CaseInsensitive) || def.name.contains(u'.'))
        throw TsqlError(
            TsqlError::NotSupported,
            QStringLiteral("The table name '%1' is reserved by this server.").arg(def.name));
    if (m_catalog->find(def.database, def.name))
        throw TsqlError(
            TsqlError::ObjectExists,
            QStringLiteral("There is already an object named '%1' in the database.").arg(def.name));
    // Defaults must be expressions this server can evaluate.
    for (const server::ColumnDef &c : def.columns) {
        if (!c.hasDefault())
            continue;
        auto parsed = Parser::parseExpression(c.defaultSql);
        if (std::holds_alternative<ParseError>(parsed))
            throw TsqlError(TsqlError::SyntaxError, std::get<ParseError>(parsed).message);
        Binder(*this, dialectFor(*m_store)).scalar(*std::get<ExprPtr>(parsed), c.type);
    }
    // Inside an open transaction the reloaded catalog stays local to the session until commit.
    withWriteLock([&] { m_store->createTable(def); });
    refreshCatalog();
}

// Names are handled in order: each table is dropped and the catalog reloaded before the next name
// is resolved. An error on a later name leaves the earlier ones dropped unless a transaction is
// open. A view is refused with the same message as a missing table.
void SqlSession::runDropTable(const DropTableStatement &s) {
    for (const ObjectName &name : s.tables) {
        QString error;
        const auto resolved =
            server::resolveTableName(name, m_database, m_environment.names(), &error);
        const TableDef *def =
            resolved ? m_catalog->find(resolved->database, resolved->table) : nullptr;
        if (!def || def->isView)
            throw TsqlError(TsqlError::CannotDropTable,
                            QStringLiteral("Cannot drop the table '%1', because it does not exist "
                                           "or you do not have permission.")
                                .arg(name.parts.join(u'.')));
        const TableDef copy = *def;
        withWriteLock([&] { m_store->dropTable(copy); });
        refreshCatalog();
    }
}

// Keyed by the exact text; failed parses are not cached. The text must hold exactly one statement.
// Past 512 entries the whole cache is cleared, and callers keep their batch alive through the
// shared pointer.
std::shared_ptr<const Batch> SqlSession::parseCached(const QString &text) {
    const auto it = m_parseCache.constFind(text);
    if (it != m_parseCache.constEnd())
        return *it;
    auto parsed = Parser::parse(text);
    if (std::holds_alternative<ParseError>(parsed)) {
        const ParseError &error = std::get<ParseError>(parsed);
        throw TsqlError(error.number, error.message, TsqlError::Scope::Batch);
    }
    auto batch = std::make_shared<const Batch>(std::move(std::get<Batch>(parsed)));
    if (batch->statements.size() != 1)
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("Exactly one statement was expected: %1").arg(text));
    if (m_parseCache.size() > 512)
        m_parseCache.clear();
    m_parseCache.insert(text, batch);
    return batch;
}

// The key is the text, then "|" with the current database's number, then "|" with the type kind
// number of each session variable in order. A cached binding is reused only while it was made
// against the very same catalog snapshot pointer, so any new snapshot forces rebinding. The
// returned reference points into m_bindCache and may be invalidated by a later insertion or clear.
const BoundStatement &SqlSession::bindCached(const QString &text, const Statement &statement) {
    // Procedures and providers run the same texts over and over: bind each once per catalog,
    // current database and kinds of variables.
    QString key = text;
    key += QStringLiteral("|%1").arg(int(m_database));
    for (const SessionVariable &v : m_variables)
        key += QStringLiteral("|%1").arg(int(v.type.kind()));
    auto it = m_bindCache.find(key);
    if (it != m_bindCache.end() && it->catalog == m_catalog)
        return it->bound;
    Binder binder(*this, dialectFor(*m_store));
    BoundStatement bound;
    switch (statement.kind) {
    case StatementKind::Select:
        bound = binder.select(statement.as<SelectStatement>());
        break;
    case StatementKind::Insert:
        bound = binder.insert(statement.as<InsertStatement>());
        break;
    case StatementKind::Update:
        bound = binder.update(statement.as<UpdateStatement>());
        break;
    case StatementKind::Delete:
        bound = binder.remove(statement.as<DeleteStatement>());
        break;
    default:
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("Only queries and writes are bound ahead: %1").arg(text));
    }
    // Past 512 entries the whole cache is cleared before the new binding is inserted.
    if (m_bindCache.size() > 512)
        m_bindCache.clear();
    return m_bindCache.insert(key, CachedBinding{m_catalog, std::move(bound)})->bound;
}

// Runs one SELECT with only the given variables visible: the caller's variables are swapped out
// and restored by the scope guard. Each variable's type comes from its value. startStatement runs
// before binding so the catalog is current. @@rowcount is not changed.
ResultSet SqlSession::query(const QString &text, const Variables &variables, std::int64_t maxRows) {
    const auto batch = parseCached(text);
    const Statement &statement = *batch->statements[0];
    if (statement.kind != StatementKind::Select)
        throw TsqlError(TsqlError::ServerError,
                        QStringLiteral("A query was expected: %1").arg(text));
    std::vector<SessionVariable> saved;
    std::swap(saved, m_variables);
    const auto restore = qScopeGuard([&] { std::swap(saved, m_variables); });
    for (const auto &[name, value] : variables)
        m_variables.push_back({name, typeOfValue(value), value});
    startStatement();
    const BoundStatement &bound = bindCached(text, statement);
    server::StoreResult result = runBound(bound, maxRows);
    ResultSet set;
    set.columns = bound.columns;
    set.rows = std::move(result.rows);
    set.truncated = result.truncated;
    return set;
}

// Like query, but for any single statement: writes are bound through the cache and run by
// runWrite, other kinds go through dispatch without a row limit. Returns the rows affected; result
// sets and messages gathered in the local outcome are dropped.
std::int64_t SqlSession::execute(const QString &text, const Variables &variables) {
    const auto batch = parseCached(text);
    const Statement &statement = *batch->statements[0];
    std::vector<SessionVariable> saved;
    std::swap(saved, m_variables);
    const auto restore = qScopeGuard([&] { std::swap(saved, m_variables); });
    for (const auto &[name, value] : variables)
        m_variables.push_back({name, typeOfValue(value), value});
    startStatement();
    BatchOutcome outcome;
    switch (statement.kind) {
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete: {
        // Copied: runWrite may bind other statements (the new operator's password).
        const BoundStatement bound = bindCached(text, statement);
        runWrite(bound, outcome);
        break;
    }
    default:
        dispatch(statement, outcome, -1);
        break;
    }
    return outcome.rowsAffected;
}

} // namespace tvk::tsql
