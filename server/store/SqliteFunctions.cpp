/*
 * Supplies the SQLite extensions that make stored data follow T-SQL rules. The tsql_ci collation
 * and a replacement like() fold case and full-width ASCII, then order non-ASCII characters by
 * their code page 936 codes. The tsql_* scalar functions convert, fit, cut and divide values and
 * hash passwords. Failures leave SQLite as messages of the form "TSQL<number>:<text>", which the
 * connection turns back into numbered errors. registerSqliteFunctions installs all of this on one
 * handle and passes the connection's state as user data for tsql_now.
 */
#include "SqliteFunctions.h"

#include "Money.h"
#include "PasswordHash.h"
#include "SqlDateTime.h"
#include "TextWidth.h"

#include <QChar>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace tvk::server {

namespace {

// ---- UTF-8 decoding and the comparison key of a character -----------------------------

char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end) {
    // Decoding E4 B8 AD: the lead byte 1110xxxx means two extra bytes with payload 4, then
    // (4<<6|0x38)<<6|0x2D gives U+4E2D. A bad lead byte, a missing continuation byte or a wrong
    // one gives U+FFFD, and no byte at or past end is read.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

// Folds what Chinese_PRC_CI_AS treats as equal: letter case, and full-width forms of ASCII.
char32_t foldCharacter(char32_t cp) {
    // ASCII capitals drop to lower case by adding 32. Full-width U+FF01..U+FF5E shift down by
    // 0xFEE0 onto '!'..'~' and are folded again, so U+FF21 ends as 'a'. The ideographic space
    // U+3000 becomes a blank. Other BMP characters use Qt case folding, and characters beyond the
    // BMP stay as they are.
    if (cp < 0x80) {
        if (cp >= 'A' && cp <= 'Z')
            return cp + 32;
        return cp;
    }
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        return foldCharacter(cp - 0xFEE0);
    if (cp == 0x3000)
        return ' ';
    if (cp < 0x10000)
        return QChar(char16_t(cp)).toCaseFolded().unicode();
    return cp;
}

// Sort key: ASCII first by code, then characters of code page 936 by their codes (which
// orders common hanzi by pinyin), then everything else by code point.
std::uint32_t sortKey(char32_t folded) {
    // Keys fall in bands: ASCII below 0x80, the GBK code when gbkCode gives a nonzero one,
    // otherwise 0x10000 plus the code point. Every character without a GBK code therefore sorts
    // after all characters that have one.
    if (folded < 0x80)
        return folded;
    if (folded < 0x10000) {
        if (const std::uint16_t code = gbkCode(char16_t(folded)))
            return code;
    }
    return 0x10000u + folded;
}

int trimmedLength(const char *s, int length) {
    // Only ASCII blanks are trimmed, so 'abc  ' and 'ABC' compare equal.
    while (length > 0 && s[length - 1] == ' ')
        --length;
    return length;
}

std::vector<char32_t> foldedCodePoints(const char *s, int length) {
    std::vector<char32_t> out;
    out.reserve(std::size_t(length));
    auto p = reinterpret_cast<const unsigned char *>(s);
    const auto end = p + length;
    while (p < end)
        out.push_back(foldCharacter(decodeUtf8(p, end)));
    return out;
}

// ---- LIKE -------------------------------------------------------------------------------

struct PatternItem {
    // Literal uses c. Set uses inclusive ranges, where a single member is a range from itself to
    // itself, and negated marks [^...]. AnyOne comes from '_' and AnyRun from '%'.
    enum Kind { Literal, AnyOne, AnyRun, Set } kind;
    char32_t c = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

std::vector<PatternItem> compilePattern(const std::vector<char32_t> &p, char32_t escape) {
    std::vector<PatternItem> items;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        // An escape takes effect only when a character follows it. A trailing escape is handled
        // like any other pattern character.
        if (escape && c == escape && i + 1 < p.size()) {
            items.push_back({PatternItem::Literal, p[++i], false, {}});
        } else if (c == '%') {
            // Consecutive '%' collapse into one AnyRun, keeping a single backtrack point per run.
            if (items.empty() || items.back().kind != PatternItem::AnyRun)
                items.push_back({PatternItem::AnyRun, 0, false, {}});
        } else if (c == '_') {
            items.push_back({PatternItem::AnyOne, 0, false, {}});
        } else if (c == '[') {
            std::size_t j = i + 1;
            PatternItem set{PatternItem::Set, 0, false, {}};
            if (j < p.size() && p[j] == '^') {
                set.negated = true;
                ++j;
            }
            bool closed = false;
            for (; j < p.size(); ++j) {
                // A ']' straight after '[' or '[^' is a member, not the end, so '[]a]' matches ']'
                // or 'a'.
                if (p[j] == ']' && (j > i + 1 + (set.negated ? 1 : 0))) {
                    closed = true;
                    break;
                }
                // 'a-z' forms a range, but a '-' just before ']' is literal, so '[a-]' holds 'a'
                // and '-'.
                if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
                    set.ranges.emplace_back(p[j], p[j + 2]);
                    j += 2;
                } else {
                    set.ranges.emplace_back(p[j], p[j]);
                }
            }
            if (closed) {
                items.push_back(std::move(set));
                // i moves to the ']' and the loop's ++i steps past it. An unclosed '[' leaves i in
                // place, so the rest of the pattern is compiled normally.
                i = j;
            } else {
                items.push_back({PatternItem::Literal, c, false, {}}); // a lone "[" is itself
            }
        } else {
            items.push_back({PatternItem::Literal, c, false, {}});
        }
    }
    return items;
}

bool itemMatches(const PatternItem &item, char32_t c) {
    switch (item.kind) {
    case PatternItem::Literal:
        return item.c == c;
    case PatternItem::AnyOne:
        return true;
    case PatternItem::Set: {
        bool in = false;
        for (const auto &[lo, hi] : item.ranges) {
            // Bounds compare by sort key, the collation's order, not by raw code point, and case
            // is already folded on both sides.
            if (sortKey(c) >= sortKey(lo) && sortKey(c) <= sortKey(hi)) {
                in = true;
                break;
            }
        }
        return in != item.negated;
    }
    case PatternItem::AnyRun:
        return true;
    }
    return false;
}

// Iterative matching with one backtrack point per "%": linear in practice.
bool matchItems(const std::vector<PatternItem> &items, const std::vector<char32_t> &v) {
    // When an item fails, the last '%' absorbs one more value character and matching resumes after
    // it. For 'a%c' against 'abcc': 'a' matches, '%' spans nothing, and 'c' fails on 'b'. The '%'
    // absorbs 'b', and 'c' matches the first 'c'. Since value remains, the '%' absorbs up to that
    // 'c' and 'c' matches the last one, so the match succeeds.
    std::size_t pi = 0, vi = 0;
    std::size_t starItem = SIZE_MAX, starValue = 0;
    while (vi < v.size()) {
        if (pi < items.size() && items[pi].kind == PatternItem::AnyRun) {
            starItem = pi++;
            starValue = vi;
        } else if (pi < items.size() && itemMatches(items[pi], v[vi])) {
            ++pi;
            ++vi;
        } else if (starItem != SIZE_MAX) {
            pi = starItem + 1;
            vi = ++starValue;
        } else {
            return false;
        }
    }
    // Trailing '%' items match an empty rest, so 'ab%' matches 'ab'.
    while (pi < items.size() && items[pi].kind == PatternItem::AnyRun)
        ++pi;
    return pi == items.size();
}

// ---- helpers for the function callbacks ------------------------------------------------

SqliteFunctionState *stateOf(sqlite3_context *ctx) {
    return static_cast<SqliteFunctionState *>(sqlite3_user_data(ctx));
}

void raise(sqlite3_context *ctx, int number, const QString &message) {
    // sqlite3_result_error copies the message, so the local buffer may go out of scope right
    // after.
    const QByteArray text = QStringLiteral("TSQL%1:%2").arg(number).arg(message).toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

QString textArg(sqlite3_value *v) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s) {
    const QByteArray utf8 = s.toUtf8();
    // TRANSIENT makes SQLite copy the text before utf8 is freed.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString shortened(const QString &s) {
    // Values quoted in error messages are cut to 40 characters followed by "...".
    return s.size() > 40 ? s.left(40) + QStringLiteral("...") : s;
}

// ---- the functions ---------------------------------------------------------------------

int collateTsqlCi(void *, int aLength, const void *a, int bLength, const void *b) {
    return compareTsqlText(static_cast<const char *>(a), aLength, static_cast<const char *>(b),
                           bLength);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // SQLite calls like(pattern, value[, escape]) for "value LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = textArg(argv[2]);
        // The escape must be exactly one UTF-16 unit, otherwise error 506. It is folded like the
        // pattern so it compares against folded code points.
        if (e.size() != 1) {
            raise(ctx, 506,
                  QStringLiteral("The invalid escape character \"%1\" was specified in a "
                                 "LIKE predicate.")
                      .arg(e));
            return;
        }
        escape = foldCharacter(e[0].unicode());
    }
    const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int patternLength = sqlite3_value_bytes(argv[0]);
    const auto *value = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int valueLength = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, matchTsqlLike(value, valueLength, pattern, patternLength, escape));
}

void nowFunction(sqlite3_context *ctx, int, sqlite3_value **) {
    sqlite3_result_int64(ctx, stateOf(ctx)->statementTimeMs);
}

template <int (SqlDateTime::*part)() const>
void datePartFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The argument is milliseconds since the epoch; the member-pointer template parameter picks
    // year, month or day.
    const auto dt = SqlDateTime::fromMsSinceEpoch(sqlite3_value_int64(argv[0]));
    sqlite3_result_int(ctx, (dt.*part)());
}

void fitFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The arguments are the value, the column width, the Fit flags and the column name used in
    // messages. Without FitUnicode the length is counted as gbkByteLength reports it, and a value
    // it cannot measure raises 50001.
    const int width = sqlite3_value_int(argv[1]);
    const int flags = sqlite3_value_int(argv[2]);
    const QString column = textArg(argv[3]);
    QString value = textArg(argv[0]);
    const bool unicode = flags & FitUnicode;
    int length = int(value.size());
    if (!unicode) {
        const auto bytes = gbkByteLength(value);
        if (!bytes) {
            raise(ctx, 50001,
                  QStringLiteral("The value '%1' for %2 contains characters that the Chinese "
                                 "code page 936 cannot represent.")
                      .arg(shortened(value), column));
            return;
        }
        length = *bytes;
    }
    // Too long is error 8152 unless the excess is all trailing blanks, which are chopped. Width 3
    // with 'ab   ' (length 5) drops two blanks to give 'ab '. A width of 0 or less disables both
    // this check and padding.
    if (width > 0 && length > width) {
        // Blanks beyond the width are dropped silently, as T-SQL does for char data.
        const int excess = length - width;
        if (value.size() >= excess && value.right(excess).count(u' ') == excess) {
            value.chop(excess);
            length = width;
        } else {
            raise(ctx, 8152,
                  QStringLiteral("String or binary data would be truncated in %1: the value takes "
                                 "%2 %3, the column holds %4.")
                      .arg(column)
                      .arg(length)
                      .arg(unicode ? QStringLiteral("characters") : QStringLiteral("bytes"))
                      .arg(width));
            return;
        }
    }
    // FitPad pads with blanks up to the width, so 'ab' at width 4 becomes 'ab  '.
    if ((flags & FitPad) && width > 0 && length < width)
        value += QString(width - length, u' ');
    resultText(ctx, value);
}

// tsql_cut(text, width, unicode): an explicit conversion's cut to a width in GBK bytes (or
// characters), never splitting a character.
void cutFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = textArg(argv[0]);
    const int width = sqlite3_value_int(argv[1]);
    // A nonzero third argument cuts by characters with left(); otherwise gbkPrefix cuts by GBK
    // bytes.
    resultText(ctx,
               sqlite3_value_int(argv[2]) ? text.left(width) : gbkPrefix(text, width).toString());
}

void fitIntFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The arguments are the value, the lowest and highest allowed result, and the type name used
    // in messages.
    const sqlite3_int64 lo = sqlite3_value_int64(argv[1]);
    const sqlite3_int64 hi = sqlite3_value_int64(argv[2]);
    sqlite3_int64 v = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        // The one-unit margin lets fractions just outside the range truncate into it: with lo 0,
        // -0.5 passes this test and truncates to 0, which the range check below accepts.
        if (d < double(lo) - 1 || d > double(hi) + 1) {
            raise(ctx, 8115,
                  QStringLiteral("Arithmetic overflow error converting expression to "
                                 "data type %1.")
                      .arg(textArg(argv[3])));
            return;
        }
        v = sqlite3_int64(d); // T-SQL truncates toward zero
    } else if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        bool ok = false;
        // Text must be a whole integer after trimming: ' 12 ' gives 12, while '1.5' fails with
        // error 245.
        v = textArg(argv[0]).trimmed().toLongLong(&ok);
        if (!ok) {
            raise(ctx, 245,
                  QStringLiteral("Conversion failed when converting the varchar value "
                                 "'%1' to data type %2.")
                      .arg(shortened(textArg(argv[0])), textArg(argv[3])));
            return;
        }
    } else {
        v = sqlite3_value_int64(argv[0]);
    }
    if (v < lo || v > hi) {
        raise(ctx, 8115,
              QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                  .arg(textArg(argv[3])));
        return;
    }
    sqlite3_result_int64(ctx, v);
}

void toDateTimeFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        // Integers are already milliseconds and pass through unchanged; floats, text and blobs are
        // read as text and parsed.
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    default:
        break;
    }
    const QString text = textArg(argv[0]);
    const auto dt = SqlDateTime::parse(text);
    if (!dt) {
        raise(ctx, 241,
              QStringLiteral("Conversion failed when converting date and/or time from "
                             "character string '%1'.")
                  .arg(shortened(text)));
        return;
    }
    sqlite3_result_int64(ctx, dt->msSinceEpoch());
}

void toFloatFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integers, floats and blobs use SQLite's own conversion to double; only text is parsed here,
    // so bad text raises 8114.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    bool ok = false;
    const double d = textArg(argv[0]).trimmed().toDouble(&ok);
    if (!ok) {
        raise(ctx, 8114,
              QStringLiteral("Error converting data type varchar to float: '%1'.")
                  .arg(shortened(textArg(argv[0]))));
        return;
    }
    sqlite3_result_double(ctx, d);
}

void toMoneyFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        // An integer counts whole money units and is scaled by Money::Scale; a float goes through
        // Money::fromDouble, which reports overflow by returning no value.
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) * Money::Scale);
        return;
    case SQLITE_FLOAT: {
        const auto m = Money::fromDouble(sqlite3_value_double(argv[0]));
        if (!m) {
            raise(ctx, 8115,
                  QStringLiteral("Arithmetic overflow error converting expression to data type "
                                 "money."));
            return;
        }
        sqlite3_result_int64(ctx, m->units());
        return;
    }
    default:
        break;
    }
    const QString text = textArg(argv[0]);
    const auto m = Money::parse(text);
    if (!m) {
        raise(ctx, 235,
              QStringLiteral("Cannot convert a char value to money. The char value '%1' has "
                             "incorrect syntax.")
                  .arg(shortened(text)));
        return;
    }
    sqlite3_result_int64(ctx, m->units());
}

void dateTextFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, SqlDateTime::fromMsSinceEpoch(sqlite3_value_int64(argv[0])).toString());
}

void moneyTextFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Stored units are shown with two decimals.
    resultText(ctx, Money::fromUnits(sqlite3_value_int64(argv[0])).toFixed(2));
}

void divideFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Two integers divide as integers, truncating toward zero (7/2 is 3, -7/2 is -3); anything
    // else divides as doubles. Either way a zero divisor raises 8134 instead of giving SQLite's
    // NULL.
    const bool integers = sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
                          sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
    if (integers) {
        const sqlite3_int64 b = sqlite3_value_int64(argv[1]);
        if (b == 0) {
            raise(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
            return;
        }
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) / b);
        return;
    }
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        raise(ctx, 8134, QStringLiteral("Divide by zero error encountered."));
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / b);
}

void pwdEncryptFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        // An exception must not pass through SQLite's C callback, so a hashing failure becomes
        // error 50000 carrying its message.
        resultText(ctx, PasswordHash::hash(textArg(argv[0])));
    } catch (const std::exception &e) {
        raise(ctx, 50000, QString::fromUtf8(e.what()));
    }
}

void pwdCompareFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    // A NULL hash never matches: an operator without a password cannot log in.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    try {
        sqlite3_result_int(ctx, PasswordHash::verify(textArg(argv[0]), textArg(argv[1])) ? 1 : 0);
    } catch (const std::exception &e) {
        raise(ctx, 50000, QString::fromUtf8(e.what()));
    }
}

// One row of the registration table: the SQL name, the argument count, the callback, and whether
// the result depends only on the arguments.
struct FunctionSpec {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

} // namespace

int compareTsqlText(const char *a, int aLength, const char *b, int bLength) {
    // Trailing blanks are dropped on both sides, then characters compare by folded sort key. If
    // one string runs out first it sorts lower, so 'ab' comes before 'abc'.
    aLength = trimmedLength(a, aLength);
    bLength = trimmedLength(b, bLength);
    auto pa = reinterpret_cast<const unsigned char *>(a);
    auto pb = reinterpret_cast<const unsigned char *>(b);
    const auto ea = pa + aLength;
    const auto eb = pb + bLength;
    while (pa < ea && pb < eb) {
        // Fast path for plain ASCII on both sides.
        if (*pa < 0x80 && *pb < 0x80) {
            // For ASCII, sortKey would return the folded code unchanged, so skipping it changes no
            // order.
            const std::uint32_t ka = foldCharacter(*pa++);
            const std::uint32_t kb = foldCharacter(*pb++);
            if (ka != kb)
                return ka < kb ? -1 : 1;
            continue;
        }
        const std::uint32_t ka = sortKey(foldCharacter(decodeUtf8(pa, ea)));
        const std::uint32_t kb = sortKey(foldCharacter(decodeUtf8(pb, eb)));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

bool matchTsqlLike(const char *value, int valueLength, const char *pattern, int patternLength,
                   char32_t escape) {
    // Pattern and value are decoded and folded the same way, so 'A%' matches 'abc' and a
    // full-width letter matches its ASCII form.
    const auto items = compilePattern(foldedCodePoints(pattern, patternLength), escape);
    return matchItems(items, foldedCodePoints(value, valueLength));
}

void registerSqliteFunctions(sqlite3 *db, SqliteFunctionState *state) {
    // tsql_ci needs no user data. The like overrides with 2 and 3 arguments replace SQLite's
    // built-in LIKE operator on this handle.
    sqlite3_create_collation_v2(db, "tsql_ci", SQLITE_UTF8, nullptr, collateTsqlCi, nullptr);
    static const FunctionSpec functions[] = {
        {"like", 2, likeFunction, true},
        {"like", 3, likeFunction, true},
        {"tsql_now", 0, nowFunction, false},
        {"tsql_year", 1, datePartFunction<&SqlDateTime::year>, true},
        {"tsql_month", 1, datePartFunction<&SqlDateTime::month>, true},
        {"tsql_day", 1, datePartFunction<&SqlDateTime::day>, true},
        {"tsql_fit", 4, fitFunction, true},
        {"tsql_fitint", 4, fitIntFunction, true},
        {"tsql_cut", 3, cutFunction, true},
        {"tsql_todatetime", 1, toDateTimeFunction, true},
        {"tsql_tofloat", 1, toFloatFunction, true},
        {"tsql_tomoney", 1, toMoneyFunction, true},
        {"tsql_datetext", 1, dateTextFunction, true},
        {"tsql_moneytext", 1, moneyTextFunction, true},
        {"tsql_div", 2, divideFunction, true},
        {"tsql_pwdencrypt", 1, pwdEncryptFunction, false},
        {"tsql_pwdcompare", 2, pwdCompareFunction, false},
    };
    for (const FunctionSpec &f : functions) {
        // Deterministic functions may be used in indexes and factored out by the planner. tsql_now
        // and both password functions are registered without the flag.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, state, f.fn, nullptr, nullptr,
                                   nullptr);
    }
}

} // namespace tvk::server
