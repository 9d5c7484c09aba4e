#pragma once

#include "Lexer.h"
#include "Parser.h"

#include <QString>
#include <vector>

namespace tvk::tsql {

// The parser's position in the token list, with the checks every grammar rule uses and the
// errors they raise. The parser never backtracks, so the token where a rule fails is the
// furthest the parse reached, and the rule says what it expected there.
//
// Errors are thrown as ParseError and caught once, in Parser, which returns them as values.
class ParseCursor {
public:
    ParseCursor(std::vector<Token> tokens, int maxDepth);

    const Token &current() const { return m_tokens[m_index]; }
    // The token `ahead` places after the current one; the last token (end of input or an
    // error) repeats at the end.
    const Token &peek(int ahead) const;
    bool atEnd() const { return current().kind == TokenKind::EndOfInput; }
    const Token &take();

    bool is(TokenKind kind, int ahead = 0) const { return peek(ahead).kind == kind; }
    bool isKeyword(QStringView keyword, int ahead = 0) const {
        return peek(ahead).isKeyword(keyword);
    }
    bool accept(TokenKind kind);
    bool acceptKeyword(QStringView keyword);
    // `what` names the token in the error message: "')'", "'='".
    const Token &expect(TokenKind kind, const char *what);
    void expectKeyword(QStringView keyword);

    // "Incorrect syntax near 'x'." (102) or "... near the keyword 'from'." (156) at the
    // current token, or the lexical error when the current token is one; `expected` is
    // appended as " Expecting <expected>.".
    [[noreturn]] void fail(const QString &expected = {}) const;
    // "'MERGE' is not supported by this server." (40000).
    [[noreturn]] void failUnsupported(const QString &construct) const;
    [[noreturn]] void failTooDeep() const;

private:
    friend class ParseDepthGuard;

    ParseError lexicalError(const Token &token) const;

    std::vector<Token> m_tokens;
    size_t m_index = 0;
    int m_maxDepth;
    int m_depth = 0; // nesting levels open now
    int m_peak = 0;  // the deepest level reached inside the innermost open level
};

} // namespace tvk::tsql
