/*
 * Answers whether a word is one of T-SQL's reserved words, without regard to case, and whether it
 * is one of the four reserved words that also name built-in functions. The literal word list is
 * copied once into a vector of views and sorted by the same case-insensitive order that the binary
 * search in isReservedWord uses. Each view points into the static literals, so it stays valid for
 * the life of the program.
 */
#include "LexKeywords.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tvk::tsql {

namespace {

// SQL Server's list of reserved keywords.
constexpr std::array reservedWords = {
    u"add",
    u"all",
    u"alter",
    u"and",
    u"any",
    u"as",
    u"asc",
    u"authorization",
    u"backup",
    u"begin",
    u"between",
    u"break",
    u"browse",
    u"bulk",
    u"by",
    u"cascade",
    u"case",
    u"check",
    u"checkpoint",
    u"close",
    u"clustered",
    u"coalesce",
    u"collate",
    u"column",
    u"commit",
    u"compute",
    u"constraint",
    u"contains",
    u"containstable",
    u"continue",
    u"convert",
    u"create",
    u"cross",
    u"current",
    u"current_date",
    u"current_time",
    u"current_timestamp",
    u"current_user",
    u"cursor",
    u"database",
    u"dbcc",
    u"deallocate",
    u"declare",
    u"default",
    u"delete",
    u"deny",
    u"desc",
    u"disk",
    u"distinct",
    u"distributed",
    u"double",
    u"drop",
    u"dump",
    u"else",
    u"end",
    u"errlvl",
    u"escape",
    u"except",
    u"exec",
    u"execute",
    u"exists",
    u"exit",
    u"external",
    u"fetch",
    u"file",
    u"fillfactor",
    u"for",
    u"foreign",
    u"freetext",
    u"freetexttable",
    u"from",
    u"full",
    u"function",
    u"goto",
    u"grant",
    u"group",
    u"having",
    u"holdlock",
    u"identity",
    u"identity_insert",
    u"identitycol",
    u"if",
    u"in",
    u"index",
    u"inner",
    u"insert",
    u"intersect",
    u"into",
    u"is",
    u"join",
    u"key",
    u"kill",
    u"left",
    u"like",
    u"lineno",
    u"load",
    u"merge",
    u"national",
    u"nocheck",
    u"nonclustered",
    u"not",
    u"null",
    u"nullif",
    u"of",
    u"off",
    u"offsets",
    u"on",
    u"open",
    u"opendatasource",
    u"openquery",
    u"openrowset",
    u"openxml",
    u"option",
    u"or",
    u"order",
    u"outer",
    u"over",
    u"percent",
    u"pivot",
    u"plan",
    u"precision",
    u"primary",
    u"print",
    u"proc",
    u"procedure",
    u"public",
    u"raiserror",
    u"read",
    u"readtext",
    u"reconfigure",
    u"references",
    u"replication",
    u"restore",
    u"restrict",
    u"return",
    u"revert",
    u"revoke",
    u"right",
    u"rollback",
    u"rowcount",
    u"rowguidcol",
    u"rule",
    u"save",
    u"schema",
    u"securityaudit",
    u"select",
    u"semantickeyphrasetable",
    u"semanticsimilaritydetailstable",
    u"semanticsimilaritytable",
    u"session_user",
    u"set",
    u"setuser",
    u"shutdown",
    u"some",
    u"statistics",
    u"system_user",
    u"table",
    u"tablesample",
    u"textsize",
    u"then",
    u"to",
    u"top",
    u"tran",
    u"transaction",
    u"trigger",
    u"truncate",
    u"try_convert",
    u"tsequal",
    u"union",
    u"unique",
    u"unpivot",
    u"update",
    u"updatetext",
    u"use",
    u"user",
    u"values",
    u"varying",
    u"view",
    u"waitfor",
    u"when",
    u"where",
    u"while",
    u"with",
    u"writetext",
};

// The single ordering used both to sort the list and to search it; the search is only correct
// because both use this same order.
bool lessIgnoringCase(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Sorted with the same case-insensitive order the look-up uses ("_" sorts differently
// against upper- and lower-case letters, so the order of the literal list is not trusted).
const std::vector<QStringView> &sortedReservedWords() {
    // A function-local static is built once, on first use, and C++ makes that first build
    // thread-safe, so concurrent look-ups share one sorted copy.
    static const std::vector<QStringView> sorted = [] {
        std::vector<QStringView> words(reservedWords.begin(), reservedWords.end());
        std::sort(words.begin(), words.end(), lessIgnoringCase);
        return words;
    }();
    return sorted;
}

} // namespace

bool isReservedWord(QStringView word) {
    const std::vector<QStringView> &words = sortedReservedWords();
    // lower_bound returns the first entry not less than word, which is the match if there is one;
    // for "SELECT" that entry is "select".
    auto found = std::lower_bound(words.begin(), words.end(), word, lessIgnoringCase);
    // lower_bound only finds where the word would go, so a real hit still needs an equality test;
    // for "selection" it lands on "semantickeyphrasetable", which is not equal, and the result is
    // false.
    return found != words.end() && found->compare(word, Qt::CaseInsensitive) == 0;
}

bool isKeywordFunctionName(QStringView word) {
    // All four names are also in the reserved list, so a caller can check this after
    // isReservedWord to allow a call such as LEFT(x, 3).
    for (QStringView name : {u"left", u"right", u"coalesce", u"nullif"}) {
        if (word.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace tvk::tsql
