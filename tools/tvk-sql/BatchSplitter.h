#pragma once

#include <QString>
#include <QStringList>

namespace tvk::tools {

// Splits a script into batches at lines that hold only "GO" (as sqlcmd does); CR, LF and
// CRLF all end a line. Blank batches are dropped.
QStringList splitBatches(const QString &script);

} // namespace tvk::tools
