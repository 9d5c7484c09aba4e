/*
 * Splits T-SQL source into tokens, each holding a kind, a view into the source and its offset,
 * line and column. Lexer::next skips whitespace and comments, then scanToken dispatches on the
 * first character to one scanner that returns a kind and a length; advance then moves the position
 * and keeps the line and column counts. Lexer::all collects tokens until the end of input or the
 * first error token. Token::value strips quotes from strings and quoted identifiers, and
 * redactStringLiterals re-lexes text to mask string literals.
 */
#include "Lexer.h"

#include <algorithm>

namespace tvk::tsql {

namespace {

// What one token at a position is, before it becomes a Token with a location.
struct Scan {
    // Either a real token kind or an error kind; the scanners report errors here rather than
    // throwing.
    TokenKind kind;
    // Counted in UTF-16 units from the token's first character, including any quotes or N prefix.
    qsizetype length;
};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The code point at pos and how many UTF-16 units it takes, so that letters outside the
// Basic Multilingual Plane (rare CJK characters) count as letters too.
char32_t codePointAt(QStringView s, qsizetype pos, qsizetype *units) {
    const QChar c = s[pos];
    // An unpaired surrogate, or a high surrogate at the end of the text, is returned on its own as
    // one unit.
    if (c.isHighSurrogate() && pos + 1 < s.size() && s[pos + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s[pos + 1]);
    }
    *units = 1;
    return c.unicode();
}

// Identifiers start with a letter (any script), "_" or "#" (temporary tables) and go on
// with letters, digits, combining marks, "_", "@", "#" and "$".
qsizetype identifierStartLength(QStringView s, qsizetype pos) {
    qsizetype units = 0;
    const char32_t cp = codePointAt(s, pos, &units);
    return (QChar::isLetter(cp) || cp == U'_' || cp == U'#') ? units : 0;
}

qsizetype identifierPartLength(QStringView s, qsizetype pos) {
    const char16_t c = s[pos].unicode();
    // ASCII characters other than letters, digits, "_", "@", "#" and "$" end the identifier here,
    // so punctuation such as "." or "(" stops it.
    if (c < 0x80) { // the common case, without the Unicode tables
        const bool part = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || c == u'_' || c == u'@' || c == u'#' ||
                          c == u'$';
        return part ? 1 : 0;
    }
    qsizetype units = 0;
    const char32_t cp = codePointAt(s, pos, &units);
    const bool part = QChar::isLetterOrNumber(cp) || QChar::isMark(cp) || cp == U'_' ||
                      cp == U'@' || cp == U'#' || cp == U'$';
    return part ? units : 0;
}

qsizetype skipIdentifierParts(QStringView s, qsizetype pos) {
    while (pos < s.size()) {
        const qsizetype units = identifierPartLength(s, pos);
        if (units == 0)
            break;
        pos += units;
    }
    return pos;
}

qsizetype skipDigits(QStringView s, qsizetype pos) {
    while (pos < s.size() && isDigit(s[pos]))
        ++pos;
    return pos;
}

// A quoted run that ends with `close`, where a doubled `close` stands for itself:
// 'it''s', [a]]b], "say ""hi""". `open` is where the opening quote stands.
Scan scanQuoted(QStringView s, qsizetype open, QChar close, TokenKind kind,
                TokenKind unterminated) {
    // Skips the opening quote; the loop then looks only for the closing character.
    qsizetype pos = open + 1;
    while (pos < s.size()) {
        if (s[pos] == close) {
            // A doubled closing character is content, not the end: for 'it''s' the scan steps over
            // "''" and ends at the final quote, length 7.
            if (pos + 1 < s.size() && s[pos + 1] == close) {
                pos += 2;
                continue;
            }
            return {kind, pos + 1 - open};
        }
        ++pos;
    }
    // With no closing quote the token takes the rest of the source, so the lexer stops there with
    // an error kind.
    return {unterminated, s.size() - open};
}

// 123, 00123, 12.50, 5., .5, 1e5, 2.5E-3, and 0x1F.
Scan scanNumber(QStringView s, qsizetype start) {
    const qsizetype size = s.size();
    // Any 0x prefix is a Binary token, even with no hex digits after it ("0x" alone has length 2).
    if (s[start] == u'0' && start + 1 < size && (s[start + 1] == u'x' || s[start + 1] == u'X')) {
        qsizetype pos = start + 2;
        while (pos < size && isHexDigit(s[pos]))
            ++pos;
        return {TokenKind::Binary, pos - start};
    }
    TokenKind kind = TokenKind::Integer;
    qsizetype pos = skipDigits(s, start);
    // A trailing dot still makes a Decimal: "5." gives length 2, and ".5" gets here with no
    // leading digits.
    if (pos < size && s[pos] == u'.') {
        kind = TokenKind::Decimal;
        pos = skipDigits(s, pos + 1);
    }
    if (pos < size && (s[pos] == u'e' || s[pos] == u'E')) {
        qsizetype exponent = pos + 1;
        if (exponent < size && (s[exponent] == u'+' || s[exponent] == u'-'))
            ++exponent;
        // An exponent counts only if a digit follows the e and its optional sign; in "1e" or "1e+"
        // the number stays Integer length 1, and the "e" starts the next token.
        if (exponent < size && isDigit(s[exponent])) {
            kind = TokenKind::Float;
            pos = skipDigits(s, exponent);
        }
    }
    // Example: "2.5E-3" passes the digits, the dot, "E", "-" and "3", so it is a Float of length
    // 6.
    return {kind, pos - start};
}

// @name and @@name; a lone "@" is not a token.
Scan scanVariable(QStringView s, qsizetype start) {
    // "@@" marks a system variable; the name starts after both signs.
    const bool system = start + 1 < s.size() && s[start + 1] == u'@';
    const qsizetype nameStart = start + (system ? 2 : 1);
    // Both "@" and "@@" need at least one identifier character; otherwise only the first "@" is
    // reported, as an error of length 1.
    if (nameStart >= s.size() || identifierPartLength(s, nameStart) == 0)
        return {TokenKind::ErrorUnexpectedCharacter, 1};
    const qsizetype end = skipIdentifierParts(s, nameStart);
    return {system ? TokenKind::SystemVariable : TokenKind::Variable, end - start};
}

// Operators of two characters first (<=, >=, <>, !=, !<, !>), then the single ones.
Scan scanOperator(QStringView s, qsizetype start) {
    const QChar c = s[start];
    // A null QChar at the end of the text matches none of the second characters, so a final "<" is
    // Less.
    const QChar next = start + 1 < s.size() ? s[start + 1] : QChar();
    switch (c.unicode()) {
    case u'<':
        if (next == u'=')
            return {TokenKind::LessEqual, 2};
        if (next == u'>')
            return {TokenKind::NotEqual, 2};
        return {TokenKind::Less, 1};
    case u'>':
        return next == u'=' ? Scan{TokenKind::GreaterEqual, 2} : Scan{TokenKind::Greater, 1};
    case u'!':
        if (next == u'=')
            return {TokenKind::NotEqual, 2};
        if (next == u'<')
            return {TokenKind::NotLess, 2};
        if (next == u'>')
            return {TokenKind::NotGreater, 2};
        return {TokenKind::ErrorUnexpectedCharacter, 1};
    case u'(':
        return {TokenKind::LeftParen, 1};
    case u')':
        return {TokenKind::RightParen, 1};
    case u',':
        return {TokenKind::Comma, 1};
    case u'.':
        return {TokenKind::Dot, 1};
    case u';':
        return {TokenKind::Semicolon, 1};
    case u'+':
        return {TokenKind::Plus, 1};
    case u'-':
        return {TokenKind::Minus, 1};
    case u'*':
        return {TokenKind::Star, 1};
    case u'/':
        return {TokenKind::Slash, 1};
    case u'%':
        return {TokenKind::Percent, 1};
    case u'=':
        return {TokenKind::Equal, 1};
    case u'&':
        return {TokenKind::Ampersand, 1};
    case u'|':
        return {TokenKind::Pipe, 1};
    case u'^':
        return {TokenKind::Caret, 1};
    case u'~':
        return {TokenKind::Tilde, 1};
    default: {
        qsizetype units = 0;
        codePointAt(s, start, &units); // never split a surrogate pair
        return {TokenKind::ErrorUnexpectedCharacter, units};
    }
    }
}

Scan scanToken(QStringView s, qsizetype start) {
    const QChar c = s[start];
    const QChar next = start + 1 < s.size() ? s[start + 1] : QChar();
    if (c == u'\'')
        return scanQuoted(s, start, u'\'', TokenKind::String, TokenKind::ErrorUnterminatedString);
    // N' is checked before identifiers so that N'x' is a Unicode string, while "Name" or an N
    // followed by anything else is still read as an identifier.
    if ((c == u'N' || c == u'n') && next == u'\'') {
        const Scan quoted =
            scanQuoted(s, start + 1, u'\'', TokenKind::NString, TokenKind::ErrorUnterminatedString);
        // The quoted scan starts at the quote, so one is added for the N.
        return {quoted.kind, quoted.length + 1};
    }
    if (c == u'[')
        return scanQuoted(s, start, u']', TokenKind::QuotedIdentifier,
                          TokenKind::ErrorUnterminatedQuotedIdentifier);
    if (c == u'"')
        return scanQuoted(s, start, u'"', TokenKind::QuotedIdentifier,
                          TokenKind::ErrorUnterminatedQuotedIdentifier);
    // A dot starts a number only when a digit follows; otherwise it falls through to the Dot
    // operator, as in "t.col".
    if (isDigit(c) || (c == u'.' && isDigit(next)))
        return scanNumber(s, start);
    if (c == u'@')
        return scanVariable(s, start);
    if (const qsizetype units = identifierStartLength(s, start); units > 0)
        return {TokenKind::Identifier, skipIdentifierParts(s, start + units) - start};
    // Everything that is not a literal, variable or identifier is tried as an operator, which also
    // produces the unexpected-character errors.
    return scanOperator(s, start);
}

// The length of the comment that starts at pos ("--" or "/*"), or -1 when a block comment
// is never closed. Block comments nest, as they do in SQL Server.
qsizetype commentLength(QStringView s, qsizetype start) {
    const qsizetype size = s.size();
    // A line comment stops before the CR or LF, leaving the line break to the whitespace loop,
    // where advance counts it.
    if (s[start] == u'-') {
        qsizetype pos = start + 2;
        while (pos < size && !isLineBreak(s[pos]))
            ++pos;
        return pos - start;
    }
    int open = 1;
    qsizetype pos = start + 2;
    while (pos + 1 < size) {
        if (s[pos] == u'/' && s[pos + 1] == u'*') {
            ++open;
            pos += 2;
        } else if (s[pos] == u'*' && s[pos + 1] == u'/') {
            pos += 2;
            if (--open == 0)
                return pos - start;
        } else {
            ++pos;
        }
    }
    return -1;
}

bool startsComment(QStringView s, qsizetype pos) {
    if (pos + 1 >= s.size())
        return false;
    return (s[pos] == u'-' && s[pos + 1] == u'-') || (s[pos] == u'/' && s[pos + 1] == u'*');
}

// The value between the quotes, with the doubled closing quote undone.
QString unquote(QStringView text, qsizetype prefix, QChar close) {
    // Drops the prefix and both quotes: for N'it''s' (prefix 1, size 8) this takes the five units
    // it''s.
    QStringView inner = text.mid(prefix + 1, text.size() - prefix - 2);
    QString value = inner.toString();
    const QString doubled(2, close);
    if (value.contains(doubled))
        value.replace(doubled, QString(close));
    return value;
}

} // namespace

QString Token::value() const {
    switch (kind) {
    case TokenKind::QuotedIdentifier:
        // The opening character tells which closing quote was doubled: "]" for [a]]b], '"' for
        // "a""b".
        return unquote(text, 0, text.front() == u'[' ? QChar(u']') : QChar(u'"'));
    case TokenKind::String:
        return unquote(text, 0, u'\'');
    case TokenKind::NString:
        return unquote(text, 1, u'\'');
    default:
        return text.toString();
    }
}

bool Token::isKeyword(QStringView keyword) const {
    // Only unquoted identifiers match, so [select] is never taken as the keyword; the size test
    // rejects most words before the case-insensitive compare.
    return kind == TokenKind::Identifier && text.size() == keyword.size() &&
           text.compare(keyword, Qt::CaseInsensitive) == 0;
}

Lexer::Lexer(QStringView source)
    : m_source(source) {}

Token Lexer::next() {
    // Skipping first means the token's location is that of its first character, not of the
    // whitespace or comment before it.
    const bool commentsClosed = skipWhitespaceAndComments();
    Token token;
    token.location = SourceLocation{int(m_pos), m_line, m_column};
    if (!commentsClosed) {
        token.kind = TokenKind::ErrorUnterminatedComment;
        token.text = m_source.mid(m_pos);
    } else if (m_pos >= m_source.size()) {
        token.kind = TokenKind::EndOfInput;
        // An empty view at the end of the source, so advance does not move and repeated calls keep
        // returning EndOfInput.
        token.text = m_source.mid(m_source.size());
    } else {
        const Scan scan = scanToken(m_source, m_pos);
        token.kind = scan.kind;
        token.text = m_source.mid(m_pos, scan.length);
    }
    // Every branch advances by exactly the text it took; an error token that takes the rest of the
    // source leaves the lexer at the end.
    advance(token.text.size());
    return token;
}

std::vector<Token> Lexer::all() {
    std::vector<Token> tokens;
    // Roughly one token per five characters of SQL; saves most reallocations.
    tokens.reserve(size_t(m_source.size() / 5 + 1));
    for (;;) {
        tokens.push_back(next());
        const Token &last = tokens.back();
        // The error token is kept as the last element, so callers can read its kind and location.
        if (last.kind == TokenKind::EndOfInput || last.isError())
            return tokens;
    }
}

// CR, LF and CRLF each end one line.
void Lexer::advance(qsizetype count) {
    // Clamped to the source size, so a count larger than what remains cannot read past the end.
    const qsizetype end = std::min(m_pos + count, m_source.size());
    for (; m_pos < end; ++m_pos) {
        const QChar c = m_source[m_pos];
        if (c == u'\r' || (c == u'\n' && (m_pos == 0 || m_source[m_pos - 1] != u'\r'))) {
            ++m_line;
            m_column = 1;
        } else if (c == u'\n') {
            m_column = 1; // the LF of a CRLF: the CR already ended the line
        } else {
            ++m_column;
        }
    }
}

bool Lexer::skipWhitespaceAndComments() {
    while (m_pos < m_source.size()) {
        // Whitespace goes through advance one character at a time, so that line breaks inside it
        // update the line and column.
        if (m_source[m_pos].isSpace()) {
            advance(1);
        } else if (startsComment(m_source, m_pos)) {
            const qsizetype length = commentLength(m_source, m_pos);
            if (length < 0)
                return false;
            advance(length);
        } else {
            break;
        }
    }
    return true;
}

QString redactStringLiterals(QStringView text) {
    QString redacted;
    redacted.reserve(text.size());
    Lexer lexer(text);
    // Offset in text up to which input has already been copied into the result.
    qsizetype copied = 0;
    for (;;) {
        const Token token = lexer.next();
        // Unlike Lexer::all, this loop continues past error tokens; an unterminated comment takes
        // the rest of the text, so the next call returns EndOfInput.
        if (token.kind == TokenKind::EndOfInput)
            break;
        const bool isString = token.kind == TokenKind::String || token.kind == TokenKind::NString ||
                              token.kind == TokenKind::ErrorUnterminatedString;
        if (!isString)
            continue;
        // Copies everything between the previous string and this one unchanged, including comments
        // and whitespace.
        redacted += text.mid(copied, token.location.offset - copied);
        if (token.text.front() != u'\'')
            redacted += token.text.front(); // the N of N'...'
        // An unterminated string stays without its closing quote: 'abc becomes '***, and N'x''y'
        // becomes N'***'.
        redacted += token.kind == TokenKind::ErrorUnterminatedString ? u"'***" : u"'***'";
        copied = token.location.offset + token.text.size();
    }
    // Appends whatever follows the last string, which is the whole text when it contains no
    // strings.
    redacted += text.mid(copied);
    return redacted;
}

} // namespace tvk::tsql
