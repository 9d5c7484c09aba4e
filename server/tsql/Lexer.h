#pragma once

#include "Ast.h"

#include <QStringView>
#include <vector>

namespace tvk::tsql {

enum class TokenKind {
    EndOfInput,
    Identifier, // userinfo, tvk_Insopercode, 开户 (T-SQL identifiers may be Unicode letters)
    QuotedIdentifier, // [money], [DF_R_x], "name"
    Variable,         // @RC
    SystemVariable,   // @@error
    Integer,          // 123, 00123
    Decimal,          // 12.50  .5  5.
    Float,            // 1e5  2.5E-3
    String,           // 'it''s'
    NString,          // N'...'
    Binary,           // 0x1F
    // Punctuation and operators
    LeftParen,
    RightParen,
    Comma,
    Dot,
    Semicolon,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Equal,
    NotEqual, // <> or !=
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    NotLess,    // !<
    NotGreater, // !>
    Ampersand,
    Pipe,
    Caret,
    Tilde,
    // Errors are tokens of their own, so the parser reports them where they stand.
    ErrorUnterminatedString,
    ErrorUnterminatedQuotedIdentifier,
    ErrorUnterminatedComment,
    ErrorUnexpectedCharacter,
};

struct Token {
    TokenKind kind = TokenKind::EndOfInput;
    QStringView text; // the token's characters in the source, quotes included
    SourceLocation location;

    bool isError() const { return kind >= TokenKind::ErrorUnterminatedString; }
    // The identifier's name without brackets/quotes, or the string's value with doubled
    // quotes undone. For other tokens, the text.
    QString value() const;
    // Case-insensitive comparison of an Identifier token with a keyword.
    bool isKeyword(QStringView keyword) const;
};

// Splits a batch into tokens; whitespace and comments (-- to end of line, nested /* */) are
// skipped. CR, LF and CRLF all end a line.
class Lexer {
public:
    explicit Lexer(QStringView source);
    Token next();
    std::vector<Token> all(); // up to and including EndOfInput or the first error token

private:
    QStringView m_source;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    void advance(qsizetype count);
    bool skipWhitespaceAndComments(); // false on an unterminated comment
};

// Replaces the value of every string literal in the text by ***, leaving the rest as it
// was. For logging statements that could not be parsed, which might carry a password.
QString redactStringLiterals(QStringView text);

} // namespace tvk::tsql
