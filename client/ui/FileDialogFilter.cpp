/*
 * Converts a "description|pattern|description|pattern" string into Qt file-dialog filter entries
 * joined by ";;". toQtFileFilter splits the string on "|" and hands each description and pattern
 * text to qtEntry. qtEntry uses patternsOf to split the patterns on ";", then either keeps the
 * description as it is, when endsWithPatterns finds it already lists them, or appends them in
 * parentheses.
 */
#include "FileDialogFilter.h"

#include <QStringList>

namespace tvk::client {

namespace {

// "*.bmp;*.dib" -> ["*.bmp", "*.dib"]; blanks around patterns do not count.
QStringList patternsOf(const QString &text, QChar separator) {
    QStringList patterns;
    for (const QString &part : text.split(separator, Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    return patterns;
}

// True when the description ends with "(...)" naming exactly these patterns.
bool endsWithPatterns(const QString &description, const QStringList &patterns) {
    if (!description.endsWith(QLatin1Char(')')))
        return false;
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    // For "BitMap files (*.bmp)" this takes the text between the last "(" and the final ")", which
    // is "*.bmp".
    const QString inside = description.mid(open + 1, description.size() - open - 2);
    QString normalised = inside;
    normalised.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Semicolons are read as spaces, so "(*.bmp;*.dib)" and "(*.bmp *.dib)" both match ["*.bmp",
    // "*.dib"]. The patterns must match in the same order.
    return patternsOf(normalised, QLatin1Char(' ')) == patterns;
}

QString qtEntry(const QString &description, const QString &patternText) {
    const QStringList patterns = patternsOf(patternText, QLatin1Char(';'));
    const QString trimmed = description.trimmed();
    if (patterns.isEmpty())
        return trimmed;
    if (endsWithPatterns(trimmed, patterns))
        return trimmed;
    const QString list = patterns.join(QLatin1Char(' '));
    // "BitMap files" with "*.bmp;*.dib" gives "BitMap files (*.bmp *.dib)". An empty description
    // gives "*.bmp *.dib" alone.
    return trimmed.isEmpty() ? list : trimmed + QStringLiteral(" (") + list + QLatin1Char(')');
}

} // namespace

QString toQtFileFilter(const QString &pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList entries;
    // A trailing description without a pattern describes nothing that can be chosen.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString entry = qtEntry(parts[i], parts[i + 1]);
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace tvk::client
