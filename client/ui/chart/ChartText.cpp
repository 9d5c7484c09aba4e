#include "ChartText.h"

#include <QStringList>

namespace tvk::client {

namespace {

// Noto CJK comes with fonts-noto-cjk; it also holds Latin letters and digits.
QStringList familiesWith(const QString &first) {
    QStringList families{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                         QStringLiteral("WenQuanYi Micro Hei")};
    if (!first.isEmpty())
        families.prepend(first);
    return families;
}

} // namespace

QFont ChartText::font() const {
    QFont font;
    font.setFamilies(familiesWith(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont ChartText::plainFont(int pixelSize) {
    QFont font;
    font.setFamilies(familiesWith({}));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tvk::client
