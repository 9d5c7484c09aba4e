#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace tvk::client {

// A Windows profile (INI) file held as its lines of bytes, read and written the way the
// profile interface of Windows does it: section and key names compare without regard to case,
// the first of repeated sections or keys counts, values are trimmed, lines starting with ";"
// are comments, and writing a key replaces its line, adds it at the end of its section, or
// adds the section at the end of the file. Every other line stays byte for byte as it was,
// in whatever encoding and with whatever line ends it came.
//
// QSettings is no help here: it rewrites the whole file in its own order and escapes every
// character beyond ASCII.
class IniDocument {
public:
    explicit IniDocument(const QByteArray &bytes = {});

    QByteArray toBytes() const;

    // The key's value, trimmed and with one pair of surrounding double quotes removed;
    // nullopt when the section or the key is missing.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    void setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value);

private:
    struct Line {
        QByteArray text; // without its line end
        QByteArray end;  // "\r\n", "\n" or empty for a last line without one
    };

    // Index of the section's header line.
    std::optional<qsizetype> findSection(QByteArrayView section) const;
    // Index just past the last line of the section that starts at header.
    qsizetype sectionEnd(qsizetype header) const;
    std::optional<qsizetype> findKey(qsizetype header, QByteArrayView key) const;
    void insertLine(qsizetype index, const QByteArray &text);

    QList<Line> m_lines;
    QByteArray m_lineEnd; // for new lines: the file's first line end, else "\r\n"
};

} // namespace tvk::client
