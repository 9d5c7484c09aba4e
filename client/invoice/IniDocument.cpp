/*
 * Keeps an INI file as its original lines, each with its own line end, so that toBytes gives back
 * every untouched line byte for byte. Section and key names match without regard to case, and only
 * the first section of a name and the first matching key in it count. setValue rewrites that key's
 * line in place, adds the key at the end of its section, or appends a new section at the end of
 * the file. New lines take the line end of the file's first line.
 */
#include "IniDocument.h"

namespace tvk::client {

namespace {

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a section header line "[name]", or nullopt for any other line.
std::optional<QByteArrayView> sectionName(QByteArrayView line) {
    // A header needs '[' first after trimming and a ']' after it; text after the ']' is ignored,
    // so "[Print] ; note" names Print and "[]" names an empty section.
    line = line.trimmed();
    if (!line.startsWith('['))
        return std::nullopt;
    const qsizetype close = line.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return line.sliced(1, close - 1).trimmed();
}

bool isComment(QByteArrayView line) {
    return line.trimmed().startsWith(';');
}

// The key of a line "key=value", or nullopt for a line that sets no key.
std::optional<QByteArrayView> keyOf(QByteArrayView line) {
    // A line starting with ';' after trimming never sets a key, even when it holds an '='.
    if (isComment(line))
        return std::nullopt;
    // Only the first '=' splits the line, so a value may itself contain '='.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return line.first(equals).trimmed();
}

QByteArray valueOf(QByteArrayView line) {
    QByteArrayView value = line.sliced(line.indexOf('=') + 1).trimmed();
    // One pair of surrounding double quotes is removed: "\"A4\"" reads as A4, while a lone '"' is
    // kept as it is.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.sliced(1, value.size() - 2);
    return value.toByteArray();
}

QByteArray keyLine(QByteArrayView key, const QByteArray &value) {
    // Written with no spaces around '=' and no quotes, whatever the line looked like before.
    return key.toByteArray() + '=' + value;
}

} // namespace

IniDocument::IniDocument(const QByteArray &bytes)
    : m_lineEnd("\r\n") {
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            m_lines.append({bytes.sliced(start), QByteArray()});
            break;
        }
        // The newline > start test stops an empty line from looking at the byte before it, which
        // at the very start of the file would lie outside the array.
        const bool crlf = newline > start && bytes[newline - 1] == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        m_lines.append({bytes.sliced(start, textEnd - start), crlf ? "\r\n" : "\n"});
        start = newline + 1;
    }
    // For example, "a\nb" keeps "\n"; a single line with no line end, or an empty file, keeps the
    // CRLF default.
    if (!m_lines.isEmpty() && !m_lines.first().end.isEmpty())
        m_lineEnd = m_lines.first().end;
}

QByteArray IniDocument::toBytes() const {
    QByteArray bytes;
    for (const Line &line : m_lines)
        bytes += line.text + line.end;
    return bytes;
}

std::optional<QByteArray> IniDocument::value(QByteArrayView section, QByteArrayView key) const {
    const std::optional<qsizetype> header = findSection(section);
    if (!header)
        return std::nullopt;
    // nullopt when either the section or the key is missing; a key with nothing after '=' gives an
    // empty array.
    const std::optional<qsizetype> line = findKey(*header, key);
    if (!line)
        return std::nullopt;
    return valueOf(m_lines[*line].text);
}

void IniDocument::setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value) {
    const std::optional<qsizetype> header = findSection(section);
    if (!header) {
        // A blank line goes before the new section unless the file is empty or already ends in a
        // blank line.
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            insertLine(m_lines.size(), QByteArray());
        insertLine(m_lines.size(), '[' + section.toByteArray() + ']');
        insertLine(m_lines.size(), keyLine(key, value));
        return;
    }
    if (const std::optional<qsizetype> line = findKey(*header, key)) {
        m_lines[*line].text = keyLine(key, value);
        return;
    }
    // After the section's last line that is not blank, so that the blank line that parts it
    // from the next section stays where it is.
    qsizetype insertAt = sectionEnd(*header);
    // For "[A]", "x=1", "", "[B]", sectionEnd returns the index of "[B]"; stepping back over the
    // blank line puts the new key right after "x=1", and the header+1 bound keeps it inside the
    // section.
    while (insertAt > *header + 1 && m_lines[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    insertLine(insertAt, keyLine(key, value));
}

std::optional<qsizetype> IniDocument::findSection(QByteArrayView section) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QByteArrayView> name = sectionName(m_lines[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const {
    qsizetype end = header + 1;
    // A section runs up to the next header line or to the end of the file.
    while (end < m_lines.size() && !sectionName(m_lines[end].text))
        ++end;
    return end;
}

std::optional<qsizetype> IniDocument::findKey(qsizetype header, QByteArrayView key) const {
    const qsizetype end = sectionEnd(header);
    // Later lines that repeat the key in the same section are neither read nor changed.
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<QByteArrayView> name = keyOf(m_lines[i].text);
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

// A new line takes the file's line end; a last line that had none gets one when a line
// follows it.
void IniDocument::insertLine(qsizetype index, const QByteArray &text) {
    if (index > 0 && m_lines[index - 1].end.isEmpty())
        m_lines[index - 1].end = m_lineEnd;
    m_lines.insert(index, {text, m_lineEnd});
}

} // namespace tvk::client
