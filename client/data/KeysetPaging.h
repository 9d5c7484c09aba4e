#pragma once

#include "Value.h"

#include <QString>

namespace tvk::client {

// How a key value is written into a page request: bare decimal digits (integer keys) or a
// quoted string.
enum class KeySplice { Digits, Quoted };

// How a page reaches the page data set.
enum class PageArrival {
    // Run on the scratch query data set, whose data packet is then copied into the page data
    // set: a failing request leaves the page as it was.
    CopiedFromQuery,
    // Set as the page data set's own command text and opened.
    OpenedInPage,
};

// What the last page does when no row satisfies the base query (its maximum is NULL).
enum class EmptyLastPage {
    SendZero,    // pages up to the key 0, which shows an empty page
    SendNothing, // leaves the page as it is
};

// How one paged view writes its requests. A view shows the rows of a base query B one page
// at a time: B selects the top N rows of a table with "where 1=1" and the view's conditions,
// never with an ORDER BY, and every page is a fresh top-N request that adds a range condition
// on one unique key column K to B. Nothing counts or skips rows, so a page costs the same at
// the start, in the middle and at the end of a million rows.
//
// The min/max requests drop B's page head (its first characters, "select top 30 *") and put
// "select min(K) " (or max) in front, so they keep B's table and every condition; a head that
// names the table ("select top 20 * from userinfo ") is named again after min(K).
//
// First page, next page and the next page's fallback order by K themselves: a store returns
// the top N rows in key order only where K is the clustered key, and a page must not depend
// on that.
struct KeysetPaging {
    QString pageHead;  // B's leading text that the min/max requests drop
    QString boundFrom; // what follows "select min(K) ": "" or "from userinfo "
    QString keyColumn;
    KeySplice splice = KeySplice::Digits;
    int pageSize = 20;
    PageArrival arrival = PageArrival::CopiedFromQuery;
    EmptyLastPage emptyLastPage = EmptyLastPage::SendZero;

    // The paged views of the client, one per row of their table.
    static KeysetPaging operationLog();    // opercode by id, 30 a page
    static KeysetPaging receiptArchive();  // an archived receipt table by receiptid, 20
    static KeysetPaging logArchive();      // an archived log table by id, 20
    static KeysetPaging subscriberQuery(); // userinfo by cardno, 20, into CDSUserquery

    // ---- the texts sent, given B ----
    QString minQuery(const QString &base) const;
    QString maxQuery(const QString &base) const;
    // The first N rows from the smallest key on (NULL, no row at all: from 0).
    QString firstPage(const QString &base, const Value &minimum) const;
    // The N rows after the current page's last key.
    QString nextPage(const QString &base, const Value &lastKey) const;
    // Nothing came after the current page: the same page again, from its first key.
    QString samePage(const QString &base, const Value &firstKey) const;
    // The N rows before the current page's first key, largest first.
    QString previousPage(const QString &base, const Value &firstKey) const;
    // The N rows up to the largest key, largest first (NULL: up to 0).
    QString lastPage(const QString &base, const Value &maximum) const;
    // B without its "top N": every row at once (printing everything found).
    QString allRows(const QString &base) const;

    // A key as a page request writes it; NULL is written as 0.
    QString keyLiteral(const Value &key) const;

private:
    QString boundQuery(const QString &aggregate, const QString &base) const;
    QString ascending() const;
    QString descending() const;
};

} // namespace tvk::client
