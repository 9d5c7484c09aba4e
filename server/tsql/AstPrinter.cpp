/*
 * Turns a parsed T-SQL syntax tree back into source text, adding brackets and parentheses where
 * the lexer or parser would otherwise read the text differently. A private AstPrinter walks
 * expressions and statements recursively, dispatching on each node's kind, and the public print
 * overloads each build a printer from the caller's PrintOptions and call expr or statement on it.
 * Parentheses come only from comparing each child's precedence level with the minimum its position
 * demands, so grouping the tree already implies is not spelled out. Names pass through
 * quoteIdentifier and strings through quoteString, and the one piece of mutable state,
 * m_redacting, masks string literals inside pwdencrypt/pwdcompare arguments when the options ask
 * for it.
 */
#include "AstPrinter.h"

#include "LexKeywords.h"

#include <algorithm>

namespace tvk::tsql {

namespace {

// How tightly an expression binds, loosest first, matching the parser's levels. A child
// printed where a tighter level is required gets parentheses.
enum Precedence {
    // Values rise by one per enumerator from 1, and wrapped compares them as plain integers, so
    // the order of these names is the precedence order itself.
    OrLevel = 1,
    AndLevel,
    NotLevel,
    ComparisonLevel, // also BETWEEN, IN, LIKE, IS NULL
    AdditiveLevel,   // binary + - & ^ |
    SignLevel,       // unary + -
    MultiplicativeLevel,
    BitNotLevel,
    PrimaryLevel,
};

// Every operator not listed, meaning the comparisons such as =, <>, !< and !>, falls to the
// default and shares ComparisonLevel with BETWEEN, IN, LIKE and IS NULL.
int precedenceOf(BinaryOp op) {
    switch (op) {
    case BinaryOp::Or:
        return OrLevel;
    case BinaryOp::And:
        return AndLevel;
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::BitAnd:
    case BinaryOp::BitOr:
    case BinaryOp::BitXor:
        return AdditiveLevel;
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
    case BinaryOp::Modulo:
        return MultiplicativeLevel;
    default:
        return ComparisonLevel;
    }
}

// Unary minus and plus reach SignLevel through the inner default. Kinds not listed here (literals,
// columns, variables, function calls, CASE, CAST, EXISTS and subqueries) are PrimaryLevel, which
// no minimum exceeds, so they are never wrapped in parentheses.
int precedenceOf(const Expr &e) {
    switch (e.kind) {
    case ExprKind::Binary:
        return precedenceOf(e.as<Binary>().op);
    case ExprKind::Unary:
        switch (e.as<Unary>().op) {
        case UnaryOp::Not:
            return NotLevel;
        case UnaryOp::BitNot:
            return BitNotLevel;
        default:
            return SignLevel;
        }
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSubquery:
    case ExprKind::Like:
    case ExprKind::IsNull:
        return ComparisonLevel;
    default:
        return PrimaryLevel;
    }
}

// Comparison and logical operators print as words or symbols with no surrounding spaces; binary
// adds the spaces. A value outside the listed cases leaves the switch and yields an empty string.
QString operatorText(BinaryOp op) {
    switch (op) {
    case BinaryOp::Add:
        return QStringLiteral("+");
    case BinaryOp::Subtract:
        return QStringLiteral("-");
    case BinaryOp::Multiply:
        return QStringLiteral("*");
    case BinaryOp::Divide:
        return QStringLiteral("/");
    case BinaryOp::Modulo:
        return QStringLiteral("%");
    case BinaryOp::BitAnd:
        return QStringLiteral("&");
    case BinaryOp::BitOr:
        return QStringLiteral("|");
    case BinaryOp::BitXor:
        return QStringLiteral("^");
    case BinaryOp::Equal:
        return QStringLiteral("=");
    case BinaryOp::NotEqual:
        return QStringLiteral("<>");
    case BinaryOp::Less:
        return QStringLiteral("<");
    case BinaryOp::LessEqual:
        return QStringLiteral("<=");
    case BinaryOp::Greater:
        return QStringLiteral(">");
    case BinaryOp::GreaterEqual:
        return QStringLiteral(">=");
    case BinaryOp::NotLess:
        return QStringLiteral("!<");
    case BinaryOp::NotGreater:
        return QStringLiteral("!>");
    case BinaryOp::And:
        return QStringLiteral("AND");
    case BinaryOp::Or:
        return QStringLiteral("OR");
    }
    return {};
}

// Each join type maps to its full keyword pair; CROSS JOIN has no ON clause, which tableRef
// handles by printing ON only when the join carries a condition.
QString joinWords(JoinType type) {
    switch (type) {
    case JoinType::Inner:
        return QStringLiteral("INNER JOIN");
    case JoinType::Left:
        return QStringLiteral("LEFT JOIN");
    case JoinType::Right:
        return QStringLiteral("RIGHT JOIN");
    case JoinType::Full:
        return QStringLiteral("FULL JOIN");
    case JoinType::Cross:
        return QStringLiteral("CROSS JOIN");
    }
    return {};
}

// Only ASCII letters count, so accented or other Unicode letters make isPlainName fail and force
// brackets.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A name that needs no brackets for the lexer: an ASCII letter or "_", then ASCII letters,
// digits and "_".
bool isPlainName(QStringView name) {
    // An empty name is never plain, so it reaches bracketed in the callers. Example: "_x1" is
    // plain, while "1x" (leading digit) and "a-b" (hyphen) are not.
    if (name.isEmpty() || !(isAsciiLetter(name.front()) || name.front() == u'_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

QString bracketed(const QString &name) {
    // A closing bracket inside the name is doubled so the lexer reads it as part of the name
    // rather than the end of it. Example: a]b becomes [a]]b].
    return QLatin1Char('[') + QString(name).replace(u']', QStringLiteral("]]")) + QLatin1Char(']');
}

// The match ignores case, so PWDENCRYPT and PwdCompare also trigger redaction; other function
// names never do.
bool isPasswordFunction(QStringView name) {
    return name.compare(u"pwdencrypt", Qt::CaseInsensitive) == 0 ||
           name.compare(u"pwdcompare", Qt::CaseInsensitive) == 0;
}

// Function names print bare unless the parser would read them otherwise: CAST( and
// CONVERT( start their own syntax, and other reserved words cannot start a call.
QString functionName(const QString &name) {
    // A plain name that is neither reserved nor cast prints as written; a reserved one prints bare
    // only when isKeywordFunctionName accepts it. Any name that is not plain, such as one
    // containing a space, is always bracketed.
    const bool special = isReservedWord(name) || name.compare(u"cast", Qt::CaseInsensitive) == 0;
    if (isPlainName(name) && (!special || isKeywordFunctionName(name)))
        return name;
    return bracketed(name);
}

// Empty parts stay empty rather than being quoted, so an omitted schema keeps its position.
// Example: parts {db, "", t} print as db..t.
QString objectName(const ObjectName &name) {
    QStringList parts;
    parts.reserve(name.parts.size());
    for (const QString &part : name.parts)
        parts << (part.isEmpty() ? QString() : quoteIdentifier(part));
    return parts.join(u'.');
}

// Each name is quoted on its own before joining, so a dot or comma inside one name stays inside
// its brackets and cannot be read as a separator.
QString quotedNames(const QStringList &names, QStringView separator) {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted << quoteIdentifier(name);
    return quoted.join(separator);
}

// A transaction name can be a variable that holds it.
QString transactionName(const QString &name) {
    // A name starting with @ is printed raw so it stays a variable reference; quoting it would
    // turn it into a literal transaction name.
    return name.startsWith(u'@') ? name : quoteIdentifier(name);
}

QString withName(const QString &prefix, const QString &name) {
    // An empty name leaves just the keywords, e.g. COMMIT TRANSACTION with nothing after it.
    return name.isEmpty() ? prefix : prefix + u' ' + transactionName(name);
}

// An empty optional means the clustering was never stated, so nothing prints; the returned text
// carries its own leading space for appending directly.
QString clusteringText(const std::optional<bool> &clustered) {
    if (!clustered)
        return {};
    return *clustered ? QStringLiteral(" CLUSTERED") : QStringLiteral(" NONCLUSTERED");
}

// Holds the printing state for one print call. Expression and statement methods call each other
// freely: subqueries print through select and statements print their expressions through expr.
class AstPrinter {
public:
    explicit AstPrinter(const PrintOptions &options)
        : m_options(options) {}

    QString expr(const Expr &e);
    QString statement(const Statement &s);

private:
    QString wrapped(const Expr &e, int minimum);
    QString exprList(const ExprList &list);
    QString literal(const Literal &l) const;
    QString unary(const Unary &u);
    QString binary(const Binary &b);
    QString between(const Between &b);
    QString inList(const InList &in);
    QString inSubquery(const InSubquery &in);
    QString like(const Like &l);
    QString isNull(const IsNull &n);
    QString functionCall(const FunctionCall &f);
    QString caseExpr(const Case &c);
    QString cast(const Cast &c);
    QString star(const Star &s) const;

    QString select(const SelectStatement &s);
    QString selectItem(const SelectItem &item);
    QString tableRef(const TableRef &t);
    QString tableRefs(const std::vector<TableRefPtr> &refs);
    QString insert(const InsertStatement &s);
    QString update(const UpdateStatement &s);
    QString remove(const DeleteStatement &s);
    QString declare(const DeclareStatement &s);
    QString execute(const ExecuteStatement &s);
    QString ifStatement(const IfStatement &s);
    QString block(const BlockStatement &s);
    QString backup(const BackupStatement &s) const;
    QString createTable(const CreateTableStatement &s);
    QString column(const ColumnDefinition &c);
    QString tableConstraint(const TableConstraint &c) const;
    QString dropTable(const DropTableStatement &s) const;

    // Only a reference is kept, so the options must outlive the printer; the public print
    // functions guarantee this by building the printer inside the call.
    const PrintOptions &m_options;
    // Inside the arguments of pwdencrypt/pwdcompare when passwords are redacted.
    bool m_redacting = false;
};

// Parentheses are added only when the child binds looser than required. Example: with minimum
// MultiplicativeLevel, a + b (AdditiveLevel) prints as (a + b), while f(x) (PrimaryLevel) prints
// bare.
QString AstPrinter::wrapped(const Expr &e, int minimum) {
    const QString text = expr(e);
    return precedenceOf(e) < minimum ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// Each element is printed with expr, not wrapped, because the commas and the caller's parentheses
// already delimit it.
QString AstPrinter::exprList(const ExprList &list) {
    QStringList texts;
    texts.reserve(qsizetype(list.size()));
    for (const ExprPtr &e : list)
        texts << expr(*e);
    return texts.join(QStringLiteral(", "));
}

// Variable and system variable names print exactly as stored, without quoting. EXISTS and scalar
// subqueries always get their own parentheses, which is why precedenceOf can rank them
// PrimaryLevel.
QString AstPrinter::expr(const Expr &e) {
    switch (e.kind) {
    case ExprKind::Literal:
        return literal(e.as<Literal>());
    case ExprKind::ColumnRef:
        return quotedNames(e.as<ColumnRef>().parts, u".");
    case ExprKind::Star:
        return star(e.as<Star>());
    case ExprKind::Variable:
        return e.as<Variable>().name;
    case ExprKind::SystemVariable:
        return e.as<SystemVariable>().name;
    case ExprKind::Unary:
        return unary(e.as<Unary>());
    case ExprKind::Binary:
        return binary(e.as<Binary>());
    case ExprKind::Between:
        return between(e.as<Between>());
    case ExprKind::InList:
        return inList(e.as<InList>());
    case ExprKind::InSubquery:
        return inSubquery(e.as<InSubquery>());
    case ExprKind::Like:
        return like(e.as<Like>());
    case ExprKind::IsNull:
        return isNull(e.as<IsNull>());
    case ExprKind::Exists:
        return QStringLiteral("EXISTS (") + select(*e.as<Exists>().query) + QLatin1Char(')');
    case ExprKind::FunctionCall:
        return functionCall(e.as<FunctionCall>());
    case ExprKind::Subquery:
        return QLatin1Char('(') + select(*e.as<Subquery>().query) + QLatin1Char(')');
    case ExprKind::Case:
        return caseExpr(e.as<Case>());
    case ExprKind::Cast:
        return cast(e.as<Cast>());
    }
    return {};
}

QString AstPrinter::literal(const Literal &l) const {
    switch (l.literalKind) {
    case LiteralKind::Null:
        return QStringLiteral("NULL");
    case LiteralKind::String:
        // While redacting, the string content is replaced by three asterisks so no password text
        // reaches the output; the N prefix is kept so the literal keeps its Unicode kind.
        return m_redacting ? QStringLiteral("'***'") : quoteString(l.text);
    case LiteralKind::NString:
        return m_redacting ? QStringLiteral("N'***'") : QLatin1Char('N') + quoteString(l.text);
    default:
        // Numeric and binary literals are never redacted, even inside a password function.
        return l.text; // numbers and 0x.. as written
    }
}

QString AstPrinter::unary(const Unary &u) {
    switch (u.op) {
    case UnaryOp::Not:
        // NOT's operand needs at least NotLevel, so a comparison prints bare (NOT a = b) while an
        // AND or OR under it gets parentheses.
        return QStringLiteral("NOT ") + wrapped(*u.operand, NotLevel);
    case UnaryOp::BitNot:
        // Anything looser than BitNotLevel is parenthesized, e.g. ~(a + b); only primary operands
        // print without parentheses.
        return QLatin1Char('~') + wrapped(*u.operand, BitNotLevel);
    default:
        // A signed operand gets parentheses: "- -a" would need care, "--a" is a comment.
        return (u.op == UnaryOp::Minus ? QLatin1Char('-') : QLatin1Char('+')) +
               wrapped(*u.operand, MultiplicativeLevel);
    }
}

// Operators are left-associative, so the right operand needs a tighter level than the
// operator's own: a - (b - c) keeps its parentheses, (a - b) - c loses them. Comparisons do
// not chain at all.
QString AstPrinter::binary(const Binary &b) {
    // Example: a OR b AND c keeps the AND bare, since AndLevel 2 meets the right minimum OrLevel +
    // 1; a * (b + c) keeps its parentheses because AdditiveLevel is below MultiplicativeLevel + 1.
    const int level = precedenceOf(b.op);
    // Only comparisons raise the left minimum, so a comparison nested on the left of another, as
    // in (a = b) = c, stays parenthesized instead of appearing chained.
    const int leftMinimum = level == ComparisonLevel ? level + 1 : level;
    return wrapped(*b.left, leftMinimum) + QLatin1Char(' ') + operatorText(b.op) +
           QLatin1Char(' ') + wrapped(*b.right, level + 1);
}

QString AstPrinter::between(const Between &b) {
    // All three operands need at least AdditiveLevel, so any AND inside low or high gets
    // parentheses and cannot be mistaken for the AND that separates the bounds.
    return wrapped(*b.operand, AdditiveLevel) +
           (b.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
           wrapped(*b.low, AdditiveLevel) + QStringLiteral(" AND ") +
           wrapped(*b.high, AdditiveLevel);
}

QString AstPrinter::inList(const InList &in) {
    // The operand is wrapped like BETWEEN's, but the list items are not, since each sits between
    // commas inside the IN parentheses.
    return wrapped(*in.operand, AdditiveLevel) +
           (in.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
           exprList(in.items) + QLatin1Char(')');
}

QString AstPrinter::inSubquery(const InSubquery &in) {
    // The subquery goes through select, which switches redaction off for its own text and restores
    // it afterwards.
    return wrapped(*in.operand, AdditiveLevel) +
           (in.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
           select(*in.query) + QLatin1Char(')');
}

QString AstPrinter::like(const Like &l) {
    QString text = wrapped(*l.operand, AdditiveLevel) +
                   (l.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                   wrapped(*l.pattern, AdditiveLevel);
    // ESCAPE is optional; when absent nothing follows the pattern.
    if (l.escape)
        text += QStringLiteral(" ESCAPE ") + wrapped(*l.escape, AdditiveLevel);
    return text;
}

QString AstPrinter::isNull(const IsNull &n) {
    // Only the operand can need parentheses; IS NULL and IS NOT NULL are fixed suffixes.
    return wrapped(*n.operand, AdditiveLevel) +
           (n.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
}

QString AstPrinter::functionCall(const FunctionCall &f) {
    const bool outerRedacting = m_redacting;
    // Redaction turns on for a password function's arguments and stays on inside any nested call,
    // because the outer flag is or-ed in. Example: with redactPasswords, pwdencrypt('secret')
    // prints as pwdencrypt('***').
    m_redacting = outerRedacting || (m_options.redactPasswords && isPasswordFunction(f.name));
    QString text = functionName(f.name) + QLatin1Char('(') +
                   (f.distinct ? QStringLiteral("DISTINCT ") : QString()) + exprList(f.args) +
                   QLatin1Char(')');
    // Restoring the saved flag keeps redaction from leaking into arguments that follow this call
    // in an enclosing list.
    m_redacting = outerRedacting;
    return text;
}

// With an operand this is the simple form (CASE x WHEN 1 ...); without it the WHEN clauses hold
// conditions. Parts are printed with expr because CASE ... END already brackets them.
QString AstPrinter::caseExpr(const Case &c) {
    QString text = QStringLiteral("CASE");
    if (c.operand)
        text += QLatin1Char(' ') + expr(*c.operand);
    for (const CaseWhen &branch : c.whens)
        text += QStringLiteral(" WHEN ") + expr(*branch.when) + QStringLiteral(" THEN ") +
                expr(*branch.then);
    if (c.elseResult)
        text += QStringLiteral(" ELSE ") + expr(*c.elseResult);
    return text + QStringLiteral(" END");
}

QString AstPrinter::cast(const Cast &c) {
    // convertSyntax selects the CONVERT form, which puts the type first and may carry a style as a
    // third argument; the CAST form has no style slot.
    if (!c.convertSyntax)
        return QStringLiteral("CAST(") + expr(*c.operand) + QStringLiteral(" AS ") + print(c.type) +
               QLatin1Char(')');
    QString text =
        QStringLiteral("CONVERT(") + print(c.type) + QStringLiteral(", ") + expr(*c.operand);
    if (c.style)
        text += QStringLiteral(", ") + expr(*c.style);
    return text + QLatin1Char(')');
}

QString AstPrinter::star(const Star &s) const {
    // A qualified star quotes each qualifier part, e.g. qualifier {t} gives t.*.
    return s.qualifier.isEmpty() ? QStringLiteral("*")
                                 : quotedNames(s.qualifier, u".") + QStringLiteral(".*");
}

// ---------------------------------------------------------------------------------------

QString AstPrinter::statement(const Statement &s) {
    // Dispatches on the statement kind. SET options and variable names print raw, and the three
    // transaction statements share withName, so an empty name drops the name entirely.
    switch (s.kind) {
    case StatementKind::Select:
        return select(s.as<SelectStatement>());
    case StatementKind::Insert:
        return insert(s.as<InsertStatement>());
    case StatementKind::Update:
        return update(s.as<UpdateStatement>());
    case StatementKind::Delete:
        return remove(s.as<DeleteStatement>());
    case StatementKind::Declare:
        return declare(s.as<DeclareStatement>());
    case StatementKind::SetVariable: {
        const auto &set = s.as<SetVariableStatement>();
        return QStringLiteral("SET ") + set.name + QStringLiteral(" = ") + expr(*set.value);
    }
    case StatementKind::SetOption: {
        const auto &set = s.as<SetOptionStatement>();
        return QStringLiteral("SET ") + set.option +
               (set.on ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
    }
    case StatementKind::Execute:
        return execute(s.as<ExecuteStatement>());
    case StatementKind::BeginTransaction:
        return withName(QStringLiteral("BEGIN TRANSACTION"),
                        s.as<BeginTransactionStatement>().name);
    case StatementKind::Commit:
        return withName(QStringLiteral("COMMIT TRANSACTION"), s.as<CommitStatement>().name);
    case StatementKind::Rollback:
        return withName(QStringLiteral("ROLLBACK TRANSACTION"), s.as<RollbackStatement>().name);
    case StatementKind::If:
        return ifStatement(s.as<IfStatement>());
    case StatementKind::Block:
        return block(s.as<BlockStatement>());
    case StatementKind::Use:
        return QStringLiteral("USE ") + quoteIdentifier(s.as<UseStatement>().database);
    case StatementKind::Backup:
        return backup(s.as<BackupStatement>());
    case StatementKind::CreateTable:
        return createTable(s.as<CreateTableStatement>());
    case StatementKind::DropTable:
        return dropTable(s.as<DropTableStatement>());
    case StatementKind::Print:
        return QStringLiteral("PRINT ") + expr(*s.as<PrintStatement>().value);
    }
    return {};
}

QString AstPrinter::select(const SelectStatement &s) {
    // A query inside pwdcompare() holds names and keys, not the password.
    const bool outerRedacting = m_redacting;
    // Clearing the flag means string literals in the query's own clauses print in full even when
    // the query sits inside a redacted call; the saved value is restored before returning.
    m_redacting = false;
    QString text = QStringLiteral("SELECT");
    if (s.distinct)
        text += QStringLiteral(" DISTINCT");
    if (s.top) {
        // Only an integer literal may follow TOP bare; any other expression needs parentheses.
        // Example: TOP 10 versus TOP (@n).
        const bool plainNumber = s.top->kind == ExprKind::Literal &&
                                 s.top->as<Literal>().literalKind == LiteralKind::Integer;
        text += plainNumber ? QStringLiteral(" TOP ") + expr(*s.top)
                            : QStringLiteral(" TOP (") + expr(*s.top) + QLatin1Char(')');
    }
    QStringList items;
    for (const SelectItem &item : s.items)
        items << selectItem(item);
    text += QLatin1Char(' ') + items.join(QStringLiteral(", "));
    if (!s.from.empty())
        text += QStringLiteral(" FROM ") + tableRefs(s.from);
    if (s.where)
        text += QStringLiteral(" WHERE ") + expr(*s.where);
    if (!s.groupBy.empty())
        text += QStringLiteral(" GROUP BY ") + exprList(s.groupBy);
    if (s.having)
        text += QStringLiteral(" HAVING ") + expr(*s.having);
    if (!s.orderBy.empty()) {
        QStringList order;
        for (const OrderItem &item : s.orderBy)
            order << expr(*item.expr) + (item.descending ? QStringLiteral(" DESC") : QString());
        text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    m_redacting = outerRedacting;
    return text;
}

QString AstPrinter::selectItem(const SelectItem &item) {
    const QString text = expr(*item.expr);
    // An empty alias means none was given; otherwise AS and the quoted alias follow.
    return item.alias.isEmpty() ? text
                                : text + QStringLiteral(" AS ") + quoteIdentifier(item.alias);
}

QString AstPrinter::tableRef(const TableRef &t) {
    switch (t.kind) {
    case TableRefKind::Named: {
        const auto &table = t.as<NamedTable>();
        const QString name = objectName(table.name);
        // The table name is printed part by part through objectName, so an omitted schema keeps
        // its empty slot.
        return table.alias.isEmpty() ? name
                                     : name + QStringLiteral(" AS ") + quoteIdentifier(table.alias);
    }
    case TableRefKind::Derived: {
        const auto &derived = t.as<DerivedTable>();
        // The derived table's query always gets parentheses and the alias is always printed, since
        // this branch has no empty-alias check.
        return QLatin1Char('(') + select(*derived.query) + QStringLiteral(") AS ") +
               quoteIdentifier(derived.alias);
    }
    case TableRefKind::Join: {
        // Joins chain to the left; a join on the right side needs its parentheses.
        const auto &join = t.as<JoinRef>();
        QString right = tableRef(*join.right);
        // Only the right side is checked: a join on the left prints bare because chaining to the
        // left reproduces it. Example: a JOIN (b JOIN c ON x) ON y.
        if (join.right->kind == TableRefKind::Join)
            right = QLatin1Char('(') + right + QLatin1Char(')');
        QString text = tableRef(*join.left) + QLatin1Char(' ') + joinWords(join.type) +
                       QLatin1Char(' ') + right;
        if (join.on)
            text += QStringLiteral(" ON ") + expr(*join.on);
        return text;
    }
    }
    return {};
}

QString AstPrinter::tableRefs(const std::vector<TableRefPtr> &refs) {
    // Comma-separated entries are independent table sources, so each prints with tableRef and
    // nothing wraps them.
    QStringList texts;
    for (const TableRefPtr &ref : refs)
        texts << tableRef(*ref);
    return texts.join(QStringLiteral(", "));
}

QString AstPrinter::insert(const InsertStatement &s) {
    QString text = QStringLiteral("INSERT INTO ") + objectName(s.table);
    if (!s.columns.isEmpty())
        text += QStringLiteral(" (") + quotedNames(s.columns, u", ") + QLatin1Char(')');
    // The three value sources are checked in order: DEFAULT VALUES wins over a SELECT, which wins
    // over VALUES rows.
    if (s.defaultValues)
        return text + QStringLiteral(" DEFAULT VALUES");
    if (s.select)
        return text + QLatin1Char(' ') + select(*s.select);
    QStringList rows;
    for (const ExprList &row : s.values)
        rows << QLatin1Char('(') + exprList(row) + QLatin1Char(')');
    return text + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
}

QString AstPrinter::update(const UpdateStatement &s) {
    QStringList assignments;
    // Each target column is a single quoted name, not a dotted path.
    for (const Assignment &a : s.assignments)
        assignments << quoteIdentifier(a.column) + QStringLiteral(" = ") + expr(*a.value);
    QString text = QStringLiteral("UPDATE ") + objectName(s.table) + QStringLiteral(" SET ") +
                   assignments.join(QStringLiteral(", "));
    if (!s.from.empty())
        text += QStringLiteral(" FROM ") + tableRefs(s.from);
    if (s.where)
        text += QStringLiteral(" WHERE ") + expr(*s.where);
    return text;
}

QString AstPrinter::remove(const DeleteStatement &s) {
    // Named remove because delete is a C++ keyword; the output is DELETE FROM with an optional
    // WHERE.
    QString text = QStringLiteral("DELETE FROM ") + objectName(s.table);
    if (s.where)
        text += QStringLiteral(" WHERE ") + expr(*s.where);
    return text;
}

QString AstPrinter::declare(const DeclareStatement &s) {
    QStringList variables;
    for (const VariableDeclaration &v : s.variables) {
        // The variable name prints raw and the type goes through the free print(DataType) below.
        QString text = v.name + QLatin1Char(' ') + print(v.type);
        if (v.initialValue)
            text += QStringLiteral(" = ") + expr(*v.initialValue);
        variables << text;
    }
    return QStringLiteral("DECLARE ") + variables.join(QStringLiteral(", "));
}

QString AstPrinter::execute(const ExecuteStatement &s) {
    QString text = QStringLiteral("EXECUTE ");
    if (!s.returnVariable.isEmpty())
        text += s.returnVariable + QStringLiteral(" = ");
    text += objectName(s.procedure);
    QStringList arguments;
    for (const ExecArgument &a : s.arguments) {
        QString argument =
            a.parameterName.isEmpty() ? QString() : a.parameterName + QStringLiteral(" = ");
        argument += expr(*a.value);
        // OUTPUT follows the value for each argument that returns a value to the caller.
        if (a.output)
            argument += QStringLiteral(" OUTPUT");
        arguments << argument;
    }
    if (!arguments.isEmpty())
        text += QLatin1Char(' ') + arguments.join(QStringLiteral(", "));
    return text;
}

QString AstPrinter::ifStatement(const IfStatement &s) {
    QString text =
        QStringLiteral("IF ") + expr(*s.condition) + QLatin1Char('\n') + statement(*s.thenBranch);
    if (s.elseBranch)
        text += QStringLiteral("\nELSE\n") + statement(*s.elseBranch);
    return text;
}

// No indentation: a string literal spanning lines would change its value.
QString AstPrinter::block(const BlockStatement &s) {
    QString text = QStringLiteral("BEGIN\n");
    for (const StatementPtr &inner : s.statements)
        text += statement(*inner) + QLatin1Char('\n');
    return text + QStringLiteral("END");
}

QString AstPrinter::backup(const BackupStatement &s) const {
    // A non-empty disk path takes priority and prints as a quoted string literal; otherwise the
    // device name prints as an identifier.
    const QString target = s.diskPath.isEmpty()
                               ? quoteIdentifier(s.device)
                               : QStringLiteral("DISK = ") + quoteString(s.diskPath);
    return QStringLiteral("BACKUP DATABASE ") + quoteIdentifier(s.database) +
           QStringLiteral(" TO ") + target;
}

QString AstPrinter::createTable(const CreateTableStatement &s) {
    // Column definitions come first and table constraints after, each on its own line indented by
    // four spaces.
    QStringList elements;
    for (const ColumnDefinition &c : s.columns)
        elements << column(c);
    for (const TableConstraint &c : s.constraints)
        elements << tableConstraint(c);
    QString text = QStringLiteral("CREATE TABLE ") + objectName(s.table) +
                   QStringLiteral(" (\n    ") + elements.join(QStringLiteral(",\n    ")) +
                   QStringLiteral("\n)");
    if (!s.onFileGroup.isEmpty())
        text += QStringLiteral(" ON ") + quoteIdentifier(s.onFileGroup);
    return text;
}

QString AstPrinter::column(const ColumnDefinition &c) {
    // Clauses always print in the same order: COLLATE, IDENTITY, nullability, DEFAULT, then the
    // key clause. Collation names print raw.
    QString text = quoteIdentifier(c.name) + QLatin1Char(' ') + print(c.type);
    if (!c.collation.isEmpty())
        text += QStringLiteral(" COLLATE ") + c.collation;
    if (c.identity)
        text += QStringLiteral(" IDENTITY(%1, %2)").arg(c.identityStart).arg(c.identityIncrement);
    // An empty optional omits nullability entirely, leaving the server default.
    if (c.nullable)
        text += *c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (c.defaultValue) {
        if (!c.defaultConstraintName.isEmpty())
            text += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(c.defaultConstraintName);
        // The default expression is always parenthesized, and its constraint name prints only when
        // there is a default to attach it to.
        text += QStringLiteral(" DEFAULT (") + expr(*c.defaultValue) + QLatin1Char(')');
    }
    if (c.primaryKey || c.unique) {
        if (!c.keyConstraintName.isEmpty())
            text += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(c.keyConstraintName);
        // If both flags are set, PRIMARY KEY wins and UNIQUE is not printed.
        text += c.primaryKey ? QStringLiteral(" PRIMARY KEY") : QStringLiteral(" UNIQUE");
        text += clusteringText(c.clustered);
    }
    return text;
}

QString AstPrinter::tableConstraint(const TableConstraint &c) const {
    QString text = c.name.isEmpty()
                       ? QString()
                       : QStringLiteral("CONSTRAINT ") + quoteIdentifier(c.name) + QLatin1Char(' ');
    text += c.kind == TableConstraintKind::PrimaryKey ? QStringLiteral("PRIMARY KEY")
                                                      : QStringLiteral("UNIQUE");
    text += clusteringText(c.clustered);
    QStringList columns;
    for (qsizetype i = 0; i < c.columns.size(); ++i) {
        // descending may be shorter than columns; missing entries count as ascending. Example:
        // columns {a, b} with descending {true} prints a DESC, b.
        const bool descending = size_t(i) < c.descending.size() && c.descending[size_t(i)];
        columns << quoteIdentifier(c.columns[i]) +
                       (descending ? QStringLiteral(" DESC") : QString());
    }
    text += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!c.onFileGroup.isEmpty())
        text += QStringLiteral(" ON ") + quoteIdentifier(c.onFileGroup);
    return text;
}

QString AstPrinter::dropTable(const DropTableStatement &s) const {
    QStringList names;
    for (const ObjectName &name : s.tables)
        names << objectName(name);
    // Several tables drop in one statement, each printed through objectName.
    return QStringLiteral("DROP TABLE ") + names.join(QStringLiteral(", "));
}

} // namespace

QString print(const Expr &e, const PrintOptions &options) {
    // Each call starts with a fresh printer, so redaction always begins off.
    return AstPrinter(options).expr(e);
}

QString print(const Statement &s, const PrintOptions &options) {
    return AstPrinter(options).statement(s);
}

QString print(const Batch &b, const PrintOptions &options) {
    // One printer serves the whole batch; select and functionCall restore m_redacting on the way
    // out, so no state carries from one statement to the next.
    AstPrinter printer(options);
    QStringList statements;
    statements.reserve(qsizetype(b.statements.size()));
    for (const StatementPtr &s : b.statements)
        statements << printer.statement(*s);
    return statements.join(u'\n');
}

QString print(const DataType &t) {
    QString text = quoteIdentifier(t.name);
    // max takes priority over any numeric arguments, giving for example name(max).
    if (t.max)
        return text + QStringLiteral("(max)");
    if (t.args.empty())
        return text;
    QStringList args;
    // Arguments print as decimal numbers separated by ", ", e.g. {10, 2} gives (10, 2).
    for (int arg : t.args)
        args << QString::number(arg);
    return text + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString quoteIdentifier(const QString &name) {
    // Brackets are added when the name is not plain or is a reserved word. Example: "order id"
    // becomes [order id].
    return isPlainName(name) && !isReservedWord(name) ? name : bracketed(name);
}

QString quoteString(const QString &value) {
    // Single quotes inside the value are doubled, so it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(value).replace(u'\'', QStringLiteral("''")) +
           QLatin1Char('\'');
}

bool isReservedKeyword(QStringView word) {
    // Exposes the lexer's reserved-word check to callers of this module.
    return isReservedWord(word);
}

} // namespace tvk::tsql
