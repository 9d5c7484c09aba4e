#pragma once

#include <QFont>

namespace tvk::client {

// The fonts reports print with. Subscriber names and addresses are Chinese, so the family is
// one with CJK glyphs (Noto Sans CJK, which the project installs), with further CJK families
// and the default sans serif as fallbacks for workstations that lack it.
class ReportFont {
public:
    static QFont of(double pointSize, bool bold = false);
    static QStringList families();
};

} // namespace tvk::client
