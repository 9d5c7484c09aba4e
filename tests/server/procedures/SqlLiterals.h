#pragma once

#include "Money.h"
#include "SqlDateTime.h"

#include <QString>

// Values written into T-SQL text the way the counter client writes them: text quoted with
// embedded quotes doubled, dates in the one fixed format, amounts as plain numbers.
namespace tvk::test::literals {

QString text(const QString &value);
QString date(SqlDateTime value);
QString money(Money value);

} // namespace tvk::test::literals
