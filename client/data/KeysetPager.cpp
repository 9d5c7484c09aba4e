#include "KeysetPager.h"

#include "ClientDataSet.h"

namespace tvk::client {

KeysetPager::KeysetPager(KeysetPaging paging, ClientDataSet &query, ClientDataSet &page)
    : m_paging(std::move(paging))
    , m_query(query)
    , m_page(page) {}

void KeysetPager::run(const QString &baseQuery) {
    Q_ASSERT(baseQuery.startsWith(m_paging.pageHead));
    m_base = baseQuery;
    send(m_base);
}

// A page opened in its data set keeps the text it was opened with, also when the screen opened
// it with a text of its own (printing every row found).
QString KeysetPager::currentPageText() const {
    if (m_paging.arrival == PageArrival::OpenedInPage)
        return m_page.commandText();
    return m_currentPageText;
}

PageMove KeysetPager::first() {
    if (!hasBaseQuery())
        return PageMove::None;
    const Value minimum = bound(m_paging.minQuery(m_base));
    send(m_paging.firstPage(m_base, minimum));
    return PageMove::Moved;
}

PageMove KeysetPager::previous() {
    if (!hasBaseQuery() || !hasRows())
        return PageMove::None;
    const QString current = currentPageText();
    if (send(m_paging.previousPage(m_base, pageKey(false))))
        return PageMove::Moved;
    send(current);
    return PageMove::Stayed;
}

PageMove KeysetPager::next() {
    if (!hasBaseQuery() || !hasRows())
        return PageMove::None;
    const Value firstKey = pageKey(false);
    const Value lastKey = pageKey(true);
    if (send(m_paging.nextPage(m_base, lastKey)))
        return PageMove::Moved;
    send(m_paging.samePage(m_base, firstKey));
    return PageMove::Stayed;
}

PageMove KeysetPager::last() {
    if (!hasBaseQuery())
        return PageMove::None;
    const Value maximum = bound(m_paging.maxQuery(m_base));
    if (maximum.isNull() && m_paging.emptyLastPage == EmptyLastPage::SendNothing)
        return PageMove::None;
    send(m_paging.lastPage(m_base, maximum));
    return PageMove::Moved;
}

// The single value of a min/max request; NULL when no row satisfies B.
Value KeysetPager::bound(const QString &sql) {
    m_query.close();
    m_query.setCommandText(sql);
    m_query.open();
    if (m_query.isEmpty() || m_query.fields().empty())
        return Value::null();
    return m_query.value(0);
}

// The key of the page's first or last row in index order; the cursor ends there.
Value KeysetPager::pageKey(bool lastRow) {
    if (lastRow)
        m_page.last();
    else
        m_page.first();
    return m_page.value(m_paging.keyColumn);
}

bool KeysetPager::hasRows() const {
    return m_page.isActive() && !m_page.isEmpty();
}

bool KeysetPager::send(const QString &sql) {
    if (m_paging.arrival == PageArrival::OpenedInPage) {
        m_page.close();
        m_page.setCommandText(sql);
        m_page.open();
    } else {
        m_query.close();
        m_query.setCommandText(sql);
        m_query.open();
        m_page.setData(m_query.data());
        m_currentPageText = m_query.commandText();
    }
    return !m_page.isEmpty();
}

} // namespace tvk::client
