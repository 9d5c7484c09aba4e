/*
 * Settings of the direct benchmark: store path, operator name, shared options.
 */
#pragma once

#include "CommonOptions.h"

#include <QString>

namespace tvk::bench {

struct DirectSettings {
    QString storePath;
    QString operatorName = QStringLiteral("admin");
    CommonOptions common;
};

} // namespace tvk::bench
