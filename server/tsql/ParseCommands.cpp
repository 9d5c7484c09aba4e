/*
 * Parses the statements a batch uses around its queries (DECLARE, SET, EXEC, USE, PRINT and
 * BACKUP) into statement nodes. Each public method takes the current token, the statement's
 * keyword, and uses its location for the node. The class holds references to one shared
 * ParseCursor, to ParseNames for names and data types, and to ParseExpressions for expressions and
 * literals, so all three move the same token position forward. Failures are thrown through the
 * cursor: fail for bad syntax, failUnsupported for recognized T-SQL forms this parser refuses.
 * EXEC arguments go through atArgument, argument and argumentValue, which accept a narrower
 * grammar than a general expression.
 */
#include "ParseCommands.h"

#include "LexKeywords.h"
#include "ParseCursor.h"
#include "ParseExpressions.h"
#include "ParseNames.h"

namespace tvk::tsql {

namespace {

// Every node built here is stamped with the location of the token it came from, so later errors
// can point back into the batch.
template <typename Node> std::unique_ptr<Node> makeNode(const SourceLocation &location) {
    auto node = std::make_unique<Node>();
    node->location = location;
    return node;
}

// Used only after a sign in an EXEC argument; NULL, strings and binary constants do not count as
// numbers.
bool isNumber(const Token &token) {
    return token.kind == TokenKind::Integer || token.kind == TokenKind::Decimal ||
           token.kind == TokenKind::Float;
}

// A word T-SQL reads as a string when it stands as a procedure argument: admin, 开户.
bool isBareWord(const Token &token) {
    // Only unquoted identifiers qualify: a [bracketed] name has kind QuotedIdentifier, and a
    // reserved word such as SELECT ends the argument list instead of becoming a value.
    return token.kind == TokenKind::Identifier && !isReservedWord(token.text);
}

// Upper-cases option and construct names, so "set nocount on" and "SET NOCOUNT ON" give the same
// option string and error text.
QString upper(QStringView word) {
    return word.toString().toUpper();
}

} // namespace

ParseCommands::ParseCommands(ParseCursor &cursor, ParseNames &names, ParseExpressions &expressions)
    : m_cursor(cursor)
    , m_names(names)
    , m_expressions(expressions) {}

StatementPtr ParseCommands::declare() {
    auto node = makeNode<DeclareStatement>(m_cursor.take().location);
    // After DECLARE is taken, the current token is the name, so CURSOR is looked for one ahead;
    // "DECLARE c CURSOR" is refused as unsupported instead of failing with "Expecting a variable".
    if (m_cursor.isKeyword(u"CURSOR", 1))
        m_cursor.failUnsupported(QStringLiteral("DECLARE CURSOR"));
    // Each comma adds one more declaration: "DECLARE @a int, @b varchar(14)" gives two entries.
    do {
        node->variables.push_back(variableDeclaration());
    } while (m_cursor.accept(TokenKind::Comma));
    return node;
}

VariableDeclaration ParseCommands::variableDeclaration() {
    VariableDeclaration variable;
    // The name is the raw token text, so it keeps its leading @.
    variable.name = m_cursor.expect(TokenKind::Variable, "a variable").text.toString();
    m_cursor.acceptKeyword(u"AS");
    // TABLE is checked before dataType() runs, so the error names the refused construct instead of
    // reporting a bad type name.
    if (m_cursor.isKeyword(u"TABLE"))
        m_cursor.failUnsupported(QStringLiteral("DECLARE @variable TABLE"));
    variable.type = m_names.dataType();
    // The initializer is optional; without '=' initialValue stays empty.
    if (m_cursor.accept(TokenKind::Equal))
        variable.initialValue = m_expressions.expression();
    return variable;
}

StatementPtr ParseCommands::set() {
    const SourceLocation location = m_cursor.take().location;
    // A variable after SET means an assignment; the '=' is required and the whole right side is a
    // general expression.
    if (m_cursor.is(TokenKind::Variable)) {
        auto node = makeNode<SetVariableStatement>(location);
        node->name = m_cursor.take().text.toString();
        m_cursor.expect(TokenKind::Equal, "'='");
        node->value = m_expressions.expression();
        return node;
    }
    // Anything else must be an option name; a quoted name, a number or punctuation fails with
    // "Expecting a variable or an option".
    if (!m_cursor.is(TokenKind::Identifier))
        m_cursor.fail(QStringLiteral("a variable or an option"));
    const QString option = upper(m_cursor.current().text);
    // ON/OFF is looked at one ahead while the option is still current. "SET NOCOUNT ON" gives
    // option NOCOUNT with on true; "SET ROWCOUNT 10" is refused as "SET ROWCOUNT".
    const bool on = m_cursor.isKeyword(u"ON", 1);
    if (!on && !m_cursor.isKeyword(u"OFF", 1))
        m_cursor.failUnsupported(QStringLiteral("SET ") + option);
    // Takes the option name and then the ON or OFF word.
    m_cursor.take();
    m_cursor.take();
    auto node = makeNode<SetOptionStatement>(location);
    node->option = option;
    node->on = on;
    return node;
}

StatementPtr ParseCommands::execute() {
    auto node = makeNode<ExecuteStatement>(m_cursor.take().location);
    // A parenthesis right after EXEC means a character-string batch, which is refused.
    if (m_cursor.is(TokenKind::LeftParen))
        m_cursor.failUnsupported(QStringLiteral("EXECUTE (character string)"));
    // A variable is a return-status target only when '=' follows it: "EXEC @rc = p" stores "@rc"
    // and then reads p as the procedure, while "EXEC @p" alone is refused.
    if (m_cursor.is(TokenKind::Variable)) {
        if (!m_cursor.is(TokenKind::Equal, 1))
            m_cursor.failUnsupported(QStringLiteral("EXECUTE @procedure_variable"));
        node->returnVariable = m_cursor.take().text.toString();
        m_cursor.take(); // =
    }
    node->procedure = m_names.objectName();
    // With no argument-like token after the name, the call has zero arguments and the next token
    // is left for the caller, e.g. "EXEC p SELECT 1".
    if (atArgument()) {
        do {
            node->arguments.push_back(argument());
        } while (m_cursor.accept(TokenKind::Comma));
    }
    return node;
}

// Whether what follows the procedure name is its first argument. Every statement starts
// with a reserved word, so a bare word here still belongs to this statement.
bool ParseCommands::atArgument() const {
    // Literals include NULL through isLiteral. DEFAULT counts as an argument start only so that
    // argumentValue can refuse it, instead of leaving it for the next statement.
    const Token &token = m_cursor.current();
    switch (token.kind) {
    case TokenKind::Variable:
    case TokenKind::Minus:
    case TokenKind::Plus:
        return true;
    default:
        return ParseExpressions::isLiteral(token) || isBareWord(token) ||
               token.isKeyword(u"DEFAULT");
    }
}

// [@parameter =] value [OUTPUT | OUT]
ExecArgument ParseCommands::argument() {
    ExecArgument argument;
    // "@x = 5" names the parameter; a lone variable followed by anything else is passed by
    // position.
    if (m_cursor.is(TokenKind::Variable) && m_cursor.is(TokenKind::Equal, 1)) {
        argument.parameterName = m_cursor.take().text.toString();
        m_cursor.take(); // =
    }
    argument.value = argumentValue();
    // Either spelling sets output; with neither, output stays false.
    argument.output = m_cursor.acceptKeyword(u"OUTPUT") || m_cursor.acceptKeyword(u"OUT");
    return argument;
}

// A procedure argument is a constant, a signed number, a variable or a bare word; it is
// not a general expression (T-SQL rejects "EXEC p 1 + 1").
ExprPtr ParseCommands::argumentValue() {
    const Token &token = m_cursor.current();
    if (token.kind == TokenKind::Variable) {
        auto variable = makeNode<Variable>(token.location);
        variable->name = m_cursor.take().text.toString();
        return variable;
    }
    // A sign must be followed directly by a number: "-5" becomes Unary Minus over Literal 5, while
    // "-@x" fails with "Expecting a number".
    if (token.kind == TokenKind::Minus || token.kind == TokenKind::Plus) {
        auto sign = makeNode<Unary>(token.location);
        sign->op = token.kind == TokenKind::Minus ? UnaryOp::Minus : UnaryOp::Plus;
        m_cursor.take();
        if (!isNumber(m_cursor.current()))
            m_cursor.fail(QStringLiteral("a number"));
        sign->operand = m_expressions.literal();
        return sign;
    }
    // "EXEC p admin" passes the String literal "admin"; value() returns the identifier's name as
    // written.
    if (isBareWord(token)) {
        auto word = makeNode<Literal>(token.location);
        word->literalKind = LiteralKind::String;
        word->text = m_cursor.take().value();
        return word;
    }
    if (token.isKeyword(u"DEFAULT"))
        m_cursor.failUnsupported(QStringLiteral("DEFAULT as a procedure argument"));
    // Whatever remains must be a constant; literal() fails with "Expecting a constant" otherwise.
    return m_expressions.literal();
}

StatementPtr ParseCommands::use() {
    auto node = makeNode<UseStatement>(m_cursor.take().location);
    // The database name goes through ParseNames::name, which reports "Expecting a database name"
    // on failure.
    node->database = m_names.name("a database name");
    return node;
}

StatementPtr ParseCommands::print() {
    auto node = makeNode<PrintStatement>(m_cursor.take().location);
    node->value = m_expressions.expression();
    return node;
}

StatementPtr ParseCommands::backup() {
    auto node = makeNode<BackupStatement>(m_cursor.take().location);
    // A word other than DATABASE is refused by name ("BACKUP LOG" is unsupported); a
    // non-identifier falls through to expectKeyword's syntax error.
    if (!m_cursor.isKeyword(u"DATABASE") && m_cursor.is(TokenKind::Identifier))
        m_cursor.failUnsupported(QStringLiteral("BACKUP ") + upper(m_cursor.current().text));
    m_cursor.expectKeyword(u"DATABASE");
    node->database = m_names.name("a database name");
    m_cursor.expectKeyword(u"TO");
    // DISK needs '=' and a quoted path; value() strips the quotes and undoes doubled ones, so
    // 'C:\b''k' becomes C:\b'k.
    if (m_cursor.acceptKeyword(u"DISK")) {
        m_cursor.expect(TokenKind::Equal, "'='");
        const Token &path = m_cursor.current();
        if (path.kind != TokenKind::String && path.kind != TokenKind::NString)
            m_cursor.fail(QStringLiteral("a file path in quotes"));
        node->diskPath = m_cursor.take().value();
    } else if (m_cursor.isKeyword(u"TAPE") || m_cursor.isKeyword(u"URL")) {
        m_cursor.failUnsupported(QStringLiteral("BACKUP ... TO ") + upper(m_cursor.current().text));
    } else {
        // Any other token must be a backup device name.
        node->device = m_names.name("a backup device");
    }
    // WITH is refused; any other token after the target is left for the caller.
    if (m_cursor.isKeyword(u"WITH"))
        m_cursor.failUnsupported(QStringLiteral("BACKUP ... WITH"));
    return node;
}

} // namespace tvk::tsql
