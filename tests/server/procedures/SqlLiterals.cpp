/*
 * Formats values as T-SQL literals; in text, each embedded quote is doubled, so a'b becomes
 * 'a''b'.
 */
#include "SqlLiterals.h"

namespace tvk::test::literals {

QString text(const QString &value) {
    QString doubled = value;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString date(SqlDateTime value) {
    return u'\'' + value.toString() + u'\'';
}

QString money(Money value) {
    return value.toString();
}

} // namespace tvk::test::literals
