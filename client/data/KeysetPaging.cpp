/*
 * Builds the SQL texts of keyset paging. Every page request is the base query B with " and
 * K<op>key" and an ORDER BY appended, and min/max requests replace B's head with an aggregate over
 * K. That only works when B begins exactly with pageHead and ends inside its where clause. The
 * four presets fix the head, key, splice and page size of the client's paged views.
 */
#include "KeysetPaging.h"

#include "ClientError.h"
#include "SqlLiteral.h"

namespace tvk::client {

namespace {

// The heads that the min/max requests cut off: "select top N *", 15 characters for the
// one- and two-digit page sizes of the client's views.
QString topRowsHead(int pageSize) {
    // B must start with this text character for character, because boundQuery cuts exactly
    // pageHead.size() characters from it.
    return QStringLiteral("select top %1 *").arg(pageSize);
}

} // namespace

KeysetPaging KeysetPaging::operationLog() {
    return KeysetPaging{.pageHead = topRowsHead(30),
                        .boundFrom = QString(),
                        .keyColumn = QStringLiteral("id"),
                        .splice = KeySplice::Digits,
                        .pageSize = 30};
}

KeysetPaging KeysetPaging::receiptArchive() {
    return KeysetPaging{.pageHead = topRowsHead(20),
                        .boundFrom = QString(),
                        .keyColumn = QStringLiteral("receiptid"),
                        .splice = KeySplice::Quoted,
                        .pageSize = 20};
}

KeysetPaging KeysetPaging::logArchive() {
    return KeysetPaging{.pageHead = topRowsHead(20),
                        .boundFrom = QString(),
                        .keyColumn = QStringLiteral("id"),
                        .splice = KeySplice::Digits,
                        .pageSize = 20};
}

// The subscriber query keeps its page in the shared CDSUserquery, which the screen opens
// itself; with no subscriber found there is no last page to show.
KeysetPaging KeysetPaging::subscriberQuery() {
    // The head here takes in the table name, so boundFrom puts "from userinfo " back after
    // min(cardno).
    return KeysetPaging{.pageHead = QStringLiteral("select top 20 * from userinfo "),
                        .boundFrom = QStringLiteral("from userinfo "),
                        .keyColumn = QStringLiteral("cardno"),
                        .splice = KeySplice::Digits,
                        .pageSize = 20,
                        .arrival = PageArrival::OpenedInPage,
                        .emptyLastPage = EmptyLastPage::SendNothing};
}

QString KeysetPaging::minQuery(const QString &base) const {
    return boundQuery(QStringLiteral("min"), base);
}

QString KeysetPaging::maxQuery(const QString &base) const {
    return boundQuery(QStringLiteral("max"), base);
}

QString KeysetPaging::boundQuery(const QString &aggregate, const QString &base) const {
    Q_ASSERT(base.startsWith(pageHead));
    // For example, B "select top 30 * from opercode where 1=1" becomes "select min(id)  from
    // opercode where 1=1". The doubled blank is harmless.
    return QStringLiteral("select %1(%2) ").arg(aggregate, keyColumn) + boundFrom +
           base.mid(pageHead.size());
}

QString KeysetPaging::firstPage(const QString &base, const Value &minimum) const {
    // For example, a minimum of 17 appends " and id>=17 order by id".
    return base + QStringLiteral(" and ") + keyColumn + QStringLiteral(">=") + keyLiteral(minimum) +
           ascending();
}

QString KeysetPaging::nextPage(const QString &base, const Value &lastKey) const {
    return base + QStringLiteral(" and ") + keyColumn + u'>' + keyLiteral(lastKey) + ascending();
}

QString KeysetPaging::samePage(const QString &base, const Value &firstKey) const {
    return firstPage(base, firstKey);
}

QString KeysetPaging::previousPage(const QString &base, const Value &firstKey) const {
    // The descending order makes top N take the N keys just below firstKey, not the smallest keys
    // of B.
    return base + QStringLiteral(" and ") + keyColumn + u'<' + keyLiteral(firstKey) + descending();
}

QString KeysetPaging::lastPage(const QString &base, const Value &maximum) const {
    return base + QStringLiteral(" and ") + keyColumn + QStringLiteral("<=") + keyLiteral(maximum) +
           descending();
}

QString KeysetPaging::allRows(const QString &base) const {
    // Only the first "top N" is removed, so "select top 20 * from ..." becomes "select  * from
    // ...". If it is missing, release builds return B unchanged.
    const QString top = QStringLiteral("top %1").arg(pageSize);
    QString all = base;
    const qsizetype at = all.indexOf(top);
    Q_ASSERT(at >= 0);
    if (at >= 0)
        all.remove(at, top.size());
    return all;
}

QString KeysetPaging::keyLiteral(const Value &key) const {
    // NULL becomes 0, quoted for Quoted keys.
    if (key.isNull())
        return splice == KeySplice::Digits ? QStringLiteral("0")
                                           : SqlLiteral::text(QStringLiteral("0"));
    if (splice == KeySplice::Quoted)
        return SqlLiteral::text(key.toDisplayString());
    // For Digits keys, an integer value is written directly. Any other value is used only when its
    // display text reads as an integer. Otherwise a ClientError is thrown, so a non-numeric text
    // is never spliced bare into the SQL.
    if (key.type() == Value::Type::Integer)
        return SqlLiteral::integer(key.asInteger());
    if (const std::optional<QString> digits = SqlLiteral::integer(key.toDisplayString()))
        return *digits;
    throw ClientError(QStringLiteral("the paging key %1 holds %2, which is no integer")
                          .arg(keyColumn, key.toDisplayString()));
}

QString KeysetPaging::ascending() const {
    return QStringLiteral(" order by ") + keyColumn;
}

QString KeysetPaging::descending() const {
    return QStringLiteral(" order by ") + keyColumn + QStringLiteral(" DESC");
}

} // namespace tvk::client
