/*
 * Checks the T-SQL lexer by turning each token into a one-line description and comparing whole
 * lists against expected ones. The rows cover token kinds, line and column counting across CR, LF
 * and CRLF, error tokens, unescaped values, keyword matching and the redaction of string literals.
 * kindName and describe format a Token as "Kind text @line:col", and describeAll runs Lexer::all
 * over a source to collect those lines. That way each data-driven slot needs only a source and its
 * expected strings. The tests use Lexer::next and all, Token::value and isKeyword, and the free
 * function redactStringLiterals.
 */
#include "Lexer.h"

#include <QTest>

using namespace tvk::tsql;

namespace {

// Gives the enumerator name for each TokenKind so a failing comparison shows readable kinds. The
// switch has no default, so a value outside the listed cases falls through to the "?" after it.
QString kindName(TokenKind kind) {
    switch (kind) {
    case TokenKind::EndOfInput:
        return QStringLiteral("EndOfInput");
    case TokenKind::Identifier:
        return QStringLiteral("Identifier");
    case TokenKind::QuotedIdentifier:
        return QStringLiteral("QuotedIdentifier");
    case TokenKind::Variable:
        return QStringLiteral("Variable");
    case TokenKind::SystemVariable:
        return QStringLiteral("SystemVariable");
    case TokenKind::Integer:
        return QStringLiteral("Integer");
    case TokenKind::Decimal:
        return QStringLiteral("Decimal");
    case TokenKind::Float:
        return QStringLiteral("Float");
    case TokenKind::String:
        return QStringLiteral("String");
    case TokenKind::NString:
        return QStringLiteral("NString");
    case TokenKind::Binary:
        return QStringLiteral("Binary");
    case TokenKind::LeftParen:
        return QStringLiteral("LeftParen");
    case TokenKind::RightParen:
        return QStringLiteral("RightParen");
    case TokenKind::Comma:
        return QStringLiteral("Comma");
    case TokenKind::Dot:
        return QStringLiteral("Dot");
    case TokenKind::Semicolon:
        return QStringLiteral("Semicolon");
    case TokenKind::Plus:
        return QStringLiteral("Plus");
    case TokenKind::Minus:
        return QStringLiteral("Minus");
    case TokenKind::Star:
        return QStringLiteral("Star");
    case TokenKind::Slash:
        return QStringLiteral("Slash");
    case TokenKind::Percent:
        return QStringLiteral("Percent");
    case TokenKind::Equal:
        return QStringLiteral("Equal");
    case TokenKind::NotEqual:
        return QStringLiteral("NotEqual");
    case TokenKind::Less:
        return QStringLiteral("Less");
    case TokenKind::LessEqual:
        return QStringLiteral("LessEqual");
    case TokenKind::Greater:
        return QStringLiteral("Greater");
    case TokenKind::GreaterEqual:
        return QStringLiteral("GreaterEqual");
    case TokenKind::NotLess:
        return QStringLiteral("NotLess");
    case TokenKind::NotGreater:
        return QStringLiteral("NotGreater");
    case TokenKind::Ampersand:
        return QStringLiteral("Ampersand");
    case TokenKind::Pipe:
        return QStringLiteral("Pipe");
    case TokenKind::Caret:
        return QStringLiteral("Caret");
    case TokenKind::Tilde:
        return QStringLiteral("Tilde");
    case TokenKind::ErrorUnterminatedString:
        return QStringLiteral("ErrorUnterminatedString");
    case TokenKind::ErrorUnterminatedQuotedIdentifier:
        return QStringLiteral("ErrorUnterminatedQuotedIdentifier");
    case TokenKind::ErrorUnterminatedComment:
        return QStringLiteral("ErrorUnterminatedComment");
    case TokenKind::ErrorUnexpectedCharacter:
        return QStringLiteral("ErrorUnexpectedCharacter");
    }
    return QStringLiteral("?");
}

// "Kind text @line:col", line breaks in the text written as \r and \n.
QString describe(const Token &token) {
    // The token text is turned into an owned QString first, because the replacements below edit it
    // in place.
    QString text = token.text.toString();
    // Writing line breaks as the two characters \r and \n keeps each description on one line. The
    // expected C++ literals can then name them, as in "String 'a\\rb' @1:1".
    text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    QString description = kindName(token.kind);
    // EndOfInput carries empty text, so it is described as "EndOfInput @4:6" with no doubled
    // blank.
    if (!text.isEmpty())
        description += u' ' + text;
    return description +
           QStringLiteral(" @%1:%2").arg(token.location.line).arg(token.location.column);
}

// Lexing stops after EndOfInput or after the first error token. The expected lists therefore end
// with exactly one of the two.
QStringList describeAll(const QString &source) {
    QStringList descriptions;
    for (const Token &token : Lexer(source).all())
        descriptions << describe(token);
    return descriptions;
}

} // namespace

// Qt Test runs each *_data slot first to build named rows, then runs the matching slot once per
// row, fetching the columns with QFETCH.
class TestLexer : public QObject {
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void offsetsPointIntoTheSource();
    void errorTokens_data();
    void errorTokens();
    void values_data();
    void values();
    void keywords_data();
    void keywords();
    void redactStringLiterals_data();
    void redactStringLiterals();
};

// Each row pairs a source with the full list of token descriptions it must produce, EndOfInput
// included.
void TestLexer::tokens_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("lines ended by CR alone")
        << QStringLiteral("select 1\rfrom t\r\rwhere")
        << QStringList{"Identifier select @1:1", "Integer 1 @1:8",        "Identifier from @2:1",
                       "Identifier t @2:6",      "Identifier where @4:1", "EndOfInput @4:6"};
    QTest::addRow("CRLF ends one line, LF one more")
        << QStringLiteral("a\r\nb\nc")
        << QStringList{"Identifier a @1:1", "Identifier b @2:1", "Identifier c @3:1",
                       "EndOfInput @3:2"};
    // Two-character operators win over their first character. Both "!=" and "<>" give NotEqual,
    // while a "!" standing alone is an error (see errorTokens).
    QTest::addRow("comparison operators")
        << QStringLiteral("a!=b!<c!>d<>e<=f>=g")
        << QStringList{"Identifier a @1:1",  "NotEqual != @1:2",   "Identifier b @1:4",
                       "NotLess !< @1:5",    "Identifier c @1:7",  "NotGreater !> @1:8",
                       "Identifier d @1:10", "NotEqual <> @1:11",  "Identifier e @1:13",
                       "LessEqual <= @1:14", "Identifier f @1:16", "GreaterEqual >= @1:17",
                       "Identifier g @1:19", "EndOfInput @1:20"};
    // A leading 0x makes Binary, a point on either side of the digits makes Decimal, and an
    // exponent makes Float even without a point. Leading zeros stay in the text. The columns
    // follow single blanks: .5 at 6, 5. at 9, 12.50 at 12, 00123 at 18, 1e5 at 24, 2.5E-3 at 28,
    // and the end at 34.
    QTest::addRow("numbers") << QStringLiteral("0x1F .5 5. 12.50 00123 1e5 2.5E-3")
                             << QStringList{"Binary 0x1F @1:1",    "Decimal .5 @1:6",
                                            "Decimal 5. @1:9",     "Decimal 12.50 @1:12",
                                            "Integer 00123 @1:18", "Float 1e5 @1:24",
                                            "Float 2.5E-3 @1:28",  "EndOfInput @1:34"};
    // Digits stop at the first letter, so "5WS1" splits into Integer 5 and Identifier WS1, which
    // starts at column 2.
    QTest::addRow("number glued to a word")
        << QStringLiteral("5WS1")
        << QStringList{"Integer 5 @1:1", "Identifier WS1 @1:2", "EndOfInput @1:5"};
    // The N or n prefix is part of the NString token's text. A doubled quote stays doubled in the
    // raw text, so 'it''s' keeps both quotes.
    QTest::addRow("strings") << QStringLiteral("N'x' 'it''s' n'y'")
                             << QStringList{"NString N'x' @1:1", "String 'it''s' @1:6",
                                            "NString n'y' @1:14", "EndOfInput @1:18"};
    // A quote directly after letters ends the word and opens a string, and the word after the
    // closing quote is lexed on its own.
    QTest::addRow("string right after a word")
        << QStringLiteral("between'2005-06-08'and")
        << QStringList{"Identifier between @1:1", "String '2005-06-08' @1:8",
                       "Identifier and @1:20", "EndOfInput @1:23"};
    QTest::addRow("line break inside a string")
        << QStringLiteral("'a\rb' c")
        << QStringList{"String 'a\\rb' @1:1", "Identifier c @2:4", "EndOfInput @2:5"};
    // One @ gives Variable and two give SystemVariable, and the @ signs stay in the text.
    QTest::addRow("variables") << QStringLiteral("@RC=@@error")
                               << QStringList{"Variable @RC @1:1", "Equal = @1:4",
                                              "SystemVariable @@error @1:5", "EndOfInput @1:12"};
    // Inside brackets "]]" does not close the name, and inside double quotes a doubled quote does
    // not close it either. The raw text keeps the escapes; values() shows them removed.
    QTest::addRow("quoted identifiers")
        << QStringLiteral("[a]]b].[my col].\"q\"\"d\"")
        << QStringList{"QuotedIdentifier [a]]b] @1:1",      "Dot . @1:7",
                       "QuotedIdentifier [my col] @1:8",    "Dot . @1:16",
                       "QuotedIdentifier \"q\"\"d\" @1:17", "EndOfInput @1:23"};
    // Each of these CJK characters takes one column. "开户" at 8 puts the comma at 10, "用户名" starts
    // at 11, "from" at 15 and "表1" at 20.
    QTest::addRow("Chinese identifiers")
        << QStringLiteral("select 开户,用户名 from 表1")
        << QStringList{"Identifier select @1:1",  "Identifier 开户 @1:8",  "Comma , @1:10",
                       "Identifier 用户名 @1:11", "Identifier from @1:15", "Identifier 表1 @1:20",
                       "EndOfInput @1:22"};
    // A letter outside the BMP is a surrogate pair, and columns count UTF-16 units. The letter
    // plus x fill columns 1 to 3, so EndOfInput is at 4.
    QTest::addRow("letter outside the BMP")
        << QStringLiteral("\U00020000x")
        << QStringList{"Identifier \U00020000x @1:1", "EndOfInput @1:4"};
    QTest::addRow("comments skipped, block comments nest")
        << QStringLiteral("a -- it's a note\rb /* c /* nested */ d */ e")
        << QStringList{"Identifier a @1:1", "Identifier b @2:1", "Identifier e @2:26",
                       "EndOfInput @2:27"};
    // Each of these characters is a token of its own, at columns 1 to 14.
    QTest::addRow("other punctuation")
        << QStringLiteral("(*),.;+-/%&|^~")
        << QStringList{"LeftParen ( @1:1", "Star * @1:2",      "RightParen ) @1:3", "Comma , @1:4",
                       "Dot . @1:5",       "Semicolon ; @1:6", "Plus + @1:7",       "Minus - @1:8",
                       "Slash / @1:9",     "Percent % @1:10",  "Ampersand & @1:11", "Pipe | @1:12",
                       "Caret ^ @1:13",    "Tilde ~ @1:14",    "EndOfInput @1:15"};
}

// The whole lists are compared, so a missing or extra token shows up as a list difference instead
// of a shifted mismatch.
void TestLexer::tokens() {
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QCOMPARE(describeAll(source), expected);
}

// The source mixes a CRLF, a bracketed CJK name, a comma and a string, so offsets cross a
// two-character line end and non-ASCII text.
void TestLexer::offsetsPointIntoTheSource() {
    const QString source = QStringLiteral("select\r\n[开户] , 'x'");
    for (const Token &token : Lexer(source).all()) {
        // The offset and the text length must select exactly the token's text from the source.
        QCOMPARE(source.mid(token.location.offset, token.text.size()), token.text.toString());
        // The data pointer of the text must be the source's own storage at that offset. Token text
        // therefore refers into the string passed in, not into a copy, and stays tied to that
        // string's lifetime.
        QCOMPARE(token.text.constData(), source.constData() + token.location.offset);
    }
}

// An error token's text runs from the opening character to the end of input. Nothing follows it,
// not even EndOfInput.
void TestLexer::errorTokens_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    // The error token keeps the line break and everything after it.
    QTest::addRow("unterminated string")
        << QStringLiteral("select 'abc\rdef")
        << QStringList{"Identifier select @1:1", "ErrorUnterminatedString 'abc\\rdef @1:8"};
    QTest::addRow("unterminated N string")
        << QStringLiteral("select N'abc")
        << QStringList{"Identifier select @1:1", "ErrorUnterminatedString N'abc @1:8"};
    // The final "''" reads as an escaped quote, so the string still has no closing quote.
    QTest::addRow("doubled quote at the end")
        << QStringLiteral("'abc''") << QStringList{"ErrorUnterminatedString 'abc'' @1:1"};
    QTest::addRow("unterminated bracket")
        << QStringLiteral("select [abc")
        << QStringList{"Identifier select @1:1", "ErrorUnterminatedQuotedIdentifier [abc @1:8"};
    QTest::addRow("unterminated double quote")
        << QStringLiteral("\"abc") << QStringList{"ErrorUnterminatedQuotedIdentifier \"abc @1:1"};
    QTest::addRow("nested comment left open")
        << QStringLiteral("a /* x /* y */")
        << QStringList{"Identifier a @1:1", "ErrorUnterminatedComment /* x /* y */ @1:3"};
    // A "!" that is not followed by =, < or > is refused, and lexing ends there, so b is never
    // read.
    QTest::addRow("lone exclamation mark stops the list")
        << QStringLiteral("a ! b")
        << QStringList{"Identifier a @1:1", "ErrorUnexpectedCharacter ! @1:3"};
    // An @ needs a name directly after it.
    QTest::addRow("lone at sign") << QStringLiteral("a @ b")
                                  << QStringList{"Identifier a @1:1",
                                                 "ErrorUnexpectedCharacter @ @1:3"};
    QTest::addRow("question mark")
        << QStringLiteral("?") << QStringList{"ErrorUnexpectedCharacter ? @1:1"};
}

void TestLexer::errorTokens() {
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QCOMPARE(describeAll(source), expected);
}

// Token::value() strips the quoting and collapses doubled escapes, while identifiers and variables
// come back as written.
void TestLexer::values_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value");

    QTest::addRow("bracketed with ]]") << QStringLiteral("[a]]b]") << QStringLiteral("a]b");
    QTest::addRow("bracketed blank") << QStringLiteral("[my col]") << QStringLiteral("my col");
    QTest::addRow("double-quoted") << QStringLiteral("\"q\"\"d\"") << QStringLiteral("q\"d");
    QTest::addRow("string with '' escape") << QStringLiteral("'it''s'") << QStringLiteral("it's");
    // Each of the two "''" pairs becomes one quote, giving a''b.
    QTest::addRow("two escapes in a row") << QStringLiteral("'a''''b'") << QStringLiteral("a''b");
    // QString compares null and empty strings as equal, so this row only requires a value with no
    // characters.
    QTest::addRow("empty string") << QStringLiteral("''") << QString();
    QTest::addRow("N string") << QStringLiteral("N'中文'") << QStringLiteral("中文");
    QTest::addRow("plain identifier") << QStringLiteral("userinfo") << QStringLiteral("userinfo");
    QTest::addRow("variable keeps its @") << QStringLiteral("@RC") << QStringLiteral("@RC");
}

// Every source must lex to exactly one token plus EndOfInput, so the list has size 2 and its front
// is the token under test.
void TestLexer::values() {
    QFETCH(QString, source);
    QFETCH(QString, value);
    const std::vector<Token> tokens = Lexer(source).all();
    QCOMPARE(tokens.size(), size_t(2));
    QCOMPARE(tokens.front().value(), value);
}

// isKeyword must match a bare identifier in any letter case and only as a whole word. A bracketed
// name or a string never matches, even with the same letters.
void TestLexer::keywords_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("isSelect");

    QTest::addRow("mixed case") << QStringLiteral("SeLeCt") << true;
    QTest::addRow("bracketed is a name") << QStringLiteral("[select]") << false;
    QTest::addRow("longer word") << QStringLiteral("selects") << false;
    QTest::addRow("shorter word") << QStringLiteral("selec") << false;
    QTest::addRow("string") << QStringLiteral("'select'") << false;
}

void TestLexer::keywords() {
    QFETCH(QString, source);
    QFETCH(bool, isSelect);
    // next() yields only the first token, which is all these one-token sources hold.
    QCOMPARE(Lexer(source).next().isKeyword(u"select"), isSelect);
}

// Each row gives a source and its expected redacted form. The content of every string literal
// becomes *** while the quotes, any N prefix and all other text stay as they were.
void TestLexer::redactStringLiterals_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("redacted");

    QTest::addRow("password argument") << QStringLiteral("select pwdencrypt('secret')")
                                       << QStringLiteral("select pwdencrypt('***')");
    // A doubled quote does not split a literal, so 'it''s' becomes one '***'.
    QTest::addRow("every string, escapes included")
        << QStringLiteral("update operator set password = pwdencrypt('it''s') where x='a'")
        << QStringLiteral("update operator set password = pwdencrypt('***') where x='***'");
    QTest::addRow("N strings keep their N")
        << QStringLiteral("select N'密码','x'") << QStringLiteral("select N'***','***'");
    // Even an empty literal becomes '***'.
    QTest::addRow("empty string") << QStringLiteral("select '' ")
                                  << QStringLiteral("select '***' ");
    // The apostrophe in the line comment is not taken as a string start, and the comment and the
    // CR are kept.
    QTest::addRow("comments and line breaks kept")
        << QStringLiteral("select 1 -- it's a note\r'x'")
        << QStringLiteral("select 1 -- it's a note\r'***'");
    // Apostrophes inside bracketed or double-quoted names are left alone.
    QTest::addRow("quoted identifiers are not strings")
        << QStringLiteral("select [it's], \"a'b\"") << QStringLiteral("select [it's], \"a'b\"");
    // The lexer stops at "!" (see errorTokens), yet redaction still finds the string after it.
    QTest::addRow("after a character the lexer refuses")
        << QStringLiteral("select ! 'secret'") << QStringLiteral("select ! '***'");
    // An unterminated literal is redacted up to the end of input, line break included, and no
    // closing quote is added.
    QTest::addRow("unterminated string")
        << QStringLiteral("exec p 'sec\rret") << QStringLiteral("exec p '***");
    QTest::addRow("no strings") << QStringLiteral("select 1") << QStringLiteral("select 1");
}

void TestLexer::redactStringLiterals() {
    QFETCH(QString, source);
    QFETCH(QString, redacted);
    // The namespace is spelled out because this slot has the same name, and an unqualified call
    // inside the member would find the member first.
    QCOMPARE(tvk::tsql::redactStringLiterals(source), redacted);
}

// The main built here runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestLexer)
#include "tst_tsql_lexer.moc"
