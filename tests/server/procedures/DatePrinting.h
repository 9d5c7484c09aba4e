#pragma once

#include "SqlDateTime.h"

#include <QByteArray>
#include <optional>

// How QCOMPARE shows dates that differ (found by argument-dependent lookup).
namespace tvk {

inline char *toString(const SqlDateTime &value) {
    return qstrdup(value.toString().toUtf8().constData());
}

inline char *toString(const std::optional<SqlDateTime> &value) {
    return value ? toString(*value) : qstrdup("NULL");
}

} // namespace tvk
