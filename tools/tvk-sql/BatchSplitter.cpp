/*
 * Splits a script into batches. Line ends become LF first, with CRLF handled before lone CR so a
 * CRLF gives one break. Lines are then gathered until a separator line and joined back with LF.
 */
#include "BatchSplitter.h"

namespace tvk::tools {

QStringList splitBatches(const QString &script) {
    QStringList batches;
    QStringList current;
    QString text = script;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const auto flush = [&] {
        const QString batch = current.join(u'\n');
        if (!batch.trimmed().isEmpty())
            batches << batch;
        current.clear();
    };
    for (const QString &line : text.split(u'\n')) {
        // A trimmed line of "GO" in any case separates batches; "GO 2" stays a line of the batch.
        if (line.trimmed().compare(u"GO", Qt::CaseInsensitive) == 0)
            flush();
        else
            current << line;
    }
    flush();
    return batches;
}

} // namespace tvk::tools
