#pragma once

// The syntax tree of the T-SQL subset the server accepts. Nodes are plain data owned by
// unique_ptr; every node keeps the position where it starts in the batch text, can print
// itself back to T-SQL (AstPrinter), compare (structurally, ignoring positions) and copy
// itself (clone). The binder reads the tree; nothing rewrites it in place.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tvk::tsql {

struct SourceLocation {
    int offset = 0; // character offset into the batch text
    int line = 1;   // 1-based; CR, LF and CRLF each end a line
    int column = 1; // 1-based
};

// A possibly qualified name as written: "userinfo", "dbo.userinfo",
// "TVKHistory.dbo.backfile", "[TVKHistory]..[x]" (an empty middle part stays empty).
// Parts are stored without their brackets or quotes.
struct ObjectName {
    QStringList parts;

    QString name() const { return parts.isEmpty() ? QString() : parts.last(); }
    // The part before the schema, when there are three or more parts.
    QString database() const { return parts.size() >= 3 ? parts[parts.size() - 3] : QString(); }
    QString schema() const { return parts.size() >= 2 ? parts[parts.size() - 2] : QString(); }
    bool operator==(const ObjectName &o) const;
};

// A SQL data type as written: name in lower case ("int", "varchar", "numeric"), its
// arguments ("varchar(15)" -> {15}, "numeric(18, 0)" -> {18, 0}), and "max" for varchar(max).
struct DataType {
    QString name;
    std::vector<int> args;
    bool max = false;
    bool operator==(const DataType &) const = default;
};

// ---------------------------------------------------------------------------------------
// Expressions

enum class ExprKind {
    Literal,
    ColumnRef,
    Star,
    Variable,
    SystemVariable,
    Unary,
    Binary,
    Between,
    InList,
    InSubquery,
    Like,
    IsNull,
    Exists,
    FunctionCall,
    Subquery,
    Case,
    Cast,
};

struct Expr {
    explicit Expr(ExprKind k)
        : kind(k) {}
    virtual ~Expr() = default;
    Expr(const Expr &) = default;
    Expr &operator=(const Expr &) = delete;

    ExprKind kind;
    SourceLocation location;

    virtual std::unique_ptr<Expr> clone() const = 0;
    // Structural equality; positions are not compared.
    virtual bool equals(const Expr &other) const = 0;

    template <typename T> const T &as() const { return static_cast<const T &>(*this); }
    template <typename T> T &as() { return static_cast<T &>(*this); }
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

enum class LiteralKind {
    Null,
    Integer, // digits only; text keeps them as written ("00123")
    Decimal, // digits with a point: "12.50", ".5", "5."
    Float,   // with an exponent: "1e5", "2.5E-3"
    String,  // '...' (text holds the value, quotes undoubled)
    NString, // N'...'
    Binary,  // 0x1F: text keeps it as written, "0x" included
};

struct Literal : Expr {
    Literal()
        : Expr(ExprKind::Literal) {}
    LiteralKind literalKind = LiteralKind::Null;
    QString text; // the number as written, or the string's value

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct ColumnRef : Expr {
    ColumnRef()
        : Expr(ExprKind::ColumnRef) {}
    QStringList parts; // "cardno", "u.cardno", "userinfo.cardno", "[money]" -> "money"

    QString column() const { return parts.last(); }
    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

// "*" or "alias.*" in a select list, and the "*" of count(*).
struct Star : Expr {
    Star()
        : Expr(ExprKind::Star) {}
    QStringList qualifier; // empty for a bare "*"

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct Variable : Expr {
    Variable()
        : Expr(ExprKind::Variable) {}
    QString name; // with its "@": "@RC"

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct SystemVariable : Expr {
    SystemVariable()
        : Expr(ExprKind::SystemVariable) {}
    QString name; // with its "@@": "@@error", "@@rowcount", "@@trancount", "@@identity"

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

enum class UnaryOp { Minus, Plus, Not, BitNot };

struct Unary : Expr {
    Unary()
        : Expr(ExprKind::Unary) {}
    UnaryOp op = UnaryOp::Minus;
    ExprPtr operand;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    BitAnd,
    BitOr,
    BitXor,
    Equal,
    NotEqual, // "<>" and "!=" both parse to this; printed as "<>"
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    NotLess,    // "!<"
    NotGreater, // "!>"
    And,
    Or,
};

struct Binary : Expr {
    Binary()
        : Expr(ExprKind::Binary) {}
    BinaryOp op = BinaryOp::Equal;
    ExprPtr left;
    ExprPtr right;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct Between : Expr {
    Between()
        : Expr(ExprKind::Between) {}
    ExprPtr operand;
    ExprPtr low;
    ExprPtr high;
    bool negated = false;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct InList : Expr {
    InList()
        : Expr(ExprKind::InList) {}
    ExprPtr operand;
    ExprList items;
    bool negated = false;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct SelectStatement;

struct InSubquery : Expr {
    InSubquery();
    ~InSubquery() override;
    InSubquery(const InSubquery &);
    ExprPtr operand;
    std::unique_ptr<SelectStatement> query;
    bool negated = false;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct Like : Expr {
    Like()
        : Expr(ExprKind::Like) {}
    ExprPtr operand;
    ExprPtr pattern;
    ExprPtr escape; // may be null
    bool negated = false;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct IsNull : Expr {
    IsNull()
        : Expr(ExprKind::IsNull) {}
    ExprPtr operand;
    bool negated = false; // IS NOT NULL

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct Exists : Expr {
    Exists();
    ~Exists() override;
    Exists(const Exists &);
    std::unique_ptr<SelectStatement> query;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct FunctionCall : Expr {
    FunctionCall()
        : Expr(ExprKind::FunctionCall) {}
    QString name;  // as written, without qualification ("getdate", "COUNT", "pwdcompare")
    ExprList args; // count(*) has one Star argument
    bool distinct = false;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

// A scalar subquery: "(select max(receiptid) from receiptreg where ...)".
struct Subquery : Expr {
    Subquery();
    ~Subquery() override;
    Subquery(const Subquery &);
    std::unique_ptr<SelectStatement> query;

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

struct CaseWhen {
    ExprPtr when;
    ExprPtr then;
};

// CASE [operand] WHEN ... THEN ... [ELSE ...] END
struct Case : Expr {
    Case()
        : Expr(ExprKind::Case) {}
    Case(const Case &);
    ExprPtr operand; // null for a searched CASE
    std::vector<CaseWhen> whens;
    ExprPtr elseResult; // may be null

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

// CAST(expr AS type) and CONVERT(type, expr[, style]).
struct Cast : Expr {
    Cast()
        : Expr(ExprKind::Cast) {}
    ExprPtr operand;
    DataType type;
    bool convertSyntax = false;
    ExprPtr style; // CONVERT's third argument, may be null

    std::unique_ptr<Expr> clone() const override;
    bool equals(const Expr &other) const override;
};

// ---------------------------------------------------------------------------------------
// Table sources

enum class TableRefKind { Named, Join, Derived };

struct TableRef {
    explicit TableRef(TableRefKind k)
        : kind(k) {}
    virtual ~TableRef() = default;
    TableRef(const TableRef &) = default;
    TableRef &operator=(const TableRef &) = delete;
    TableRefKind kind;
    SourceLocation location;
    virtual std::unique_ptr<TableRef> clone() const = 0;
    virtual bool equals(const TableRef &other) const = 0;
    template <typename T> const T &as() const { return static_cast<const T &>(*this); }
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct NamedTable : TableRef {
    NamedTable()
        : TableRef(TableRefKind::Named) {}
    ObjectName name;
    QString alias; // empty when none
    std::unique_ptr<TableRef> clone() const override;
    bool equals(const TableRef &other) const override;
};

enum class JoinType { Inner, Left, Right, Full, Cross };

struct JoinRef : TableRef {
    JoinRef()
        : TableRef(TableRefKind::Join) {}
    JoinRef(const JoinRef &);
    JoinType type = JoinType::Inner;
    TableRefPtr left;
    TableRefPtr right;
    ExprPtr on; // null for CROSS JOIN
    std::unique_ptr<TableRef> clone() const override;
    bool equals(const TableRef &other) const override;
};

struct DerivedTable : TableRef {
    DerivedTable();
    ~DerivedTable() override;
    DerivedTable(const DerivedTable &);
    std::unique_ptr<SelectStatement> query;
    QString alias;
    std::unique_ptr<TableRef> clone() const override;
    bool equals(const TableRef &other) const override;
};

// ---------------------------------------------------------------------------------------
// Statements

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Declare,
    SetVariable,
    SetOption,
    Execute,
    BeginTransaction,
    Commit,
    Rollback,
    If,
    Block,
    Use,
    Backup,
    CreateTable,
    DropTable,
    Print,
};

struct Statement {
    explicit Statement(StatementKind k)
        : kind(k) {}
    virtual ~Statement() = default;
    Statement(const Statement &) = default;
    Statement &operator=(const Statement &) = delete;

    StatementKind kind;
    SourceLocation location;

    virtual std::unique_ptr<Statement> clone() const = 0;
    virtual bool equals(const Statement &other) const = 0;

    template <typename T> const T &as() const { return static_cast<const T &>(*this); }
    template <typename T> T &as() { return static_cast<T &>(*this); }
};
using StatementPtr = std::unique_ptr<Statement>;
using StatementList = std::vector<StatementPtr>;

struct SelectItem {
    ExprPtr expr;  // a Star for "*" / "t.*"
    QString alias; // "x AS y", "x y" and "y = x" all give alias y; empty when none
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct SelectStatement : Statement {
    SelectStatement()
        : Statement(StatementKind::Select) {}
    SelectStatement(const SelectStatement &);
    bool distinct = false;
    ExprPtr top; // TOP n (an expression, usually an integer literal); null when absent
    std::vector<SelectItem> items;
    std::vector<TableRefPtr> from; // comma-separated sources; empty for "select getdate()"
    ExprPtr where;
    ExprList groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
    std::unique_ptr<SelectStatement> cloneSelect() const;
};

struct InsertStatement : Statement {
    InsertStatement()
        : Statement(StatementKind::Insert) {}
    InsertStatement(const InsertStatement &);
    ObjectName table;
    QStringList columns;                     // empty: all columns in table order
    std::vector<ExprList> values;            // VALUES (...), (...)
    std::unique_ptr<SelectStatement> select; // INSERT ... SELECT
    bool defaultValues = false;              // INSERT ... DEFAULT VALUES

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct Assignment {
    QString column; // the last part of the target as written
    ExprPtr value;
};

struct UpdateStatement : Statement {
    UpdateStatement()
        : Statement(StatementKind::Update) {}
    UpdateStatement(const UpdateStatement &);
    ObjectName table;
    std::vector<Assignment> assignments;
    std::vector<TableRefPtr> from; // UPDATE ... FROM ...; usually empty
    ExprPtr where;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct DeleteStatement : Statement {
    DeleteStatement()
        : Statement(StatementKind::Delete) {}
    DeleteStatement(const DeleteStatement &);
    ObjectName table; // "delete Tempcharge where ..." and "delete from ..." alike
    ExprPtr where;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct VariableDeclaration {
    QString name; // "@RC"
    DataType type;
    ExprPtr initialValue; // DECLARE @x int = 5; may be null
};

struct DeclareStatement : Statement {
    DeclareStatement()
        : Statement(StatementKind::Declare) {}
    DeclareStatement(const DeclareStatement &);
    std::vector<VariableDeclaration> variables;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// SET @x = expr
struct SetVariableStatement : Statement {
    SetVariableStatement()
        : Statement(StatementKind::SetVariable) {}
    SetVariableStatement(const SetVariableStatement &);
    QString name;
    ExprPtr value;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// SET XACT_ABORT ON, SET NOCOUNT OFF, ... (option name in upper case)
struct SetOptionStatement : Statement {
    SetOptionStatement()
        : Statement(StatementKind::SetOption) {}
    QString option;
    bool on = true;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct ExecArgument {
    QString parameterName; // "@p" for "@p = value"; empty for a positional argument
    // A literal, a variable, or a bare word: "Execute p 5,admin,开户" passes the bare words
    // admin and 开户 as the strings 'admin' and '开户' (T-SQL allows this for procedure
    // arguments), so the parser turns them into string literals.
    ExprPtr value;
    bool output = false; // OUTPUT / OUT
};

// EXEC[UTE] [@rc =] procedure [arguments]
struct ExecuteStatement : Statement {
    ExecuteStatement()
        : Statement(StatementKind::Execute) {}
    ExecuteStatement(const ExecuteStatement &);
    QString returnVariable; // "@RC"; empty when the status is not kept
    ObjectName procedure;
    std::vector<ExecArgument> arguments;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// BEGIN TRAN[SACTION] [name]
struct BeginTransactionStatement : Statement {
    BeginTransactionStatement()
        : Statement(StatementKind::BeginTransaction) {}
    QString name;
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// COMMIT [TRAN[SACTION] [name]] and COMMIT WORK
struct CommitStatement : Statement {
    CommitStatement()
        : Statement(StatementKind::Commit) {}
    QString name;
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// ROLLBACK [TRAN[SACTION] [name]] and ROLLBACK WORK
struct RollbackStatement : Statement {
    RollbackStatement()
        : Statement(StatementKind::Rollback) {}
    QString name;
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// IF condition statement [ELSE statement]
struct IfStatement : Statement {
    IfStatement()
        : Statement(StatementKind::If) {}
    IfStatement(const IfStatement &);
    ExprPtr condition;
    StatementPtr thenBranch;
    StatementPtr elseBranch; // may be null

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// BEGIN ... END
struct BlockStatement : Statement {
    BlockStatement()
        : Statement(StatementKind::Block) {}
    BlockStatement(const BlockStatement &);
    StatementList statements;

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct UseStatement : Statement {
    UseStatement()
        : Statement(StatementKind::Use) {}
    QString database;
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// BACKUP DATABASE name TO device  |  BACKUP DATABASE name TO DISK = 'path'
struct BackupStatement : Statement {
    BackupStatement()
        : Statement(StatementKind::Backup) {}
    QString database;
    QString device;   // logical device name; empty when a disk path is given
    QString diskPath; // TO DISK = '...'
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct ColumnDefinition {
    QString name;
    DataType type;
    QString collation;            // empty when none
    std::optional<bool> nullable; // NULL / NOT NULL when written
    bool identity = false;        // IDENTITY [(first value, increment)]
    long long identityStart = 1;
    long long identityIncrement = 1;
    QString defaultConstraintName; // CONSTRAINT [DF_x] DEFAULT (...); empty when unnamed
    ExprPtr defaultValue;          // may be null
    bool primaryKey = false;       // inline PRIMARY KEY
    bool unique = false;           // inline UNIQUE
    QString keyConstraintName;     // CONSTRAINT [PK_x] PRIMARY KEY inline; empty when unnamed
    std::optional<bool> clustered; // CLUSTERED / NONCLUSTERED of an inline key
};

enum class TableConstraintKind { PrimaryKey, Unique };

struct TableConstraint {
    QString name; // empty when unnamed
    TableConstraintKind kind = TableConstraintKind::PrimaryKey;
    std::optional<bool> clustered;
    QStringList columns;
    std::vector<bool> descending; // per column; empty means all ascending
    QString onFileGroup;          // "ON [PRIMARY]" after the column list; empty when none
    bool operator==(const TableConstraint &) const = default;
};

struct CreateTableStatement : Statement {
    CreateTableStatement()
        : Statement(StatementKind::CreateTable) {}
    CreateTableStatement(const CreateTableStatement &);
    ObjectName table;
    std::vector<ColumnDefinition> columns;
    std::vector<TableConstraint> constraints;
    QString onFileGroup; // "ON [PRIMARY]" after the closing parenthesis; empty when none

    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct DropTableStatement : Statement {
    DropTableStatement()
        : Statement(StatementKind::DropTable) {}
    std::vector<ObjectName> tables;
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

struct PrintStatement : Statement {
    PrintStatement()
        : Statement(StatementKind::Print) {}
    PrintStatement(const PrintStatement &);
    ExprPtr value;
    std::unique_ptr<Statement> clone() const override;
    bool equals(const Statement &other) const override;
};

// A whole batch as the client sent it.
struct Batch {
    StatementList statements;
    bool equals(const Batch &other) const;
    Batch clone() const;
};

// Helpers for the equals() implementations.
bool equalExprs(const Expr *a, const Expr *b);
bool equalExprLists(const ExprList &a, const ExprList &b);
bool equalStatements(const Statement *a, const Statement *b);
bool equalTableRefs(const TableRef *a, const TableRef *b);
ExprPtr cloneExpr(const ExprPtr &e);
StatementPtr cloneStatement(const StatementPtr &s);

} // namespace tvk::tsql
