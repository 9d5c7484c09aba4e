#pragma once

#include "KeysetPaging.h"

#include <QString>

namespace tvk::client {

class ClientDataSet;

// What a paging operation did, so that a screen can keep its page label right.
enum class PageMove {
    None,   // nothing was sent: no query yet, an empty page, or no last page to show
    Moved,  // the requested page came (it may be empty: a first page of nothing)
    Stayed, // there was no page in that direction: the current page was fetched again
};

// The paging of one view: its base query B, the current page text, and the four moves first
// / previous / next / last. The min/max requests run on the scratch query data set; each page
// arrives in the page data set as the view's KeysetPaging says. The page data set's index on
// the key shows every page in ascending key order, whatever order the server sent.
//
// B lives as long as the pager: a view that keeps its pager pages over its last query again
// when reopened. Errors of the server pass through as ClientError.
class KeysetPager {
public:
    KeysetPager(KeysetPaging paging, ClientDataSet &query, ClientDataSet &page);

    const KeysetPaging &paging() const { return m_paging; }
    ClientDataSet &pageDataSet() const { return m_page; }

    // Replaces B and shows its first N rows as the current page.
    void run(const QString &baseQuery);
    QString baseQuery() const { return m_base; }
    bool hasBaseQuery() const { return !m_base.isEmpty(); }
    // The text that produced the rows the page data set holds now.
    QString currentPageText() const;

    // No query yet: None. Otherwise the rows from the smallest key on (Moved).
    PageMove first();
    // An empty page: None. Otherwise the rows before the page (Moved), or, when there are
    // none, the current page text again (Stayed).
    PageMove previous();
    // An empty page: None. Otherwise the rows after the page (Moved), or, when there are none,
    // the page again from its first key (Stayed).
    PageMove next();
    // No query yet: None; no row at all and a view that shows nothing then: None. Otherwise
    // the rows up to the largest key (Moved).
    PageMove last();

private:
    Value bound(const QString &sql);
    Value pageKey(bool lastRow);
    bool hasRows() const;
    // Sends a page request; true when rows came.
    bool send(const QString &sql);

    KeysetPaging m_paging;
    ClientDataSet &m_query;
    ClientDataSet &m_page;
    QString m_base;
    QString m_currentPageText; // for pages copied in; an opened page keeps its own
};

} // namespace tvk::client
