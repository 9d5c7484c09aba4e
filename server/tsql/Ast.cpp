/*
 * Gives every node of the T-SQL syntax tree a deep copy (clone) and a structural equality
 * (equals). Child nodes are owned through unique_ptr, so copies go through cloneExpr,
 * cloneStatement, cloneTableRef and cloneQuery, which map null to null. Comparisons go through
 * equalExprs, equalStatements, equalTableRefs and equalSelects, where two nulls are equal and one
 * null is not. Each equals checks kind before downcasting with as<>, and none of them compares
 * location, so two trees parsed from different positions can still be equal. Lists are compared
 * element by element in order, so lists of different lengths are never equal.
 */
#include "Ast.h"

#include <algorithm>

namespace tvk::tsql {

namespace {

// Both null counts as equal, one null as unequal; otherwise SelectStatement::equals decides, and
// it checks the kind first.
bool equalSelects(const SelectStatement *a, const SelectStatement *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->equals(*b);
}

// Uses cloneSelect rather than clone so the copy keeps the SelectStatement type that query members
// are declared with.
std::unique_ptr<SelectStatement> cloneQuery(const std::unique_ptr<SelectStatement> &s) {
    if (!s)
        return nullptr;
    return s->cloneSelect();
}

TableRefPtr cloneTableRef(const TableRefPtr &t) {
    if (!t)
        return nullptr;
    return t->clone();
}

// Null entries stay null, and order is kept, so the copy compares equal to the original under
// equalTableRefLists.
std::vector<TableRefPtr> cloneTableRefs(const std::vector<TableRefPtr> &refs) {
    std::vector<TableRefPtr> copies;
    copies.reserve(refs.size());
    for (const TableRefPtr &ref : refs)
        copies.push_back(cloneTableRef(ref));
    return copies;
}

// The four-iterator std::equal makes lists of different lengths unequal, e.g. FROM a, b against
// FROM a.
bool equalTableRefLists(const std::vector<TableRefPtr> &a, const std::vector<TableRefPtr> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TableRefPtr &x, const TableRefPtr &y) {
                          return equalTableRefs(x.get(), y.get());
                      });
}

ExprList cloneExprList(const ExprList &list) {
    ExprList copies;
    copies.reserve(list.size());
    for (const ExprPtr &e : list)
        copies.push_back(cloneExpr(e));
    return copies;
}

StatementList cloneStatementList(const StatementList &list) {
    StatementList copies;
    copies.reserve(list.size());
    for (const StatementPtr &s : list)
        copies.push_back(cloneStatement(s));
    return copies;
}

bool equalStatementLists(const StatementList &a, const StatementList &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StatementPtr &x, const StatementPtr &y) {
                          return equalStatements(x.get(), y.get());
                      });
}

// Copies the members every expression shares, for the node types that have no copy
// constructor of their own (their unique_ptr members make the implicit one unusable).
template <typename Node> std::unique_ptr<Node> emptyCopyOf(const Node &original) {
    auto copy = std::make_unique<Node>();
    copy->location = original.location;
    return copy;
}

} // namespace

// Names are equal only when their parts match in count and order, so dbo.t and t are different
// names.
bool ObjectName::operator==(const ObjectName &o) const {
    return parts == o.parts;
}

// ---------------------------------------------------------------------------------------
// Expressions

std::unique_ptr<Expr> Literal::clone() const {
    // Literal has no owned children, so the implicit copy constructor already gives a full copy.
    return std::make_unique<Literal>(*this);
}

// The kind test must come first: as<Literal>() is only meaningful on a node that really is a
// Literal.
bool Literal::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Literal>();
    // Literals compare by kind and written text, not by any parsed value, so two spellings of one
    // number are unequal.
    return literalKind == o.literalKind && text == o.text;
}

std::unique_ptr<Expr> ColumnRef::clone() const {
    return std::make_unique<ColumnRef>(*this);
}

bool ColumnRef::equals(const Expr &other) const {
    // Parts are compared as written, so a qualified column and the same column without qualifier
    // are unequal.
    return other.kind == kind && parts == other.as<ColumnRef>().parts;
}

std::unique_ptr<Expr> Star::clone() const {
    return std::make_unique<Star>(*this);
}

bool Star::equals(const Expr &other) const {
    return other.kind == kind && qualifier == other.as<Star>().qualifier;
}

std::unique_ptr<Expr> Variable::clone() const {
    return std::make_unique<Variable>(*this);
}

bool Variable::equals(const Expr &other) const {
    return other.kind == kind && name == other.as<Variable>().name;
}

std::unique_ptr<Expr> SystemVariable::clone() const {
    return std::make_unique<SystemVariable>(*this);
}

bool SystemVariable::equals(const Expr &other) const {
    return other.kind == kind && name == other.as<SystemVariable>().name;
}

// Unary holds its operand in a unique_ptr, so it is rebuilt from emptyCopyOf with the operand
// cloned.
std::unique_ptr<Expr> Unary::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->op = op;
    copy->operand = cloneExpr(operand);
    return copy;
}

bool Unary::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Unary>();
    return op == o.op && equalExprs(operand.get(), o.operand.get());
}

std::unique_ptr<Expr> Binary::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->op = op;
    copy->left = cloneExpr(left);
    copy->right = cloneExpr(right);
    return copy;
}

// Operands are compared in position and the operator is compared, so a + b and b + a are unequal.
bool Binary::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Binary>();
    return op == o.op && equalExprs(left.get(), o.left.get()) &&
           equalExprs(right.get(), o.right.get());
}

std::unique_ptr<Expr> Between::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->operand = cloneExpr(operand);
    copy->low = cloneExpr(low);
    copy->high = cloneExpr(high);
    // negated distinguishes NOT BETWEEN from BETWEEN and must travel with the copy.
    copy->negated = negated;
    return copy;
}

bool Between::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Between>();
    return negated == o.negated && equalExprs(operand.get(), o.operand.get()) &&
           equalExprs(low.get(), o.low.get()) && equalExprs(high.get(), o.high.get());
}

std::unique_ptr<Expr> InList::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->operand = cloneExpr(operand);
    copy->items = cloneExprList(items);
    copy->negated = negated;
    return copy;
}

bool InList::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<InList>();
    // Items compare in order, so x IN (1, 2) and x IN (2, 1) are unequal.
    return negated == o.negated && equalExprs(operand.get(), o.operand.get()) &&
           equalExprLists(items, o.items);
}

InSubquery::InSubquery()
    : Expr(ExprKind::InSubquery) {}
InSubquery::~InSubquery() = default;
// Expr(o) copies the shared members such as kind and location; the operand and the subquery are
// then deep-copied, each staying null when absent.
InSubquery::InSubquery(const InSubquery &o)
    : Expr(o)
    , operand(cloneExpr(o.operand))
    , query(cloneQuery(o.query))
    , negated(o.negated) {}

std::unique_ptr<Expr> InSubquery::clone() const {
    return std::make_unique<InSubquery>(*this);
}

bool InSubquery::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<InSubquery>();
    return negated == o.negated && equalExprs(operand.get(), o.operand.get()) &&
           equalSelects(query.get(), o.query.get());
}

std::unique_ptr<Expr> Like::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->operand = cloneExpr(operand);
    copy->pattern = cloneExpr(pattern);
    // escape is null when the LIKE has no ESCAPE clause, and cloneExpr keeps it null.
    copy->escape = cloneExpr(escape);
    copy->negated = negated;
    return copy;
}

bool Like::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Like>();
    // A LIKE without ESCAPE and one with it are unequal, because the null and non-null escape fail
    // equalExprs.
    return negated == o.negated && equalExprs(operand.get(), o.operand.get()) &&
           equalExprs(pattern.get(), o.pattern.get()) && equalExprs(escape.get(), o.escape.get());
}

std::unique_ptr<Expr> IsNull::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->operand = cloneExpr(operand);
    copy->negated = negated;
    return copy;
}

bool IsNull::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<IsNull>();
    return negated == o.negated && equalExprs(operand.get(), o.operand.get());
}

Exists::Exists()
    : Expr(ExprKind::Exists) {}
Exists::~Exists() = default;
// The EXISTS query is copied through cloneQuery so the copy owns its own SelectStatement.
Exists::Exists(const Exists &o)
    : Expr(o)
    , query(cloneQuery(o.query)) {}

std::unique_ptr<Expr> Exists::clone() const {
    return std::make_unique<Exists>(*this);
}

bool Exists::equals(const Expr &other) const {
    return other.kind == kind && equalSelects(query.get(), other.as<Exists>().query.get());
}

std::unique_ptr<Expr> FunctionCall::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->name = name;
    copy->args = cloneExprList(args);
    // distinct is copied and compared, so COUNT(DISTINCT x) and COUNT(x) stay distinct calls.
    copy->distinct = distinct;
    return copy;
}

bool FunctionCall::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<FunctionCall>();
    // The name is compared with ==, and the arguments in order and count.
    return name == o.name && distinct == o.distinct && equalExprLists(args, o.args);
}

Subquery::Subquery()
    : Expr(ExprKind::Subquery) {}
Subquery::~Subquery() = default;
Subquery::Subquery(const Subquery &o)
    : Expr(o)
    , query(cloneQuery(o.query)) {}

std::unique_ptr<Expr> Subquery::clone() const {
    return std::make_unique<Subquery>(*this);
}

bool Subquery::equals(const Expr &other) const {
    return other.kind == kind && equalSelects(query.get(), other.as<Subquery>().query.get());
}

// operand and elseResult may be null and stay null; every WHEN/THEN pair is rebuilt with both
// halves cloned, because CaseWhen holds unique_ptrs.
Case::Case(const Case &o)
    : Expr(o)
    , operand(cloneExpr(o.operand))
    , elseResult(cloneExpr(o.elseResult)) {
    whens.reserve(o.whens.size());
    for (const CaseWhen &w : o.whens)
        whens.push_back(CaseWhen{cloneExpr(w.when), cloneExpr(w.then)});
}

std::unique_ptr<Expr> Case::clone() const {
    return std::make_unique<Case>(*this);
}

bool Case::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Case>();
    auto sameWhen = [](const CaseWhen &a, const CaseWhen &b) {
        return equalExprs(a.when.get(), b.when.get()) && equalExprs(a.then.get(), b.then.get());
    };
    // WHEN branches must match in count and order; the same branches reordered make the two CASEs
    // unequal.
    return equalExprs(operand.get(), o.operand.get()) &&
           std::equal(whens.begin(), whens.end(), o.whens.begin(), o.whens.end(), sameWhen) &&
           equalExprs(elseResult.get(), o.elseResult.get());
}

std::unique_ptr<Expr> Cast::clone() const {
    auto copy = emptyCopyOf(*this);
    copy->operand = cloneExpr(operand);
    // type is copied by value, while style is an expression and is cloned, staying null when
    // absent.
    copy->type = type;
    copy->convertSyntax = convertSyntax;
    copy->style = cloneExpr(style);
    return copy;
}

bool Cast::equals(const Expr &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<Cast>();
    // convertSyntax is compared, so CAST(x AS int) and CONVERT(int, x) are unequal even with the
    // same operand and type.
    return type == o.type && convertSyntax == o.convertSyntax &&
           equalExprs(operand.get(), o.operand.get()) && equalExprs(style.get(), o.style.get());
}

// ---------------------------------------------------------------------------------------
// Table sources

std::unique_ptr<TableRef> NamedTable::clone() const {
    return std::make_unique<NamedTable>(*this);
}

bool NamedTable::equals(const TableRef &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<NamedTable>();
    // Aliases take part, so FROM t and FROM t AS a are unequal.
    return name == o.name && alias == o.alias;
}

// left and right are cloned recursively, so a chain of nested joins is copied down to its named
// tables.
JoinRef::JoinRef(const JoinRef &o)
    : TableRef(o)
    , type(o.type)
    , left(cloneTableRef(o.left))
    , right(cloneTableRef(o.right))
    , on(cloneExpr(o.on)) {}

std::unique_ptr<TableRef> JoinRef::clone() const {
    return std::make_unique<JoinRef>(*this);
}

bool JoinRef::equals(const TableRef &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<JoinRef>();
    // Sides are compared by position, so a JOIN b and b JOIN a are unequal even with the same ON
    // condition.
    return type == o.type && equalTableRefs(left.get(), o.left.get()) &&
           equalTableRefs(right.get(), o.right.get()) && equalExprs(on.get(), o.on.get());
}

DerivedTable::DerivedTable()
    : TableRef(TableRefKind::Derived) {}
DerivedTable::~DerivedTable() = default;
// The derived table's query is deep-copied, and its alias is copied by value.
DerivedTable::DerivedTable(const DerivedTable &o)
    : TableRef(o)
    , query(cloneQuery(o.query))
    , alias(o.alias) {}

std::unique_ptr<TableRef> DerivedTable::clone() const {
    return std::make_unique<DerivedTable>(*this);
}

bool DerivedTable::equals(const TableRef &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<DerivedTable>();
    return alias == o.alias && equalSelects(query.get(), o.query.get());
}

// ---------------------------------------------------------------------------------------
// Statements

SelectStatement::SelectStatement(const SelectStatement &o)
    : Statement(o)
    , distinct(o.distinct)
    , top(cloneExpr(o.top))
    , from(cloneTableRefs(o.from))
    , where(cloneExpr(o.where))
    , groupBy(cloneExprList(o.groupBy))
    , having(cloneExpr(o.having)) {
    // Select items and ORDER BY items are rebuilt one by one, because each holds its expression in
    // a unique_ptr.
    items.reserve(o.items.size());
    for (const SelectItem &item : o.items)
        items.push_back(SelectItem{cloneExpr(item.expr), item.alias});
    orderBy.reserve(o.orderBy.size());
    for (const OrderItem &item : o.orderBy)
        orderBy.push_back(OrderItem{cloneExpr(item.expr), item.descending});
}

// clone goes through cloneSelect, so there is a single copy path for statements and for
// subqueries.
std::unique_ptr<Statement> SelectStatement::clone() const {
    return cloneSelect();
}

std::unique_ptr<SelectStatement> SelectStatement::cloneSelect() const {
    return std::make_unique<SelectStatement>(*this);
}

bool SelectStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<SelectStatement>();
    auto sameItem = [](const SelectItem &a, const SelectItem &b) {
        return a.alias == b.alias && equalExprs(a.expr.get(), b.expr.get());
    };
    auto sameOrder = [](const OrderItem &a, const OrderItem &b) {
        return a.descending == b.descending && equalExprs(a.expr.get(), b.expr.get());
    };
    // Every clause takes part, with items, FROM, GROUP BY and ORDER BY compared in order; a
    // missing TOP or WHERE equals only another missing one.
    return distinct == o.distinct && equalExprs(top.get(), o.top.get()) &&
           std::equal(items.begin(), items.end(), o.items.begin(), o.items.end(), sameItem) &&
           equalTableRefLists(from, o.from) && equalExprs(where.get(), o.where.get()) &&
           equalExprLists(groupBy, o.groupBy) && equalExprs(having.get(), o.having.get()) &&
           std::equal(orderBy.begin(), orderBy.end(), o.orderBy.begin(), o.orderBy.end(),
                      sameOrder);
}

InsertStatement::InsertStatement(const InsertStatement &o)
    : Statement(o)
    , table(o.table)
    , columns(o.columns)
    , select(cloneQuery(o.select))
    , defaultValues(o.defaultValues) {
    // Each VALUES row is cloned separately, so the copy owns every expression of every row.
    values.reserve(o.values.size());
    for (const ExprList &row : o.values)
        values.push_back(cloneExprList(row));
}

std::unique_ptr<Statement> InsertStatement::clone() const {
    return std::make_unique<InsertStatement>(*this);
}

bool InsertStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<InsertStatement>();
    // equalExprLists serves directly as the row predicate, so row count, row order and each row's
    // values must all match.
    return table == o.table && columns == o.columns && defaultValues == o.defaultValues &&
           std::equal(values.begin(), values.end(), o.values.begin(), o.values.end(),
                      equalExprLists) &&
           equalSelects(select.get(), o.select.get());
}

UpdateStatement::UpdateStatement(const UpdateStatement &o)
    : Statement(o)
    , table(o.table)
    , from(cloneTableRefs(o.from))
    , where(cloneExpr(o.where)) {
    // Each assignment keeps its column and gets a cloned value expression.
    assignments.reserve(o.assignments.size());
    for (const Assignment &a : o.assignments)
        assignments.push_back(Assignment{a.column, cloneExpr(a.value)});
}

std::unique_ptr<Statement> UpdateStatement::clone() const {
    return std::make_unique<UpdateStatement>(*this);
}

bool UpdateStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<UpdateStatement>();
    auto sameAssignment = [](const Assignment &a, const Assignment &b) {
        return a.column == b.column && equalExprs(a.value.get(), b.value.get());
    };
    // Assignments compare in order, so SET a = 1, b = 2 and SET b = 2, a = 1 are unequal.
    return table == o.table &&
           std::equal(assignments.begin(), assignments.end(), o.assignments.begin(),
                      o.assignments.end(), sameAssignment) &&
           equalTableRefLists(from, o.from) && equalExprs(where.get(), o.where.get());
}

// where is null for a DELETE without a filter and is cloned to null.
DeleteStatement::DeleteStatement(const DeleteStatement &o)
    : Statement(o)
    , table(o.table)
    , where(cloneExpr(o.where)) {}

std::unique_ptr<Statement> DeleteStatement::clone() const {
    return std::make_unique<DeleteStatement>(*this);
}

bool DeleteStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<DeleteStatement>();
    return table == o.table && equalExprs(where.get(), o.where.get());
}

DeclareStatement::DeclareStatement(const DeclareStatement &o)
    : Statement(o) {
    variables.reserve(o.variables.size());
    // initialValue is null for a variable declared without one and stays null in the copy.
    for (const VariableDeclaration &v : o.variables)
        variables.push_back(VariableDeclaration{v.name, v.type, cloneExpr(v.initialValue)});
}

std::unique_ptr<Statement> DeclareStatement::clone() const {
    return std::make_unique<DeclareStatement>(*this);
}

bool DeclareStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<DeclareStatement>();
    auto sameVariable = [](const VariableDeclaration &a, const VariableDeclaration &b) {
        return a.name == b.name && a.type == b.type &&
               equalExprs(a.initialValue.get(), b.initialValue.get());
    };
    // Variables compare in order of declaration, each by name, type and initial value.
    return std::equal(variables.begin(), variables.end(), o.variables.begin(), o.variables.end(),
                      sameVariable);
}

SetVariableStatement::SetVariableStatement(const SetVariableStatement &o)
    : Statement(o)
    , name(o.name)
    , value(cloneExpr(o.value)) {}

std::unique_ptr<Statement> SetVariableStatement::clone() const {
    return std::make_unique<SetVariableStatement>(*this);
}

bool SetVariableStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<SetVariableStatement>();
    return name == o.name && equalExprs(value.get(), o.value.get());
}

// SetOptionStatement has no owned children, so its implicit copy constructor suffices.
std::unique_ptr<Statement> SetOptionStatement::clone() const {
    return std::make_unique<SetOptionStatement>(*this);
}

bool SetOptionStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<SetOptionStatement>();
    return option == o.option && on == o.on;
}

ExecuteStatement::ExecuteStatement(const ExecuteStatement &o)
    : Statement(o)
    , returnVariable(o.returnVariable)
    , procedure(o.procedure) {
    arguments.reserve(o.arguments.size());
    // Each argument keeps its parameter name and output flag and gets a cloned value.
    for (const ExecArgument &a : o.arguments)
        arguments.push_back(ExecArgument{a.parameterName, cloneExpr(a.value), a.output});
}

std::unique_ptr<Statement> ExecuteStatement::clone() const {
    return std::make_unique<ExecuteStatement>(*this);
}

bool ExecuteStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<ExecuteStatement>();
    auto sameArgument = [](const ExecArgument &a, const ExecArgument &b) {
        return a.parameterName == b.parameterName && a.output == b.output &&
               equalExprs(a.value.get(), b.value.get());
    };
    // The return variable, the procedure and every argument in order must match.
    return returnVariable == o.returnVariable && procedure == o.procedure &&
           std::equal(arguments.begin(), arguments.end(), o.arguments.begin(), o.arguments.end(),
                      sameArgument);
}

std::unique_ptr<Statement> BeginTransactionStatement::clone() const {
    return std::make_unique<BeginTransactionStatement>(*this);
}

bool BeginTransactionStatement::equals(const Statement &other) const {
    // Transaction statements compare only by name, so a BEGIN TRANSACTION with and without a name
    // are unequal.
    return other.kind == kind && name == other.as<BeginTransactionStatement>().name;
}

std::unique_ptr<Statement> CommitStatement::clone() const {
    return std::make_unique<CommitStatement>(*this);
}

bool CommitStatement::equals(const Statement &other) const {
    return other.kind == kind && name == other.as<CommitStatement>().name;
}

std::unique_ptr<Statement> RollbackStatement::clone() const {
    return std::make_unique<RollbackStatement>(*this);
}

bool RollbackStatement::equals(const Statement &other) const {
    return other.kind == kind && name == other.as<RollbackStatement>().name;
}

// elseBranch is null for an IF without ELSE, and cloneStatement keeps it null.
IfStatement::IfStatement(const IfStatement &o)
    : Statement(o)
    , condition(cloneExpr(o.condition))
    , thenBranch(cloneStatement(o.thenBranch))
    , elseBranch(cloneStatement(o.elseBranch)) {}

std::unique_ptr<Statement> IfStatement::clone() const {
    return std::make_unique<IfStatement>(*this);
}

bool IfStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<IfStatement>();
    return equalExprs(condition.get(), o.condition.get()) &&
           equalStatements(thenBranch.get(), o.thenBranch.get()) &&
           equalStatements(elseBranch.get(), o.elseBranch.get());
}

BlockStatement::BlockStatement(const BlockStatement &o)
    : Statement(o)
    , statements(cloneStatementList(o.statements)) {}

std::unique_ptr<Statement> BlockStatement::clone() const {
    return std::make_unique<BlockStatement>(*this);
}

bool BlockStatement::equals(const Statement &other) const {
    return other.kind == kind &&
           equalStatementLists(statements, other.as<BlockStatement>().statements);
}

std::unique_ptr<Statement> UseStatement::clone() const {
    return std::make_unique<UseStatement>(*this);
}

bool UseStatement::equals(const Statement &other) const {
    return other.kind == kind && database == other.as<UseStatement>().database;
}

std::unique_ptr<Statement> BackupStatement::clone() const {
    return std::make_unique<BackupStatement>(*this);
}

bool BackupStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<BackupStatement>();
    // A backup to a device and one to a disk path differ because both fields are compared.
    return database == o.database && device == o.device && diskPath == o.diskPath;
}

CreateTableStatement::CreateTableStatement(const CreateTableStatement &o)
    : Statement(o)
    , table(o.table)
    , constraints(o.constraints)
    , onFileGroup(o.onFileGroup) {
    columns.reserve(o.columns.size());
    // Columns are copied field by field because defaultValue is a unique_ptr. A field added to
    // ColumnDefinition has to be added here and in sameColumn, or copies lose it and comparisons
    // ignore it.
    for (const ColumnDefinition &c : o.columns) {
        ColumnDefinition copy;
        copy.name = c.name;
        copy.type = c.type;
        copy.collation = c.collation;
        copy.nullable = c.nullable;
        copy.identity = c.identity;
        copy.identityStart = c.identityStart;
        copy.identityIncrement = c.identityIncrement;
        copy.defaultConstraintName = c.defaultConstraintName;
        copy.defaultValue = cloneExpr(c.defaultValue);
        copy.primaryKey = c.primaryKey;
        copy.unique = c.unique;
        copy.keyConstraintName = c.keyConstraintName;
        copy.clustered = c.clustered;
        columns.push_back(std::move(copy));
    }
}

std::unique_ptr<Statement> CreateTableStatement::clone() const {
    return std::make_unique<CreateTableStatement>(*this);
}

bool CreateTableStatement::equals(const Statement &other) const {
    if (other.kind != kind)
        return false;
    const auto &o = other.as<CreateTableStatement>();
    auto sameColumn = [](const ColumnDefinition &a, const ColumnDefinition &b) {
        return a.name == b.name && a.type == b.type && a.collation == b.collation &&
               a.nullable == b.nullable && a.identity == b.identity &&
               a.identityStart == b.identityStart && a.identityIncrement == b.identityIncrement &&
               a.defaultConstraintName == b.defaultConstraintName &&
               equalExprs(a.defaultValue.get(), b.defaultValue.get()) &&
               a.primaryKey == b.primaryKey && a.unique == b.unique &&
               a.keyConstraintName == b.keyConstraintName && a.clustered == b.clustered;
    };
    // Table-level constraints are compared with their own ==, and columns field by field in
    // declaration order.
    return table == o.table && onFileGroup == o.onFileGroup && constraints == o.constraints &&
           std::equal(columns.begin(), columns.end(), o.columns.begin(), o.columns.end(),
                      sameColumn);
}

std::unique_ptr<Statement> DropTableStatement::clone() const {
    return std::make_unique<DropTableStatement>(*this);
}

bool DropTableStatement::equals(const Statement &other) const {
    // The dropped tables compare as a list, so DROP TABLE a, b and DROP TABLE b, a are unequal.
    return other.kind == kind && tables == other.as<DropTableStatement>().tables;
}

PrintStatement::PrintStatement(const PrintStatement &o)
    : Statement(o)
    , value(cloneExpr(o.value)) {}

std::unique_ptr<Statement> PrintStatement::clone() const {
    return std::make_unique<PrintStatement>(*this);
}

bool PrintStatement::equals(const Statement &other) const {
    return other.kind == kind && equalExprs(value.get(), other.as<PrintStatement>().value.get());
}

// ---------------------------------------------------------------------------------------

bool Batch::equals(const Batch &other) const {
    // Two batches are equal when their statements match one by one in order.
    return equalStatementLists(statements, other.statements);
}

// The batch copy owns clones of every statement, so the original can be discarded afterwards.
Batch Batch::clone() const {
    Batch copy;
    copy.statements = cloneStatementList(statements);
    return copy;
}

// Used by every node's equals for its children: null against null is equal, null against a node is
// not.
bool equalExprs(const Expr *a, const Expr *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->equals(*b);
}

bool equalExprLists(const ExprList &a, const ExprList &b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const ExprPtr &x, const ExprPtr &y) { return equalExprs(x.get(), y.get()); });
}

bool equalStatements(const Statement *a, const Statement *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->equals(*b);
}

bool equalTableRefs(const TableRef *a, const TableRef *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->equals(*b);
}

// Null maps to null, so optional children such as a missing WHERE stay missing in the copy.
ExprPtr cloneExpr(const ExprPtr &e) {
    if (!e)
        return nullptr;
    return e->clone();
}

// Dispatches through the node's virtual clone(), so the copy has the same concrete statement type
// as the original.
StatementPtr cloneStatement(const StatementPtr &s) {
    if (!s)
        return nullptr;
    return s->clone();
}

} // namespace tvk::tsql
