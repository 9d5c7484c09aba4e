/*
 * Helpers for parser tests: parseBatch and parseExpr turn the parser's variant results into an
 * optional or a null pointer plus a readable error, and describe formats a ParseError as number,
 * line, column and message. shape walks an expression tree recursively and writes it in prefix
 * form, with list building each parenthesized node and shapes covering child lists; nested SELECTs
 * are handed to the AST printer and wrapped in angle brackets. crLines, archiveTableDdl and
 * archiveMoveBatch build client-style batches whose lines are separated by a carriage return
 * alone.
 */
#include "SyntaxTestSupport.h"

#include "AstPrinter.h"

namespace tvk::tsql::test {

namespace {

// Gives the SQL token of each operator; "?" is reached only for a value outside the listed
// enumerators.
QString binaryOperator(BinaryOp op) {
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
    return QStringLiteral("?");
}

// Minus and plus become words so a one-operand node such as (neg a) cannot be read as the binary
// (- a b).
QString unaryOperator(UnaryOp op) {
    switch (op) {
    case UnaryOp::Minus:
        return QStringLiteral("neg");
    case UnaryOp::Plus:
        return QStringLiteral("pos");
    case UnaryOp::Not:
        return QStringLiteral("NOT");
    case UnaryOp::BitNot:
        return QStringLiteral("~");
    }
    return QStringLiteral("?");
}

QString list(const QString &head, const QStringList &items) {
    // list("+", {"a", "b"}) gives "(+ a b)"; with no items the result is "(+)".
    return QLatin1Char('(') + (QStringList{head} + items).join(u' ') + QLatin1Char(')');
}

// Calls shape for each child, so shape and shapes recurse into each other down the tree.
QStringList shapes(const ExprList &exprs) {
    QStringList texts;
    for (const ExprPtr &e : exprs)
        texts << shape(*e);
    return texts;
}

// String literals are quoted again by quoteString, N-strings also get their N prefix, and numbers
// and other kinds show their source text.
QString literal(const Literal &l) {
    switch (l.literalKind) {
    case LiteralKind::Null:
        return QStringLiteral("NULL");
    case LiteralKind::String:
        return quoteString(l.text);
    case LiteralKind::NString:
        return QLatin1Char('N') + quoteString(l.text);
    default:
        return l.text;
    }
}

QString negatable(const char *word, bool negated) {
    // negatable("IN", true) gives "NOT-IN", a single word, so the node's head stays one item in
    // list.
    return (negated ? QStringLiteral("NOT-") : QString()) + QString::fromUtf8(word);
}

QString query(const SelectStatement &s) {
    // A subquery is printed by the AST printer as a whole and bracketed, so it reads as one item
    // inside an expression's shape.
    return QLatin1Char('<') + print(s) + QLatin1Char('>');
}

} // namespace

QString crLines(const QStringList &lines) {
    // Lines are joined without a trailing carriage return; two lines "a" and "b" give "a\rb".
    return lines.join(u'\r');
}

QString archiveTableDdl() {
    // Each string becomes one CR-separated line and is kept exactly as written, including its
    // bracketed names and spacing.
    return crLines({
        "CREATE TABLE TVKHistory.dbo.[R_040101050630] (",
        "[receiptid] [varchar] (15) COLLATE Chinese_PRC_CI_AS NOT NULL ,",
        "[cardno] [numeric](10, 0) NOT NULL ,",
        "[chargetype] [int] NOT NULL CONSTRAINT [DF_R_040101050630_chargetype] DEFAULT (0),",
        "[money] [money] NOT NULL ,",
        "[payday] [datetime] NOT NULL CONSTRAINT [DF_R_040101050630_payday] DEFAULT (getdate()),",
        "[operator] [varchar] (30) COLLATE Chinese_PRC_CI_AS NOT NULL ,",
        "[remark] [varchar] (355) COLLATE Chinese_PRC_CI_AS NULL ,",
        "[logout] [bit] NOT NULL CONSTRAINT [DF_R_040101050630_printed] DEFAULT (0),",
        "CONSTRAINT [PK_R_040101050630] PRIMARY KEY  CLUSTERED",
        "(",
        " [receiptid]",
        ")  ON [PRIMARY]",
        ") ON [PRIMARY]",
    });
}

QString archiveMoveBatch() {
    const QString receipts = QStringLiteral("TVKHistory.dbo.R_040101050630");
    // The same filter is appended to both deletes and to the chargereg insert, so they only act on
    // receipts already copied into the archive table; the receipt insert must therefore come
    // first.
    const QString inArchive =
        QStringLiteral(" where receiptid in (select receiptid from ") + receipts + QLatin1Char(')');
    // The statements run in order inside one named transaction, and the final if checks @@error to
    // choose between rollback and commit.
    return crLines({
        QStringLiteral("BEGIN TRANSACTION MyTran"),
        QStringLiteral("insert into ") + receipts +
            QStringLiteral(" select * from receiptreg where payday<'2005-06-30 23:59:59.999'"),
        QStringLiteral("Delete receiptreg") + inArchive,
        QStringLiteral("insert into TVKHistory.dbo.C_040101050630 select * from chargereg") +
            inArchive,
        QStringLiteral("Delete chargereg") + inArchive,
        QStringLiteral("if @@error!=0"),
        QStringLiteral("begin"),
        QStringLiteral("Rollback TRANSACTION MyTran"),
        QStringLiteral("end else Commit TRANSACTION MyTran"),
    });
}

std::optional<Batch> parseBatch(const QString &sql, QString *error) {
    auto result = Parser::parse(sql);
    // Parser::parse yields either a Batch or a ParseError; on success *error is left untouched.
    if (auto *batch = std::get_if<Batch>(&result))
        return std::move(*batch);
    *error = describe(result);
    return std::nullopt;
}

ExprPtr parseExpr(const QString &sql, QString *error) {
    // Same pattern as parseBatch, but the result holds an expression pointer or a ParseError.
    auto result = Parser::parseExpression(sql);
    if (auto *expr = std::get_if<ExprPtr>(&result))
        return std::move(*expr);
    *error = describe(std::get<ParseError>(result));
    return nullptr;
}

QString describe(const ParseError &error) {
    return QStringLiteral("%1 at %2:%3: %4")
        .arg(error.number)
        .arg(error.location.line)
        .arg(error.location.column)
        .arg(error.message);
}

QString describe(const std::variant<Batch, ParseError> &result) {
    const auto *error = std::get_if<ParseError>(&result);
    // A result holding a Batch gives an empty string, so callers can use this for either outcome.
    return error ? describe(*error) : QString();
}

QString shape(const Expr &e) {
    // Dispatches on e.kind and reads the node through as<T>() for the matching type; each
    // composite case shapes its children first.
    switch (e.kind) {
    case ExprKind::Literal:
        return literal(e.as<Literal>());
    case ExprKind::ColumnRef:
        return e.as<ColumnRef>().parts.join(u'.');
    case ExprKind::Star:
        // Qualifier parts are joined with the star: qualifier t gives "t.*", no qualifier gives
        // "*".
        return (e.as<Star>().qualifier + QStringList{QStringLiteral("*")}).join(u'.');
    case ExprKind::Variable:
        return e.as<Variable>().name;
    case ExprKind::SystemVariable:
        return e.as<SystemVariable>().name;
    case ExprKind::Unary: {
        const auto &u = e.as<Unary>();
        return list(unaryOperator(u.op), {shape(*u.operand)});
    }
    case ExprKind::Binary: {
        const auto &b = e.as<Binary>();
        return list(binaryOperator(b.op), {shape(*b.left), shape(*b.right)});
    }
    case ExprKind::Between: {
        const auto &b = e.as<Between>();
        // Operand, lower and upper bound in that order, e.g. (BETWEEN x 1 5) or (NOT-BETWEEN x 1
        // 5).
        return list(negatable("BETWEEN", b.negated),
                    {shape(*b.operand), shape(*b.low), shape(*b.high)});
    }
    case ExprKind::InList: {
        const auto &in = e.as<InList>();
        return list(negatable("IN", in.negated),
                    QStringList{shape(*in.operand)} + shapes(in.items));
    }
    case ExprKind::InSubquery: {
        const auto &in = e.as<InSubquery>();
        return list(negatable("IN", in.negated), {shape(*in.operand), query(*in.query)});
    }
    case ExprKind::Like: {
        const auto &l = e.as<Like>();
        QStringList parts{shape(*l.operand), shape(*l.pattern)};
        // The escape expression appears as a third item only when present.
        if (l.escape)
            parts << shape(*l.escape);
        return list(negatable("LIKE", l.negated), parts);
    }
    case ExprKind::IsNull: {
        const auto &n = e.as<IsNull>();
        return list(negatable("IS-NULL", n.negated), {shape(*n.operand)});
    }
    case ExprKind::Exists:
        return list(QStringLiteral("EXISTS"), {query(*e.as<Exists>().query)});
    case ExprKind::FunctionCall: {
        const auto &f = e.as<FunctionCall>();
        QStringList parts = shapes(f.args);
        // DISTINCT goes before the arguments, so a call named count with DISTINCT over x gives
        // "(count DISTINCT x)".
        if (f.distinct)
            parts.prepend(QStringLiteral("DISTINCT"));
        return list(f.name, parts);
    }
    case ExprKind::Subquery:
        return query(*e.as<Subquery>().query);
    case ExprKind::Case: {
        const auto &c = e.as<Case>();
        QStringList parts;
        // A simple CASE puts its operand first, then one (WHEN w t) per branch and an optional
        // (ELSE e) last.
        if (c.operand)
            parts << shape(*c.operand);
        for (const CaseWhen &w : c.whens)
            parts << list(QStringLiteral("WHEN"), {shape(*w.when), shape(*w.then)});
        if (c.elseResult)
            parts << list(QStringLiteral("ELSE"), {shape(*c.elseResult)});
        return list(QStringLiteral("CASE"), parts);
    }
    case ExprKind::Cast: {
        const auto &c = e.as<Cast>();
        // CAST shows operand then type, while CONVERT shows type then operand and an optional
        // style, following the order each syntax writes them.
        if (!c.convertSyntax)
            return list(QStringLiteral("CAST"), {shape(*c.operand), print(c.type)});
        QStringList parts{print(c.type), shape(*c.operand)};
        if (c.style)
            parts << shape(*c.style);
        return list(QStringLiteral("CONVERT"), parts);
    }
    }
    // Reached only when e.kind is not one of the kinds handled above.
    return QStringLiteral("?");
}

} // namespace tvk::tsql::test
