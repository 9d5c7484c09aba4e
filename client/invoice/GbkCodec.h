#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tvk::client {

// Text in the Chinese ANSI code page of Windows (936, GBK), the encoding of the files that
// older programs on the counter's workstations read and write. Converted by the C library's
// iconv: Qt's own converters know GB18030 only, which would write characters GBK lacks as
// four-byte sequences that a GBK reader cannot read back.
class GbkCodec {
public:
    // nullopt when the text holds a character that GBK cannot represent.
    static std::optional<QByteArray> encode(const QString &text);
    // nullopt when the bytes are not GBK text.
    static std::optional<QString> decode(const QByteArray &bytes);
};

} // namespace tvk::client
