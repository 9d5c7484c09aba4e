/*
 * Keeps the grammar rules' shared position in the token list, which never moves past the last
 * token, and provides the one-token checks and accepts they are built from. Failures at the
 * current token become a thrown ParseError with a number, message and location. Syntax errors name
 * the token where the parse stopped, or the last real token when input has ended; lexical error
 * tokens get their own messages; unsupported constructs and too-deep nesting use fixed messages.
 * ParseDepthGuard, a friend, changes m_depth and m_peak directly.
 */
#include "ParseCursor.h"

#include "LexKeywords.h"

#include <algorithm>

namespace tvk::tsql {

namespace {

// The numbers carried in ParseError.number; each failure path below picks one.
constexpr int IncorrectSyntax = 102;
constexpr int UnclosedQuotationMark = 105;
constexpr int MissingEndComment = 113;
constexpr int IncorrectSyntaxNearKeyword = 156;
constexpr int NestedTooDeeply = 191;
constexpr int NotSupported = 40000;

ParseError makeError(int number, const QString &message, const SourceLocation &location) {
    ParseError error;
    error.number = number;
    error.message = message;
    error.location = location;
    return error;
}

// The characters after the opening quote of an unterminated 'string', N'string', [name
// or "name.
QString unclosedText(const Token &token) {
    // An unterminated NString begins with N or n and a quote, so two characters are dropped:
    // "N'abc" gives "abc", "'abc" and "[abc" give "abc".
    const bool national = token.text.front() == u'N' || token.text.front() == u'n';
    return token.text.mid(national ? 2 : 1).toString();
}

} // namespace

ParseCursor::ParseCursor(std::vector<Token> tokens, int maxDepth)
    : m_tokens(std::move(tokens))
    , m_maxDepth(maxDepth) {
    // A default Token has kind EndOfInput, so current() and peek() always have an element to
    // return.
    if (m_tokens.empty())
        m_tokens.push_back(Token{});
}

const Token &ParseCursor::peek(int ahead) const {
    // Clamped to the last index: with three tokens and the cursor at index 1, peek(5) returns the
    // third token.
    return m_tokens[std::min(m_index + size_t(ahead), m_tokens.size() - 1)];
}

const Token &ParseCursor::take() {
    const Token &token = current();
    // The cursor stays on the last token, so taking again at the end returns the same EndOfInput
    // or error token. The reference stays valid because m_tokens is not changed after
    // construction.
    if (m_index + 1 < m_tokens.size())
        ++m_index;
    return token;
}

bool ParseCursor::accept(TokenKind kind) {
    if (!is(kind))
        return false;
    take();
    return true;
}

bool ParseCursor::acceptKeyword(QStringView keyword) {
    if (!isKeyword(keyword))
        return false;
    take();
    return true;
}

const Token &ParseCursor::expect(TokenKind kind, const char *what) {
    if (!is(kind))
        fail(QString::fromUtf8(what));
    return take();
}

void ParseCursor::expectKeyword(QStringView keyword) {
    // The expected text is the keyword upper-cased, giving for example " Expecting THEN.".
    if (!acceptKeyword(keyword))
        fail(keyword.toString().toUpper());
}

ParseError ParseCursor::lexicalError(const Token &token) const {
    switch (token.kind) {
    case TokenKind::ErrorUnterminatedString:
    case TokenKind::ErrorUnterminatedQuotedIdentifier:
        return makeError(UnclosedQuotationMark,
                         QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                             .arg(unclosedText(token)),
                         token.location);
    case TokenKind::ErrorUnterminatedComment:
        return makeError(MissingEndComment, QStringLiteral("Missing end comment mark '*/'."),
                         token.location);
    default:
        return makeError(IncorrectSyntax,
                         QStringLiteral("Incorrect syntax near '%1'.").arg(token.text),
                         token.location);
    }
}

void ParseCursor::fail(const QString &expected) const {
    const Token &at = current();
    // A lexical error token is reported as itself, so an unclosed string gives its own error
    // rather than "Incorrect syntax near".
    if (at.isError())
        throw lexicalError(at);
    // At the end of the batch SQL Server names the last token, which is where the reader
    // has to look.
    const bool pastLast = at.kind == TokenKind::EndOfInput && m_index > 0;
    // With "SELECT * FROM" the current token is EndOfInput, so the message names FROM, the last
    // real token, and uses its location.
    const Token &near = pastLast ? m_tokens[m_index - 1] : at;
    // A reserved word gets the "near the keyword" wording and the IncorrectSyntaxNearKeyword
    // number instead of IncorrectSyntax.
    const bool keyword = near.kind == TokenKind::Identifier && isReservedWord(near.text);
    QString message = keyword ? QStringLiteral("Incorrect syntax near the keyword '%1'.")
                              : QStringLiteral("Incorrect syntax near '%1'.");
    // value() drops brackets and quotes, so [money] is named as money.
    message = message.arg(near.value());
    // Called with no argument, the message ends after the "near" part with no "Expecting"
    // sentence.
    if (!expected.isEmpty())
        message += QStringLiteral(" Expecting %1.").arg(expected);
    throw makeError(keyword ? IncorrectSyntaxNearKeyword : IncorrectSyntax, message, near.location);
}

void ParseCursor::failUnsupported(const QString &construct) const {
    // Unlike fail, these errors point at the current token even at end of input.
    throw makeError(NotSupported,
                    QStringLiteral("'%1' is not supported by this server.").arg(construct),
                    current().location);
}

void ParseCursor::failTooDeep() const {
    throw makeError(NestedTooDeeply,
                    QStringLiteral("Some part of your SQL statement is nested too deeply. "
                                   "Rewrite the query or break it up into smaller queries."),
                    current().location);
}

} // namespace tvk::tsql
