#pragma once

#include "CommonOptions.h"

#include <QString>

namespace tvk::bench {

// Where the server is and what the sessions of a run share.
struct LoadSettings {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 211;
    QString operatorName = QStringLiteral("admin"); // who books the charges
    CommonOptions common;
};

} // namespace tvk::bench
