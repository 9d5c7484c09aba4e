#include "ReportFont.h"

#include <QStringList>

namespace tvk::client {

// Without shaping, every character prints with the glyph the font's character map gives it.
// Shaped runs of Latin text in the CJK font take substitute glyphs (other digits beside a
// letter, as in an ID number ending in X; ligatures), which PDF files written by Qt do not
// map back to characters, so readers of the PDF (search, copy, text extraction) lose them.
QFont ReportFont::of(double pointSize, bool bold) {
    QFont font;
    font.setFamilies(families());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QStringList ReportFont::families() {
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Sans Serif")};
}

} // namespace tvk::client
