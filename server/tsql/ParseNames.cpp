/*
 * Reads names and small typed values from the shared cursor: plain names, dotted object names,
 * optional aliases, data types and signed integers. Each one reports through the cursor's fail
 * when the expected token is missing. Reserved words never count as names unless they are
 * bracketed or quoted.
 */
#include "ParseNames.h"

#include "LexKeywords.h"
#include "ParseCursor.h"

namespace tvk::tsql {

namespace {

constexpr int MaxObjectNameParts = 4; // server.database.schema.object

bool isStringToken(const Token &token) {
    return token.kind == TokenKind::String || token.kind == TokenKind::NString;
}

} // namespace

ParseNames::ParseNames(ParseCursor &cursor)
    : m_cursor(cursor) {}

bool ParseNames::isName(const Token &token) {
    return token.kind == TokenKind::QuotedIdentifier ||
           (token.kind == TokenKind::Identifier && !isReservedWord(token.text));
}

bool ParseNames::atName(int ahead) const {
    return isName(m_cursor.peek(ahead));
}

QString ParseNames::name(const char *what) {
    if (!atName())
        m_cursor.fail(QString::fromUtf8(what));
    return m_cursor.take().value();
}

ObjectName ParseNames::objectName() {
    ObjectName object;
    object.parts << name("an object name");
    // A dot right after a dot adds an empty part and is left in place; the next pass accepts it.
    // So TVKHistory..backfile gives the parts TVKHistory, empty, backfile.
    while (m_cursor.accept(TokenKind::Dot)) {
        // Checked only when another dot arrives, so a.b.c.d passes and a.b.c.d.e fails at its
        // fourth dot.
        if (object.parts.size() == MaxObjectNameParts)
            m_cursor.fail(QStringLiteral("at most four parts in a name"));
        // "TVKHistory..backfile": the schema left out stays an empty part.
        if (m_cursor.is(TokenKind::Dot))
            object.parts << QString();
        else
            object.parts << name("a name after '.'");
    }
    return object;
}

QString ParseNames::optionalAlias(bool allowString) {
    const bool explicitAlias = m_cursor.acceptKeyword(u"AS");
    const Token &token = m_cursor.current();
    if (isName(token) || (allowString && isStringToken(token)))
        return m_cursor.take().value();
    // A missing alias is an error only after AS. Otherwise it just gives an empty string, and
    // because reserved words are not names, a following FROM is never taken for an alias.
    if (explicitAlias)
        m_cursor.fail(QStringLiteral("an alias"));
    return {};
}

DataType ParseNames::dataType() {
    DataType type;
    type.name = name("a data type").toLower();
    if (!m_cursor.accept(TokenKind::LeftParen))
        return type;
    if (m_cursor.acceptKeyword(u"max")) {
        type.max = true;
    } else {
        do {
            bool fits = false;
            // Both the Integer kind and a value that fits an int are required. numeric(10, 0)
            // gives the args 10 and 0, while varchar(max) sets max and leaves args empty.
            const int argument = m_cursor.current().text.toInt(&fits);
            if (!m_cursor.is(TokenKind::Integer) || !fits)
                m_cursor.fail(QStringLiteral("a length, precision or scale"));
            m_cursor.take();
            type.args.push_back(argument);
        } while (m_cursor.accept(TokenKind::Comma));
    }
    m_cursor.expect(TokenKind::RightParen, "')'");
    return type;
}

long long ParseNames::signedInteger() {
    const bool negative = m_cursor.is(TokenKind::Minus);
    if (negative || m_cursor.is(TokenKind::Plus))
        m_cursor.take();
    bool fits = false;
    const long long value = m_cursor.current().text.toLongLong(&fits);
    if (!m_cursor.is(TokenKind::Integer) || !fits)
        m_cursor.fail(QStringLiteral("an integer"));
    m_cursor.take();
    return negative ? -value : value;
}

} // namespace tvk::tsql
