#pragma once

#include "FieldDef.h"

#include <vector>

namespace tvk::client::PersistentFields {

// The fields the data module defines itself for five of its data sets; they take precedence
// over what the server says of the columns (display formats above all).
inline const QString MoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

std::vector<FieldDef> classtab();
std::vector<FieldDef> chargeSort();
std::vector<FieldDef> userstatus();
std::vector<FieldDef> service();
std::vector<FieldDef> boxHistory();

} // namespace tvk::client::PersistentFields
