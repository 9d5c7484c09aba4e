#include "PdfText.h"

#include "ReportFont.h"

#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>

namespace tvk::test {

namespace {

const QString Program = QStringLiteral("pdftotext");

// Qt's PDF writer tells readers which character a glyph stands for by the lowest code point
// the font maps to it. Noto Sans CJK draws many ideographs with the glyph of a radical (二 and
// ⼆, 页 and ⻚), so pdftotext reads those ideographs as radicals although the page shows the
// right glyphs. Reports print no radicals, so each one is read back as the ideograph that has
// its glyph in the report font.
QHash<QChar, QChar> ideographsOfRadicals() {
    const QRawFont font = QRawFont::fromFont(client::ReportFont::of(10));
    QString ideographs;
    for (char16_t code = 0x4E00; code <= 0x9FFF; ++code)
        ideographs += QChar(code);
    QHash<quint32, QChar> ideographOfGlyph;
    const QList<quint32> ideographGlyphs = font.glyphIndexesForString(ideographs);
    for (qsizetype i = ideographGlyphs.size() - 1; i >= 0; --i) {
        if (ideographGlyphs[i] != 0)
            ideographOfGlyph.insert(ideographGlyphs[i], ideographs[i]);
    }

    QString radicals;
    for (char16_t code = 0x2E80; code <= 0x2FDF; ++code)
        radicals += QChar(code);
    QHash<QChar, QChar> result;
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    for (qsizetype i = 0; i < radicalGlyphs.size(); ++i) {
        const auto ideograph = ideographOfGlyph.constFind(radicalGlyphs[i]);
        if (radicalGlyphs[i] != 0 && ideograph != ideographOfGlyph.cend())
            result.insert(radicals[i], *ideograph);
    }
    return result;
}

QString withIdeographs(QString text) {
    static const QHash<QChar, QChar> ideographs = ideographsOfRadicals();
    for (QChar &character : text)
        character = ideographs.value(character, character);
    return text;
}

QString tidyPage(const QString &page) {
    QStringList lines = page.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool PdfText::isAvailable() {
    return !QStandardPaths::findExecutable(Program).isEmpty();
}

std::optional<QStringList> PdfText::pages(const QString &pdfPath, QString *error) {
    QProcess process;
    process.start(Program, {QStringLiteral("-layout"), QStringLiteral("-enc"),
                            QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("pdftotext failed on %1: %2 %3")
                         .arg(pdfPath, process.errorString(),
                              QString::fromLocal8Bit(process.readAllStandardError()));
        }
        return std::nullopt;
    }
    // Every page ends with a form feed.
    QStringList pages =
        withIdeographs(QString::fromUtf8(process.readAllStandardOutput())).split(QLatin1Char('\f'));
    pages.removeLast();
    for (QString &page : pages)
        page = tidyPage(page);
    return pages;
}

} // namespace tvk::test
