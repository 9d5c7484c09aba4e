#pragma once

#include <QString>

namespace tvk::client {

// The screens describe file types as description|pattern pairs, the way the Windows file
// dialogs take them: "BitMap files (*.bmp)|*.bmp|All files|*.*". Qt's dialogs want one
// "description (patterns)" entry per type, separated by ";;", and read the patterns from the
// last parentheses. This turns the first form into the second; a description that already
// ends with its own patterns is kept as it stands.
QString toQtFileFilter(const QString &pairs);

} // namespace tvk::client
